#pragma once
// The machine's small configuration files (presets.ini, song data, camera names) as an
// ordered table of keys and values.  Text is plain "key=value" lines; the table never
// touches a file or the machine itself.

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QVariant>

class StreamSettings : public QObject {
    Q_OBJECT
public:
    using Table = QMap<QString, QVariant>;

    explicit StreamSettings(QObject* parent = nullptr);
    explicit StreamSettings(const QByteArray& text, QObject* parent = nullptr);

    // Empties the table and fills it from text: one "key=value" per line, blanks around
    // key and value trimmed, a value in double quotes loses them, lines without a key or
    // without "=" are ignored, a repeated key keeps its last value.
    void parse(const QByteArray& text);

    QVariant value(const QString& key, const QVariant& defaultValue) const;
    void setValue(const QString& key, const QVariant& value);
    bool contains(const QString& key) const { return m_table.contains(key); }
    void remove(const QString& key) { m_table.remove(key); }
    void clear() { m_table.clear(); }
    QStringList keys() const { return m_table.keys(); }
    int count() const { return m_table.size(); }

    // The whole table; copying it between two objects shares the data until one changes.
    const Table& table() const { return m_table; }
    void setTable(const Table& table) { m_table = table; }

    // The table as text, one "key=value\n" line per entry in key order.  A value that the
    // parser would otherwise alter (blanks at either end, surrounding quotes) is written in
    // quotes; line breaks inside keys and values become blanks so no entry can add lines.
    QByteArray toByteArray() const;

private:
    Table m_table;
};
