#pragma once
// The on-screen keyboard: a modal dialog for entering text, passwords and numbers.

#include <QDialog>

namespace Ui { class VirtualInput; }

class VirtualInput : public QDialog {
    Q_OBJECT
public:
    enum Mode { Keyboard, Keypad };
    VirtualInput(Mode mode, QWidget* parent = nullptr);
    ~VirtualInput() override;

    // Full keyboard starting with the "en" layout; null string when cancelled.  -1 = no limit.
    static QString getText(QWidget* parent, const QString& title, const QString& label, const QString& text = QString(),
                           int maxLength = -1);
    // Numeric keypad; the digits are masked; null string when cancelled.
    static QString getPassword(QWidget* parent, const QString& title, const QString& label);
    // Numeric keypad; repeats until a decimal integer in min..max; `value` when cancelled.
    static int getNumber(QWidget* parent, const QString& title, const QString& label, int value, int min, int max);

    void setMaxLength(int maxLength) { m_maxLength = maxLength; }
    int maxLength() const { return m_maxLength; }
    QString text() const;
    void setText(const QString& text);
    void setLabel(const QString& text);
    // Builds the layout with that code ("en", "EN", "sm") or the numeric keypad ("num").
    void buildLayout(const QString& code);

public slots:
    void keyClick();
    void delClick();
    void loadLayout();

private:
    Ui::VirtualInput* ui;
    int m_maxLength = -1;
};
