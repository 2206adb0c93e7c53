/*
 * Builds the on-screen keyboard dialog from layout strings or a fixed digit grid; each key is a
 * button whose "id" property is the text it types or the layout it loads. Key clicks insert into
 * the line edit, and layout keys rebuild the grid on a later event-loop pass. The static prompts
 * first consult Prompter's queue by label, and only then show the dialog modally. Number prompts
 * loop until the entry parses within range.
 */
#include "virtualinput.h"
#include "ui_virtualinput.h"

#include "panel/alertdialog.h"
#include "panel/panelenv.h"
#include "panel/prompter.h"

#include <QPushButton>

// Code of the digit keypad; buildLayout checks for it before calling layoutString, so "num" never
// reaches the letter layouts.
static const QString NumericLayout = QStringLiteral("num");

VirtualInput::VirtualInput(Mode mode, QWidget* parent) : QDialog(parent), ui(new Ui::VirtualInput)
{
    ui->setupUi(this);
    connect(ui->okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->delButton, &QPushButton::clicked, this, &VirtualInput::delClick);
    connect(ui->revealButton, &QPushButton::toggled, this,
            [this](bool shown) { ui->lineEdit->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password); });
    for (QPushButton* b : {ui->okButton, ui->delButton, ui->closeButton, ui->revealButton})
        b->setMinimumHeight(scaled(64));
    ui->lineEdit->setMinimumHeight(scaled(64));
    // Starts unmasked, which also hides the reveal button; prompt sets the real mask afterwards.
    setMasked(false);
    buildLayout(mode == Keypad ? NumericLayout : QStringLiteral("en"));
    // Keys take no focus, so the focus and cursor stay in the line edit while typing.
    ui->lineEdit->setFocus();
}

VirtualInput::~VirtualInput()
{
    delete ui;
}

QString VirtualInput::layoutString(const QString& code)
{
    // Any code other than "EN" and "sm", "SM" included, gives the lower-case layout. Its last row
    // holds layout key EN at column 0, layout key sm at column 1, then the space bar over columns
    // 2 to 7.
    if (code == QLatin1String("EN"))
        return QStringLiteral("QWERTYUIOP\nASDFGHJKL\"\nZXCVBNM;:!\n\ren\rsm ");
    if (code == QLatin1String("sm"))
        return QStringLiteral("1234567890\n!@#$%^&*()\n`~_+-=[]{}\n\t\rSM ");
    return QStringLiteral("qwertyuiop\nasdfghjkl'\nzxcvbnm,.?\n\rEN\rsm ");
}

QString VirtualInput::layoutKeyLabel(const QString& code)
{
    // An unknown code captions its key with the code itself.
    if (code == QLatin1String("sm"))
        return tr("123");
    if (code == QLatin1String("SM"))
        return tr("abc");
    if (code == QLatin1String("en") || code == QLatin1String("EN"))
        return tr("SHIFT");
    return code;
}

QString VirtualInput::text() const
{
    return ui->lineEdit->text();
}

void VirtualInput::setText(const QString& text)
{
    ui->lineEdit->setText(text);
}

void VirtualInput::setLabel(const QString& text)
{
    ui->label->setText(text);
}

void VirtualInput::setMasked(bool masked)
{
    ui->revealButton->setChecked(false);
    ui->revealButton->setVisible(masked);
    ui->lineEdit->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
}

bool VirtualInput::isMasked() const
{
    // A masked entry that has been revealed has Normal echo, so the visible reveal button is what
    // still marks it as masked.
    return ui->revealButton->isVisible() || ui->lineEdit->echoMode() != QLineEdit::Normal;
}

QPushButton* VirtualInput::key(const QString& id) const
{
    // Linear search over the grid; items without a widget cast to null and are skipped.
    for (int i = 0; i < ui->gridLayout->count(); ++i) {
        auto* b = qobject_cast<QPushButton*>(ui->gridLayout->itemAt(i)->widget());
        if (b && b->property("id").toString() == id)
            return b;
    }
    return nullptr;
}

void VirtualInput::clearKeys()
{
    // Takes items from the front until the grid is empty, deleting each button together with its
    // layout item.
    while (QLayoutItem* item = ui->gridLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

QPushButton* VirtualInput::addKey(const QString& id, const QString& caption, int row, int column, int span)
{
    // Buttons are children of the dialog, so any left in the grid are deleted along with it.
    auto* b = new QPushButton(this);
    b->setProperty("id", id);
    b->setProperty("cls", QStringLiteral("butWide"));
    // "&" would otherwise be taken as a mnemonic marker and vanish from the caption.
    b->setText(QString(caption).replace('&', QLatin1String("&&")));
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    b->setMinimumSize(scaled(64), scaled(72));
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    ui->gridLayout->addWidget(b, row, column, 1, span);
    return b;
}

void VirtualInput::buildLayout(const QString& code)
{
    clearKeys();
    m_layout = code;
    if (code == NumericLayout) {
        for (int digit = 1; digit <= 9; ++digit) {
            // Digits 1 to 9 fill a three-by-three grid row by row: 7 lands at row 2, column 0, and
            // zero sits alone at row 3, column 1, below 8.
            QPushButton* b = addKey(QString::number(digit), QString::number(digit), (digit - 1) / 3, (digit - 1) % 3, 1);
            connect(b, &QPushButton::clicked, this, &VirtualInput::keyClick);
        }
        QPushButton* zero = addKey(QStringLiteral("0"), QStringLiteral("0"), 3, 1, 1);
        connect(zero, &QPushButton::clicked, this, &VirtualInput::keyClick);
        return;
    }
    const QString layout = layoutString(code);
    int row = 0;
    int column = 0;
    for (int i = 0; i < layout.size(); ++i) {
        const QChar c = layout.at(i);
        if (c == '\n') {
            ++row;
            column = 0;
        } else if (c == '\t') {
            ++column;
        } else if (c == '\r') {
            // For "\rsm" the key's id is "sm" and its caption "123", and i skips past both
            // letters.
            const QString target = layout.mid(i + 1, 2);
            i += 2;
            QPushButton* b = addKey(target, layoutKeyLabel(target), row, column++, 1);
            connect(b, &QPushButton::clicked, this, &VirtualInput::loadLayout);
        } else if (c == ' ') {
            // The space bar types its id, a blank, and has no caption.
            QPushButton* b = addKey(QStringLiteral(" "), QString(), row, column, 6);
            column += 6;
            connect(b, &QPushButton::clicked, this, &VirtualInput::keyClick);
        } else {
            QPushButton* b = addKey(QString(c), QString(c), row, column++, 1);
            connect(b, &QPushButton::clicked, this, &VirtualInput::keyClick);
        }
    }
}

void VirtualInput::keyClick()
{
    // The limit applies only when it is positive; once the entry is full, further keys are
    // ignored.
    if (m_maxLength > 0 && ui->lineEdit->text().size() >= m_maxLength)
        return;
    const QObject* s = sender();
    // sender() is null when keyClick is called directly rather than from a key.
    if (!s)
        return;
    // Focus by tab order selects the preset text; a key adds to it rather than replacing it.
    if (ui->lineEdit->hasSelectedText()) {
        const int end = ui->lineEdit->selectionEnd();
        ui->lineEdit->deselect();
        ui->lineEdit->setCursorPosition(end);
    }
    ui->lineEdit->insert(s->property("id").toString());
}

void VirtualInput::delClick()
{
    // Collapsing the selection first makes backspace remove one character before the selection's
    // end, not the whole selected text.
    if (ui->lineEdit->hasSelectedText()) {
        const int end = ui->lineEdit->selectionEnd();
        ui->lineEdit->deselect();
        ui->lineEdit->setCursorPosition(end);
    }
    ui->lineEdit->backspace();
}

void VirtualInput::loadLayout()
{
    const QObject* s = sender();
    if (!s)
        return;
    // The id of a layout key is the two-letter code of the layout it loads.
    const QString code = s->property("id").toString();
    // The key asking for the new layout is among those removed: finish its click first.
    QMetaObject::invokeMethod(this, [this, code] { buildLayout(code); }, Qt::QueuedConnection);
}

QString VirtualInput::prompt(Mode mode, bool masked, QWidget* parent, const QString& title, const QString& label,
                            const QString& text, int maxLength)
{
    QVariant answer;
    // A queued answer is looked up by label. A null one acts as Cancel, and a text one is cut to
    // maxLength: "secret" with maxLength 3 gives "sec".
    if (Prompter::takeAnswer(label, &answer)) {
        if (answer.isNull())
            return QString();
        const QString result = answer.toString();
        return maxLength > 0 ? result.left(maxLength) : result;
    }
    VirtualInput dialog(mode, parent);
    dialog.setWindowTitle(title);
    dialog.ui->titleText->setText(title);
    dialog.setLabel(label);
    dialog.setMasked(masked);
    dialog.setText(text);
    // Only keyClick keeps the limit, so a preset text longer than maxLength stays whole.
    dialog.setMaxLength(maxLength);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    // Accepting with nothing typed gives an empty, not a null, string, so callers can tell it
    // apart from Cancel.
    return dialog.text().isNull() ? QString("") : dialog.text();
}

QString VirtualInput::getText(QWidget* parent, const QString& title, const QString& label, const QString& text,
                              int maxLength)
{
    return prompt(Keyboard, false, parent, title, label, text, maxLength);
}

QString VirtualInput::getSecretText(QWidget* parent, const QString& title, const QString& label, int maxLength)
{
    return prompt(Keyboard, true, parent, title, label, QString(), maxLength);
}

QString VirtualInput::getPassword(QWidget* parent, const QString& title, const QString& label)
{
    return prompt(Keypad, true, parent, title, label, QString(), -1);
}

// Trimmed base-10 parse: " 42 " gives 42, while "4a" or "0x10" fail; out is left untouched on
// failure.
static bool parseInRange(const QString& text, int min, int max, int* out)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok, 10);
    if (!ok || n < min || n > max)
        return false;
    *out = n;
    return true;
}

int VirtualInput::getNumber(QWidget* parent, const QString& title, const QString& label, int value, int min, int max)
{
    QVariant answer;
    // Queued answers are taken one by one. An out-of-range answer raises an alert and the next one
    // is tried; when the queue runs dry, the real keypad shows.
    while (Prompter::takeAnswer(label, &answer)) {
        if (answer.isNull())
            return value;
        int n = 0;
        if (parseInRange(answer.toString(), min, max, &n))
            return n;
        new AlertDialog(tr("Value is out of range."), parent);
    }
    VirtualInput dialog(Keypad, parent);
    dialog.setWindowTitle(title);
    dialog.ui->titleText->setText(title);
    dialog.setLabel(label);
    // The current value is shown as a hint so the first digit typed starts a new number.
    dialog.ui->lineEdit->setPlaceholderText(QString::number(value));
    for (;;) {
        // Cancel keeps value. Accepting an empty entry does not, because the empty text fails to
        // parse and raises the alert.
        if (dialog.exec() != QDialog::Accepted)
            return value;
        int n = 0;
        if (parseInRange(dialog.text(), min, max, &n))
            return n;
        new AlertDialog(tr("Value is out of range."), &dialog);
        // The rejected entry is cleared and the keypad shown again, with value still as its
        // placeholder.
        dialog.setText(QString());
    }
}
