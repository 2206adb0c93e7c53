/*
 * Runs every user prompt in three steps: a queued answer is taken first, a headless platform next
 * gets the empty or default answer with a logged warning, and only then is a real modal dialog
 * shown. The answer queue and the list of asked texts are static and shared by every caller.
 * Answers are taken in order by whichever prompt comes next, whatever it asks. Each taken answer
 * records the prompt's text: the title for file prompts, the label for text and item prompts, and
 * the message for boxes. clear() empties both.
 */
#include "prompter.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QScreen>
#include <QLoggingCategory>
#include <QQueue>

Q_LOGGING_CATEGORY(lcPrompt, "corvid.prompt")

namespace {
QQueue<QVariant>& answers()
{
    static QQueue<QVariant> queue;
    return queue;
}
QStringList& askedTexts()
{
    static QStringList list;
    return list;
}

// Nobody could ever answer a modal dialog without a screen (offscreen rendering, the
// screenshot tool, tests).
bool headless()
{
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

QString fileName(bool save, QWidget* parent, const QString& title, const QString& folder, const QString& filter)
{
    QVariant answer;
    // A null queued answer stands for a cancel and gives a null string.
    if (Prompter::takeAnswer(title, &answer))
        return answer.isNull() ? QString() : answer.toString();
    if (headless()) {
        qCWarning(lcPrompt, "%s: no file chosen without a screen", qPrintable(title));
        return QString();
    }
    QFileDialog dialog(parent, title, folder, filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Over the whole window it belongs to, like every screen of the panel; over the whole
    // screen when that window is too small to hold it.
    if (parent) {
        // If the owning window is smaller than the dialog's minimum size hint in either direction,
        // the screen's available area is used instead.
        QRect area = parent->window()->geometry();
        const QSize least = dialog.minimumSizeHint();
        if ((area.width() < least.width() || area.height() < least.height()) && parent->screen())
            area = parent->screen()->availableGeometry();
        dialog.setGeometry(area);
    }
    // A cancel or an empty selection gives a null string, the same result as on a headless
    // platform.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

// A text question answered from the queue, or cancelled for want of a screen: true, with
// the answer in *result.  False when the dialog is to be shown.
bool answeredWithoutDialog(const QString& title, const QString& label, QString* result)
{
    QVariant answer;
    if (Prompter::takeAnswer(label, &answer)) {
        *result = answer.isNull() ? QString() : answer.toString();
        return true;
    }
    // Without a screen the question counts as cancelled: a null string after a logged warning.
    if (headless()) {
        qCWarning(lcPrompt, "%s: %s", qPrintable(title), qPrintable(label));
        *result = QString();
        return true;
    }
    return false;
}

QMessageBox::StandardButton box(QMessageBox::Icon icon, QWidget* parent, const QString& title, const QString& text,
                                QMessageBox::StandardButtons buttons, QMessageBox::StandardButton fallback)
{
    QVariant answer;
    if (Prompter::takeAnswer(text, &answer))
        return answer.isNull() ? fallback : QMessageBox::StandardButton(answer.toInt());
    // Without a screen: report the message and take the default answer instead of waiting.
    if (headless()) {
        qCWarning(lcPrompt, "%s: %s", qPrintable(title), qPrintable(text));
        return fallback;
    }
    QMessageBox message(icon, title, text, buttons, parent);
    return QMessageBox::StandardButton(message.exec());
}
}  // namespace

void Prompter::queueAnswer(const QVariant& answer)
{
    answers().enqueue(answer);
}

bool Prompter::hasQueuedAnswers()
{
    return !answers().isEmpty();
}

void Prompter::clear()
{
    answers().clear();
    askedTexts().clear();
}

QStringList Prompter::asked()
{
    return askedTexts();
}

bool Prompter::takeAnswer(const QString& text, QVariant* answer)
{
    if (answers().isEmpty())
        return false;
    // The text is recorded only when an answer is actually taken, so asked() lists just the
    // prompts answered from the queue, in order.
    askedTexts().append(text);
    const QVariant next = answers().dequeue();
    // A null answer pointer still consumes the answer.
    if (answer)
        *answer = next;
    return true;
}

QMessageBox::StandardButton Prompter::information(QWidget* parent, const QString& title, const QString& text)
{
    return box(QMessageBox::Information, parent, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

QMessageBox::StandardButton Prompter::warning(QWidget* parent, const QString& title, const QString& text)
{
    return box(QMessageBox::Warning, parent, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

QMessageBox::StandardButton Prompter::critical(QWidget* parent, const QString& title, const QString& text)
{
    return box(QMessageBox::Critical, parent, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

QMessageBox::StandardButton Prompter::question(QWidget* parent, const QString& title, const QString& text,
                                               QMessageBox::StandardButtons buttons)
{
    // NoButton as the fallback lets a caller tell an unanswered question from any real choice.
    return box(QMessageBox::Question, parent, title, text, buttons, QMessageBox::NoButton);
}

QString Prompter::saveFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter)
{
    return fileName(true, parent, title, folder, filter);
}

QString Prompter::openFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter)
{
    return fileName(false, parent, title, folder, filter);
}

QString Prompter::textInput(QWidget* parent, const QString& title, const QString& label, const QString& text)
{
    return getText(parent, title, label, QLineEdit::Normal, text);
}

QString Prompter::getText(QWidget* parent, const QString& title, const QString& label, QLineEdit::EchoMode echo,
                          const QString& text)
{
    QString result;
    if (answeredWithoutDialog(title, label, &result))
        return result;
    bool ok = false;
    result = QInputDialog::getText(parent, title, label, echo, text, &ok);
    if (!ok)
        return QString();
    // An accepted empty entry returns an empty but non-null string, so callers can tell it apart
    // from a cancel, which returns a null string.
    return result.isNull() ? QString(QLatin1String("")) : result;
}

QString Prompter::getItem(QWidget* parent, const QString& title, const QString& label, const QStringList& items,
                          int current, bool editable)
{
    QString result;
    if (answeredWithoutDialog(title, label, &result))
        return result;
    bool ok = false;
    result = QInputDialog::getItem(parent, title, label, items, current, editable, &ok);
    // A cancel gives a null string; an accepted choice returns the chosen or typed item.
    return ok ? result : QString();
}
