#pragma once
// The on-screen keyboard: a modal dialog for entering text, passwords and numbers.

#include <QDialog>

class QPushButton;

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
    // Full keyboard with the entry masked (the "Show" button reveals it); empty at first;
    // null string when cancelled.  For passwords that are not only digits.
    static QString getSecretText(QWidget* parent, const QString& title, const QString& label, int maxLength = -1);
    // Numeric keypad; the digits are masked; null string when cancelled.
    static QString getPassword(QWidget* parent, const QString& title, const QString& label);
    // Numeric keypad; repeats until a decimal integer in min..max; `value` when cancelled.
    static int getNumber(QWidget* parent, const QString& title, const QString& label, int value, int min, int max);

    // The characters of each keyboard layout, read one by one: "\n" starts the next row,
    // "\t" leaves one column empty, "\r" introduces a layout key named by the next two
    // characters, " " is the six-column space bar, anything else a key that types itself.
    static QString layoutString(const QString& code);
    // The caption of a layout key.
    static QString layoutKeyLabel(const QString& code);

    void setMaxLength(int maxLength) { m_maxLength = maxLength; }
    int maxLength() const { return m_maxLength; }
    QString text() const;
    void setText(const QString& text);
    void setLabel(const QString& text);
    // Masks the entry; the reveal button shows it in the clear while held checked.
    void setMasked(bool masked);
    bool isMasked() const;
    // Builds the layout with that code ("en", "EN", "sm") or the numeric keypad ("num").
    void buildLayout(const QString& code);
    QString currentLayout() const { return m_layout; }
    // The key whose "id" is id, or null.
    QPushButton* key(const QString& id) const;

public slots:
    void keyClick();
    void delClick();
    void loadLayout();

private:
    static QString prompt(Mode mode, bool masked, QWidget* parent, const QString& title, const QString& label,
                          const QString& text, int maxLength);
    void clearKeys();
    QPushButton* addKey(const QString& id, const QString& caption, int row, int column, int span);

    Ui::VirtualInput* ui;
    int m_maxLength = -1;
    QString m_layout;
};
