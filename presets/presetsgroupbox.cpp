/*
 * Builds a scrollable column of preset buttons from the presets settings table and drives the
 * machine through RemCmd calls. rebuildButtons creates one load/save pair per grid slot and per
 * list slot. Each load button carries its slot stem in the "nameId" property, and each save button
 * points to its load button through "loadId", so loadPreset and savePreset find the slot from
 * sender(). markCurrentPreset stores the file name in m_current and restyles the buttons. It is
 * reached from reloadPresets, from a successful load and from PresetWatch's presetChanged signal,
 * while setup edits a copy of the settings, copies it back, rebuilds and writes presets.ini to the
 * machine.
 */
#include "presets/presetsgroupbox.h"
#include "ui_presetsgroupbox.h"

#include "link/machinecontext.h"
#include "link/remcmd.h"
#include "link/streamsettings.h"
#include "panel/panelenv.h"
#include "panel/prompter.h"
#include "presets/machinebackup.h"
#include "presets/presetslots.h"
#include "presets/presetssetupdialog.h"
#include "presets/presetwatch.h"
#include "widgets/stylehelp.h"

#include <QPushButton>
#include <QScroller>

namespace {
MachineContext* context()
{
    return MachineContext::instance();
}

// Never returns null: without a context or machine settings it hands out a function-local static
// empty table, so setup's edits then land in that object for the rest of the process.
StreamSettings* presetsSettings()
{
    static StreamSettings empty;
    MachineContext* c = context();
    return c && c->machineSettings() ? c->machineSettings() : &empty;
}
}  // namespace

PresetsGroupBox::PresetsGroupBox(QWidget* parent) : QGroupBox(parent), ui(new Ui::PresetsGroupBox)
{
    ui->setupUi(this);
    connect(ui->setupButton, &QPushButton::clicked, this, &PresetsGroupBox::setup);
    connect(ui->backupButton, &QPushButton::clicked, this, &PresetsGroupBox::backup);
    connect(ui->restoreButton, &QPushButton::clicked, this, &PresetsGroupBox::restore);
    // Dragging with the left mouse button scrolls the viewport kinetically, as a touch screen
    // would.
    QScroller::grabGesture(ui->scrollArea->viewport(), QScroller::LeftMouseButtonGesture);
    // Backup and restore stay offered here, guarded by the backup password when one is set.
    if (PresetWatch* watch = PresetWatch::instance())
        connect(watch, &PresetWatch::presetChanged, this, &PresetsGroupBox::markCurrentPreset);
    // rebuildButtons first marks with the still empty m_current, which marks nothing;
    // reloadPresets then marks the machine's current preset.
    reloadPresets();
}

PresetsGroupBox::~PresetsGroupBox()
{
    delete ui;
}

void PresetsGroupBox::reloadPresets()
{
    rebuildButtons();
    MachineContext* c = context();
    // Without a context the empty name clears every mark.
    markCurrentPreset(c ? RemCmd::currentPreset(c->machineSocket(), c->rpcService()) : QString());
}

void PresetsGroupBox::rebuildButtons()
{
    // findChild returns any remaining push button below the scroll area, load or save; deleting it
    // also takes it out of the layout, so the loop ends once none is left.
    while (QPushButton* b = ui->scrollArea->findChild<QPushButton*>())
        delete b;

    const StreamSettings& settings = *presetsSettings();
    // Counts are already clamped, so right is at least 2 even when the table says less.
    const PresetSlots::Counts n = PresetSlots::counts(settings);
    // Loaded once and shared by every save button of this rebuild.
    const QIcon saveIcon = loadIcon(QStringLiteral("but save.png"));
    int row = 0;
    // row is captured by reference: each call puts the load button in column 0 and its save button
    // in column 1 of the same row, then advances, so rows follow slot order as loadButtons
    // expects.
    auto addRow = [&](const QString& stem, const QString& text) {
        auto* load = new QPushButton(text, ui->scrollAreaWidgetContents);
        load->setObjectName(QStringLiteral("presetLoad"));
        load->setProperty("nameId", stem);
        load->setFocusPolicy(Qt::NoFocus);
        load->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(load, &QPushButton::clicked, this, &PresetsGroupBox::loadPreset);
        ui->buttonsLayout->addWidget(load, row, 0);

        auto* save = new QPushButton(ui->scrollAreaWidgetContents);
        save->setObjectName(QStringLiteral("presetSave"));
        // The save button keeps a pointer to its load button, so savePreset reads the stem and the
        // label at click time.
        save->setProperty("loadId", QVariant::fromValue<QObject*>(load));
        save->setIcon(saveIcon);
        save->setIconSize(QSize(scaled(36), scaled(36)));
        save->setFocusPolicy(Qt::NoFocus);
        save->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        save->setToolTip(tr("Save"));
        connect(save, &QPushButton::clicked, this, &PresetsGroupBox::savePreset);
        ui->buttonsLayout->addWidget(save, row, 1);
        ++row;
    };
    // Left index outer, right inner: with left 2 and right 2 the rows are Preset1x1, Preset1x2,
    // Preset2x1, Preset2x2, each labelled "<Left name> - <Right name>", or just " - " when both
    // names are absent.
    for (int l = 1; l <= n.left; ++l) {
        for (int r = 1; r <= n.right; ++r) {
            addRow(PresetSlots::gridStem(l, r), PresetSlots::name(settings, QStringLiteral("Left%1").arg(l)) +
                                                    QStringLiteral(" - ") +
                                                    PresetSlots::name(settings, QStringLiteral("Right%1").arg(r)));
        }
    }
    // List rows follow the whole grid.
    for (int k = 1; k <= n.list; ++k)
        addRow(PresetSlots::listStem(k), PresetSlots::name(settings, QStringLiteral("List%1").arg(k)));
    // New buttons show the mark the old ones had.
    markCurrentPreset(m_current);
}

QList<QPushButton*> PresetsGroupBox::loadButtons() const
{
    QList<QPushButton*> out;
    // A row without an item in column 0 is skipped rather than ending the walk.
    for (int i = 0; i < ui->buttonsLayout->rowCount(); ++i) {
        QLayoutItem* item = ui->buttonsLayout->itemAtPosition(i, 0);
        if (auto* b = item ? qobject_cast<QPushButton*>(item->widget()) : nullptr)
            out.append(b);
    }
    return out;
}

void PresetsGroupBox::markCurrentPreset(const QString& fileName)
{
    m_current = fileName;
    // stemOf drops ".vexa", so "Preset2x3.vexa" gives "Preset2x3", the nameId of the load button
    // for left 2, right 3.
    const QString stem = PresetSlots::stemOf(fileName);
    const QList<QPushButton*> buttons = ui->scrollArea->findChildren<QPushButton*>();
    for (QPushButton* b : buttons) {
        const QVariant id = b->property("nameId");
        // Save buttons have no nameId and so are always cleared; an empty stem or one that no
        // button carries turns every button off.
        const bool on = !stem.isEmpty() && id.isValid() && id.toString() == stem;
        setStyleProperty(b, "cls", on ? QStringLiteral("green") : QString());
    }
}

void PresetsGroupBox::loadPreset()
{
    // Called directly rather than from a click there is no sender, and nothing happens.
    const QString stem = sender() ? sender()->property("nameId").toString() : QString();
    if (stem.isEmpty())
        return;
    MachineContext* c = context();
    const QString file = PresetSlots::fileName(stem);
    // The mark is set at once on success, without waiting for the machine's notification; no
    // context or a failed recall shows the error instead.
    if (c && RemCmd::recallPreset(c->machineSocket(), c->rpcService(), file, 1))
        markCurrentPreset(file);
    else
        Prompter::critical(this, tr("Error"), tr("That preset is not configured!"));
}

void PresetsGroupBox::savePreset()
{
    // The save button's "loadId" leads to its load button; a missing or foreign sender yields no
    // stem and an early return.
    auto* load = sender() ? qobject_cast<QPushButton*>(sender()->property("loadId").value<QObject*>()) : nullptr;
    const QString stem = load ? load->property("nameId").toString() : QString();
    if (stem.isEmpty())
        return;
    // The question names the slot by the load button's label, e.g. "Celebrant - Celebration".
    if (Prompter::question(this, tr("Save"), tr("Do you want to save the current preset on %1 position?").arg(load->text()))
        != QMessageBox::Yes)
        return;
    MachineContext* c = context();
    // A missing context counts as a failure; a successful store changes no mark.
    if (!c || !RemCmd::storePreset(c->machineSocket(), c->rpcService(), PresetSlots::fileName(stem)))
        Prompter::information(this, tr("Save"), tr("Failed to save the file"));
}

void PresetsGroupBox::setup()
{
    StreamSettings* settings = presetsSettings();
    // The dialog edits its own copy; nothing reaches the shared table until the copy is taken back
    // below.
    PresetsSetupDialog dialog(*settings, this);
    dialog.exec();
    // Save and Close both keep what was changed.
    settings->setTable(dialog.settings().table());
    // The rebuild restores the mark from m_current.
    rebuildButtons();
    MachineContext* c = context();
    if (!c)
        return;
    // Without a mixer the shell has said so already; the table keeps the new values.
    if (!c->writeFile(QStringLiteral("presets.ini"), settings->toByteArray()) && c->machineSocket())
        Prompter::information(this, tr("Save"), tr("Failed to save the file"));
}

void PresetsGroupBox::backup()
{
    MachineBackup::backup(this);
}

void PresetsGroupBox::restore()
{
    // Passes reloadPresets as a callback so the buttons and the mark can follow restored settings.
    MachineBackup::restore(this, [this] { reloadPresets(); });
}
