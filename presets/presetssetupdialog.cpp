/*
 * Edits a private copy of the presets settings in a dialog: three heading buttons, spin boxes for
 * the left, right and list counts, and one name button per slot in each of three scroll areas. A
 * count change calls reload for that column, which rebuilds its buttons and writes the count into
 * the copy. Every heading and name button leads to lineChanged, which asks for a new text and
 * stores it under the button's "nameId" key. Save accepts and Close rejects, but neither discards
 * the copy, which the caller reads through settings() afterwards.
 */
#include "presets/presetssetupdialog.h"
#include "ui_presetssetupdialog.h"

#include "panel/virtualinput.h"

#include <QPushButton>
#include <QScroller>

PresetsSetupDialog::PresetsSetupDialog(const StreamSettings& settings, QWidget* parent)
    : QDialog(parent), ui(new Ui::PresetsSetupDialog)
{
    // Edits stay in this copy until the caller takes its table.
    m_settings.setTable(settings.table());
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ui->setupUi(this);

    // Each heading shows its stored text or a translated default; the default is only stored once
    // it is edited.
    const struct {
        QPushButton* edit;
        const char* key;
        QString def;
    } headings[] = {{ui->celebrantEdit, "celebrantName", tr("Celebrant:")},
                    {ui->celebrationEdit, "celebrationName", tr("Celebration:")},
                    {ui->listEdit, "listName", tr("List:")}};
    for (const auto& h : headings) {
        h.edit->setText(m_settings.value(QLatin1String(h.key), h.def).toString());
        h.edit->setProperty("nameId", QLatin1String(h.key));
        connect(h.edit, &QPushButton::clicked, this, &PresetsSetupDialog::lineChanged);
    }

    // Values are set before valueChanged is connected, so no reload runs until the explicit calls
    // at the end.
    ui->leftSpinBox->setValue(m_settings.value(QStringLiteral("LeftCnt"), 4).toInt());
    ui->rightSpinBox->setValue(m_settings.value(QStringLiteral("RightCnt"), 4).toInt());
    ui->listSpinBox->setValue(m_settings.value(QStringLiteral("ListCnt"), 8).toInt());
    connect(ui->leftSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &PresetsSetupDialog::reloadLeft);
    connect(ui->rightSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &PresetsSetupDialog::reloadRight);
    connect(ui->listSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &PresetsSetupDialog::reloadList);
    const struct {
        QPushButton* minus;
        QPushButton* plus;
        QSpinBox* spin;
    } steppers[] = {{ui->butMinus, ui->butPlus, ui->leftSpinBox},
                    {ui->butMinus1, ui->butPlus1, ui->rightSpinBox},
                    {ui->butMinus2, ui->butPlus2, ui->listSpinBox}};
    for (const auto& s : steppers) {
        // The minus and plus buttons step the spin box, which then emits valueChanged and reloads
        // that column.
        connect(s.minus, &QPushButton::clicked, s.spin, &QSpinBox::stepDown);
        connect(s.plus, &QPushButton::clicked, s.spin, &QSpinBox::stepUp);
    }
    for (QScrollArea* area : {ui->leftScrollArea, ui->rightScrollArea, ui->listScrollArea})
        QScroller::grabGesture(area->viewport(), QScroller::LeftMouseButtonGesture);
    connect(ui->saveButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->closeButton, &QPushButton::clicked, this, &QDialog::reject);

    // Besides building the columns, these calls write all three counts into the copy even when
    // unchanged.
    reloadLeft();
    reloadRight();
    reloadList();
}

PresetsSetupDialog::~PresetsSetupDialog()
{
    delete ui;
}

void PresetsSetupDialog::reload(QScrollArea* area, QVBoxLayout* layout, QSpinBox* spin, const QString& countKey,
                                const QString& prefix)
{
    // Deleting a button also removes it from the layout.
    while (QPushButton* b = area->findChild<QPushButton*>())
        delete b;
    // Only the trailing stretch remains once the buttons are gone; it is taken backwards so
    // indexes stay valid, otherwise each reload would add one more stretch.
    for (int i = layout->count() - 1; i >= 0; --i) {
        if (QLayoutItem* item = layout->itemAt(i); item && item->spacerItem())
            delete layout->takeAt(i);
    }
    const int count = spin->value();
    m_settings.setValue(countKey, count);
    for (int i = 1; i <= count; ++i) {
        const QString key = prefix + QString::number(i);
        // Names above the count stay in the table when the count shrinks, so raising it again
        // brings them back.
        auto* button = new QPushButton(m_settings.value(key, QString()).toString(), area->widget());
        button->setProperty("nameId", key);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, this, &PresetsSetupDialog::lineChanged);
        layout->addWidget(button);
    }
    // The stretch keeps the buttons packed at the top of the column.
    layout->addStretch();
}

void PresetsSetupDialog::reloadLeft()
{
    reload(ui->leftScrollArea, ui->leftLayout, ui->leftSpinBox, QStringLiteral("LeftCnt"), QStringLiteral("Left"));
}

void PresetsSetupDialog::reloadRight()
{
    reload(ui->rightScrollArea, ui->rightLayout, ui->rightSpinBox, QStringLiteral("RightCnt"), QStringLiteral("Right"));
}

void PresetsSetupDialog::reloadList()
{
    reload(ui->listScrollArea, ui->listLayout, ui->listSpinBox, QStringLiteral("ListCnt"), QStringLiteral("List"));
}

void PresetsSetupDialog::lineChanged()
{
    auto* button = qobject_cast<QPushButton*>(sender());
    if (!button)
        return;
    const QString answer = VirtualInput::getText(this, tr("Preset name"), tr("Change name to:"), button->text());
    // A cancelled or blank answer leaves the name as it was, so a name cannot be cleared here.
    if (answer.isEmpty())
        return;
    button->setText(answer);
    // The key is the button's nameId: "celebrantName" and the like for headings, "Left3", "List1"
    // and so on for slots.
    m_settings.setValue(button->property("nameId").toString(), answer);
}
