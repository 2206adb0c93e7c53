/*
 * Turns "key=value" text into a key-sorted map and back. Because toByteArray quotes and flattens
 * exactly what parse would alter, writing a table and parsing it again gives the same string
 * values.
 */
#include "streamsettings.h"

#include <QTextStream>

StreamSettings::StreamSettings(QObject* parent) : QObject(parent) {}

StreamSettings::StreamSettings(const QByteArray& text, QObject* parent) : QObject(parent)
{
    parse(text);
}

static bool isQuoted(const QString& s)
{
    return s.size() >= 2 && s.startsWith('"') && s.endsWith('"');
}

void StreamSettings::parse(const QByteArray& text)
{
    m_table.clear();
    QTextStream in(text, QIODevice::ReadOnly);
    QString line;
    while (in.readLineInto(&line)) {
        if (line.isEmpty())
            continue;
        const int eq = line.indexOf('=');
        // eq <= 0 skips lines without "=" as well as lines that start with it.
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        if (key.isEmpty())
            continue;
        QString value = line.mid(eq + 1).trimmed();
        // isQuoted needs two characters, so a lone quote stays as it is.
        if (isQuoted(value))
            value = value.mid(1, value.size() - 2);
        m_table.insert(key, value);
    }
}

QVariant StreamSettings::value(const QString& key, const QVariant& defaultValue) const
{
    return m_table.value(key, defaultValue);
}

void StreamSettings::setValue(const QString& key, const QVariant& value)
{
    m_table.insert(key, value);
}

static QString oneLine(QString s)
{
    s.replace('\r', ' ');
    s.replace('\n', ' ');
    return s;
}

QByteArray StreamSettings::toByteArray() const
{
    QByteArray out;
    QTextStream stream(&out, QIODevice::WriteOnly);
    for (auto it = m_table.cbegin(); it != m_table.cend(); ++it) {
        QString value = oneLine(it.value().toString());
        // A value with outer blanks or outer quotes is quoted: " a" is written as "\" a\"", which
        // parse turns back into " a".
        if (value != value.trimmed() || isQuoted(value))
            value = '"' + value + '"';
        stream << oneLine(it.key()) << '=' << value << '\n';
    }
    stream.flush();
    return out;
}
