#pragma once
// The one seam every modal question of the program goes through: the on-screen keyboard
// prompts and the standard message boxes.  Normally it shows the dialog; a test queues
// answers instead, and each prompt then takes the next answer without showing anything.

#include <QLineEdit>
#include <QMessageBox>
#include <QStringList>
#include <QVariant>

class Prompter {
public:
    // Queue an answer: a QString for text and password prompts, an int for number prompts,
    // a QMessageBox::StandardButton (as int) for message boxes; a null QVariant cancels.
    static void queueAnswer(const QVariant& answer);
    static bool hasQueuedAnswers();
    static void clear();
    // Texts (label or message) of every prompt and box answered from the queue, oldest first.
    static QStringList asked();

    // Message boxes.  Without queued answers they are the toolkit's standard boxes.
    static QMessageBox::StandardButton information(QWidget* parent, const QString& title, const QString& text);
    static QMessageBox::StandardButton warning(QWidget* parent, const QString& title, const QString& text);
    static QMessageBox::StandardButton critical(QWidget* parent, const QString& title, const QString& text);
    static QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
                                                QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No);

    // File dialogs (the toolkit's own, not the desktop's): the chosen file name, or a null
    // string when cancelled.  A queued QString answers them; without a screen they cancel.
    static QString saveFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter);
    static QString openFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter);
    // The toolkit's standard input dialogs.  A queued QString answers them (for getItem the
    // chosen item's text); a null answer or Cancel gives a null string, and so does the
    // lack of a screen; an empty entry accepted gives an empty, not a null, string.
    static QString textInput(QWidget* parent, const QString& title, const QString& label,
                             const QString& text = QString());
    static QString getText(QWidget* parent, const QString& title, const QString& label,
                           QLineEdit::EchoMode echo = QLineEdit::Normal, const QString& text = QString());
    static QString getItem(QWidget* parent, const QString& title, const QString& label, const QStringList& items,
                           int current = 0, bool editable = false);

    // Used by the prompts themselves: true (and the answer) when a queued answer serves `text`.
    static bool takeAnswer(const QString& text, QVariant* answer);
};
