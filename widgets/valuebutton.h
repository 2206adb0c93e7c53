#pragma once
// A push button that shows a number between a prefix and a suffix and carries three marks
// the style sheet draws: default state (property "def"), background ("bgr": on, off or dis
// when the mark is not in use) and border ("brd").

#include <QPushButton>

class ValueButton : public QPushButton {
    Q_OBJECT
public:
    explicit ValueButton(QWidget* parent = nullptr);

    void setPrefix(const QString& text) { m_prefix = text; }
    void setSuffix(const QString& text) { m_suffix = text; }
    void setDefaultText(const QString& text) { m_defaultText = text; }
    QString prefix() const { return m_prefix; }
    QString suffix() const { return m_suffix; }
    QString defaultText() const { return m_defaultText; }
    int value() const { return m_value; }
    bool background() const { return m_background; }
    bool backgroundEnabled() const { return m_backgroundEnabled; }
    bool border() const { return m_border; }
    bool isDefault() const;

signals:
    void defActivated(bool on);

public slots:
    void valueChange(double v);
    void backgroundChangeEnable(bool e);
    void backgroundChange(bool b);
    void borderChange(bool b);

private:
    void refresh();

    QString m_prefix;
    QString m_suffix;
    QString m_defaultText;
    bool m_backgroundEnabled = true;
    bool m_background = true;
    bool m_border = true;
    int m_value = -1;
};
