/*
 * Edits the machine-wide settings of presets.ini through m_copy, a StreamSettings copy of the
 * table handed in. The constructor loads the widgets from that copy. The password, startup and
 * control-row slots write into the copy as soon as something changes. The check boxes and the name
 * are read into the copy only by updatePars. updatePars runs from the PoE and amplifier boxes and
 * from Close through save. It pushes the whole copy into the caller's table and writes it to the
 * machine, or warns when offline. reloadControls rebuilds the quick-control rows from the DSP
 * model's channel names whenever the row count changes.
 */
#include "presets/mixersetupdialog.h"
#include "ui_mixersetupdialog.h"

#include "dsp/dsplevel.h"
#include "dsp/dsppar.h"
#include "link/machinecontext.h"
#include "panel/prompter.h"
#include "panel/virtualinput.h"
#include "presets/presetslots.h"

#include <QComboBox>
#include <QScroller>

namespace {
// The channel names in the model's tree order: depth first, each block before its children.
void collectNames(QObject* node, QList<DspParName*>* out)
{
    // A match is appended before its own children are searched, which gives the model's
    // depth-first order.
    for (QObject* child : node->children()) {
        if (auto* name = qobject_cast<DspParName*>(child)) {
            // Other DspParName objects are skipped, but their children are still searched.
            if (name->objectName() == QLatin1String("Name"))
                out->append(name);
        }
        collectNames(child, out);
    }
}

// Lets a chooser be narrower than its longest item, so the two columns share the screen.
void fitComboBox(QComboBox* box)
{
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(6);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Null without a context or when its container is not a DspParContainer; the channel choosers then
// offer only "None".
DspParContainer* container()
{
    MachineContext* c = MachineContext::instance();
    return c ? qobject_cast<DspParContainer*>(c->dspContainer()) : nullptr;
}
}  // namespace

// Without a settings table the copy stays empty, so every field below shows its default.
MixerSetupDialog::MixerSetupDialog(StreamSettings* settings, QWidget* parent)
    : QDialog(parent), ui(new Ui::MixerSetupDialog), m_settings(settings)
{
    // 1.
    if (m_settings)
        m_copy.setTable(m_settings->table());
    ui->setupUi(this);
    fitComboBox(ui->startupComboBox);
    ui->horizontalLayout->setStretch(0, 1);
    ui->horizontalLayout->setStretch(1, 1);
    // Channel and option columns share spare width 1:2.
    ui->controlsLayout->setColumnStretch(0, 1);
    ui->controlsLayout->setColumnStretch(1, 2);
    // Lets a drag with the finger or left button scroll the rows.
    QScroller::grabGesture(ui->controlsScrollArea->viewport(), QScroller::LeftMouseButtonGesture);

    // 2. The Compact-D has neither the powered rear port nor the internal amplifier.
    MachineContext* context = MachineContext::instance();
    // The model test only runs with a live connection; offline, both boxes stay visible.
    if (context && context->machineSocket() && context->machineType() == QLatin1String("Vexa Compact-D")) {
        ui->rearLanPoe->hide();
        ui->ampPower->hide();
    }

    // 3.
    ui->controlsSpinBox->setValue(m_copy.value(QStringLiteral("controlCnt"), 4).toInt());
    // Forced on whatever the copy says; the box is hidden at the end of the constructor, so
    // updatePars stores true.
    ui->autoPowerCheckBox->setChecked(true);
    ui->autoplayOnUsb->setChecked(m_copy.value(QStringLiteral("autoplayOnUsb"), false).toBool());
    ui->mixerNameEdit->setText(m_copy.value(QStringLiteral("mixerName"), QStringLiteral("Vexa")).toString());
    ui->rearLanPoe->setChecked(m_copy.value(QStringLiteral("rearLanPoe"), true).toBool());
    // The box shows the disabling flag itself: checked means the amplifier power is off.
    ui->ampPower->setChecked(m_copy.value(QStringLiteral("disableAmpPower"), false).toBool());

    // 4.
    connect(ui->mixerNameButton, &QPushButton::clicked, this, &MixerSetupDialog::mixerNameEdit);
    connect(ui->passSetButton, &QPushButton::clicked, this, &MixerSetupDialog::passSave);
    connect(ui->passClearButton, &QPushButton::clicked, this, &MixerSetupDialog::passClear);
    connect(ui->passLcdSaveSetButton, &QPushButton::clicked, this, &MixerSetupDialog::passLcdSaveSave);
    connect(ui->passLcdSaveClearButton, &QPushButton::clicked, this, &MixerSetupDialog::passLcdSaveClear);
    connect(ui->passLcdBkSetButton, &QPushButton::clicked, this, &MixerSetupDialog::passLcdBkSave);
    connect(ui->passLcdBkClearButton, &QPushButton::clicked, this, &MixerSetupDialog::passLcdBkClear);
    connect(ui->passRemSetButton, &QPushButton::clicked, this, &MixerSetupDialog::passRemSave);
    // Connected after the spin box received its stored count, so that setValue built no rows; the
    // rows are built once by the last line of the constructor.
    connect(ui->controlsSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &MixerSetupDialog::reloadControls);
    connect(ui->butPlus, &QPushButton::clicked, ui->controlsSpinBox, &QSpinBox::stepUp);
    connect(ui->butMinus, &QPushButton::clicked, ui->controlsSpinBox, &QSpinBox::stepDown);
    // clicked fires only on user action, and each such click writes the whole copy to the machine
    // at once.
    connect(ui->rearLanPoe, &QCheckBox::clicked, this, &MixerSetupDialog::updatePars);
    connect(ui->ampPower, &QCheckBox::clicked, this, &MixerSetupDialog::updatePars);
    connect(ui->closeButton, &QPushButton::clicked, this, &MixerSetupDialog::save);

    // 5., 6.
    fillStartupList();
    // Connected after the list is filled and its index chosen, so loading does not write
    // startPreset into the copy.
    connect(ui->startupComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MixerSetupDialog::startupPresetChanged);
    ui->autoPowerCheckBox->hide();
    reloadControls();
}

MixerSetupDialog::~MixerSetupDialog()
{
    delete ui;
}

void MixerSetupDialog::fillStartupList()
{
    QComboBox* box = ui->startupComboBox;
    box->addItem(tr("Last used preset"));
    // Grid entries come in left-major order, then the list. With 2 lefts and 3 rights: Left1 with
    // Right1, Right2, Right3, then Left2 with the same three, then List1 onwards.
    const PresetSlots::Counts n = PresetSlots::counts(m_copy);
    // An absent name reads as its own key.
    auto nameOf = [this](const QString& key) { return PresetSlots::name(m_copy, key, key); };
    for (int l = 1; l <= n.left; ++l) {
        for (int r = 1; r <= n.right; ++r) {
            box->addItem(nameOf(QStringLiteral("Left%1").arg(l)) + QStringLiteral(" - ") +
                             nameOf(QStringLiteral("Right%1").arg(r)),
                         PresetSlots::fileName(PresetSlots::gridStem(l, r)));
        }
    }
    for (int k = 1; k <= n.list; ++k)
        box->addItem(nameOf(QStringLiteral("List%1").arg(k)), PresetSlots::fileName(PresetSlots::listStem(k)));
    const QString start = m_copy.value(QStringLiteral("startPreset"), QString()).toString();
    // A missing or unknown file gives -1, which falls back to item 0, "Last used preset".
    const int current = start.isEmpty() ? -1 : box->findData(start);
    box->setCurrentIndex(current > 0 ? current : 0);
}

QComboBox* MixerSetupDialog::chooser(int row, int column) const
{
    // A grid layout does not shrink its row count when rows are deleted. The item check therefore
    // also covers counted rows whose choosers are gone.
    if (row < 0 || row >= ui->controlsLayout->rowCount())
        return nullptr;
    QLayoutItem* item = ui->controlsLayout->itemAtPosition(row, column);
    return item ? qobject_cast<QComboBox*>(item->widget()) : nullptr;
}

QComboBox* MixerSetupDialog::channelChooser(int row) const
{
    return chooser(row, 0);
}

QComboBox* MixerSetupDialog::optionChooser(int row) const
{
    return chooser(row, 1);
}

void MixerSetupDialog::reloadControls()
{
    // 1.
    const QList<QComboBox*> old = ui->controlsScrollArea->findChildren<QComboBox*>();
    for (QComboBox* box : old)
        delete box;
    // 2.
    QList<DspParName*> names;
    DspParContainer* model = container();
    if (model)
        collectNames(model, &names);
    // 3.
    const int rows = ui->controlsSpinBox->value();
    // Written back at every rebuild, including the first, so the copy holds the spin box's clamped
    // value.
    m_copy.setValue(QStringLiteral("controlCnt"), rows);
    // A choice's position in this list is the index that PresetSlots::optionIndex returns and
    // optionKeywords receives, so reordering it changes what is stored.
    const QStringList options = {tr("Mute and Volume"), tr("Mute and Volume +/-6dB"), tr("Only Mute"), tr("Only Volume"),
                                 tr("Only Volume +/-6dB")};
    // 4.
    for (int i = 0; i < rows; ++i) {
        auto* channel = new QComboBox(ui->scrollAreaWidgetContents_3);
        fitComboBox(channel);
        channel->setProperty("id", i);
        channel->setFocusPolicy(Qt::NoFocus);
        // Id 0 is "no channel"; channelChanged then stores 0 for both the name and the volume key.
        channel->addItem(tr("None"), 0);
        for (DspParName* name : qAsConst(names))
            channel->addItem(name->text(), int(name->id()));
        // The item of the stored block itself: channels may share a name.
        const int stored = m_copy.value(QStringLiteral("controlName%1").arg(i), 0).toInt();
        // A stored block that no longer exists leaves "None" shown. Its id stays in the copy until
        // the row's channel is changed.
        if (stored != 0 && model && model->findPar(quint16(stored))) {
            // Wrapped to 16 bits, as for findPar: a stored 65537 looks for id 1.
            const int index = channel->findData(int(quint16(stored)));
            if (index >= 0)
                channel->setCurrentIndex(index);
        }
        // Connected after the stored choice is set, so loading does not write it back.
        connect(channel, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &MixerSetupDialog::channelChanged);
        ui->controlsLayout->addWidget(channel, i, 0);

        auto* option = new QComboBox(ui->scrollAreaWidgetContents_3);
        fitComboBox(option);
        option->setProperty("id", i);
        option->setFocusPolicy(Qt::NoFocus);
        option->addItems(options);
        // A missing option reads as the keyword "0" and is mapped back to a list index.
        option->setCurrentIndex(
            PresetSlots::optionIndex(m_copy.value(QStringLiteral("controlOpt%1").arg(i), QStringLiteral("0")).toString()));
        connect(option, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &MixerSetupDialog::optionChanged);
        ui->controlsLayout->addWidget(option, i, 1);
    }
}

// Stores the name block's id, used to reselect the row, and the id of the "Vol" volume that is a
// direct child of that block's parent. A parent without "Vol" stores volume 0.
void MixerSetupDialog::channelChanged(int)
{
    auto* box = qobject_cast<QComboBox*>(sender());
    if (!box)
        return;
    const int row = box->property("id").toInt();
    const int nameId = box->currentData().toInt();
    int volId = 0;
    DspParContainer* model = container();
    if (nameId != 0 && model) {
        DspPar* name = model->findPar(quint16(nameId));
        if (name && name->parent()) {
            auto* vol = name->parent()->findChild<DspParVolume*>(QStringLiteral("Vol"), Qt::FindDirectChildrenOnly);
            volId = vol ? vol->id() : 0;
        }
    }
    m_copy.setValue(QStringLiteral("controlName%1").arg(row), nameId);
    m_copy.setValue(QStringLiteral("controlId%1").arg(row), volId);
}

void MixerSetupDialog::optionChanged(int index)
{
    QObject* box = sender();
    if (!box)
        return;
    // The row comes from the "id" property set in reloadControls; the option is stored as a
    // keyword, not as its index.
    m_copy.setValue(QStringLiteral("controlOpt%1").arg(box->property("id").toInt()), PresetSlots::optionKeywords(index));
}

void MixerSetupDialog::startupPresetChanged(int)
{
    // "Last used preset" has no data, so an empty string is stored; fillStartupList reads that
    // back as item 0.
    m_copy.setValue(QStringLiteral("startPreset"), ui->startupComboBox->currentData().toString());
}

void MixerSetupDialog::mixerNameEdit()
{
    const QString name = VirtualInput::getText(this, tr("Machine name"), tr("Machine name:"), ui->mixerNameEdit->text());
    // An empty answer keeps the old name. The name reaches the copy only at updatePars.
    if (!name.isEmpty())
        ui->mixerNameEdit->setText(name);
}

void MixerSetupDialog::askPassword(const QString& key, const QString& text, bool keypad)
{
    // An empty answer changes nothing, so a password can only be removed through clearPassword.
    const QString answer = keypad ? VirtualInput::getPassword(this, tr("Password"), text)
                                  : VirtualInput::getSecretText(this, tr("Password"), text);
    if (!answer.isEmpty())
        m_copy.setValue(key, answer);
}

void MixerSetupDialog::clearPassword(const QString& key, const QString& question)
{
    // Only an explicit Yes clears it. An empty lcdBkPwd is what MachineBackup::mayProceed treats
    // as no password.
    if (Prompter::question(this, tr("Password"), question) == QMessageBox::Yes)
        m_copy.setValue(key, QString());
}

void MixerSetupDialog::passSave()
{
    // Typed on the full keyboard, masked like every password.
    askPassword(QStringLiteral("accessPwd"), tr("Type a new machine access password:"), false);
}

void MixerSetupDialog::passClear()
{
    clearPassword(QStringLiteral("accessPwd"), tr("This action will remove the access password from machine. Confirm?"));
}

void MixerSetupDialog::passLcdSaveSave()
{
    askPassword(QStringLiteral("lcdSavePwd"), tr("Type a new 'LCD Save' access password:"), true);
}

void MixerSetupDialog::passLcdSaveClear()
{
    clearPassword(QStringLiteral("lcdSavePwd"), tr("This action will remove the 'LCD Save' access password. Confirm?"));
}

void MixerSetupDialog::passLcdBkSave()
{
    askPassword(QStringLiteral("lcdBkPwd"), tr("Type a 'LCD Backup/Restore' access password:"), true);
}

void MixerSetupDialog::passLcdBkClear()
{
    clearPassword(QStringLiteral("lcdBkPwd"),
                  tr("This action will remove the 'LCD Backup/Restore' access password. Confirm?"));
}

void MixerSetupDialog::passRemSave()
{
    askPassword(QStringLiteral("instPwd"), tr("Type a 'Panelo' editor password:"), true);
}

// Every call sends the whole copy, including the passwords and control rows changed since the last
// commit.
void MixerSetupDialog::updatePars()
{
    // 1.
    m_copy.setValue(QStringLiteral("autoPower"), ui->autoPowerCheckBox->isChecked());
    m_copy.setValue(QStringLiteral("autoplayOnUsb"), ui->autoplayOnUsb->isChecked());
    m_copy.setValue(QStringLiteral("mixerName"), ui->mixerNameEdit->text());
    m_copy.setValue(QStringLiteral("rearLanPoe"), ui->rearLanPoe->isChecked());
    m_copy.setValue(QStringLiteral("disableAmpPower"), ui->ampPower->isChecked());
    // 2.
    if (m_settings)
        m_settings->setTable(m_copy.table());
    // 3.
    MachineContext* context = MachineContext::instance();
    // Offline, the caller's table has already been replaced; only the machine write is skipped.
    if (!context || !context->machineSocket()) {
        Prompter::information(this, tr("Offline Mode"),
                              tr("Configuration changed in offline mode! To keep it, use File->Save OFFLINE Configuration."));
        return;
    }
    // 4. The table keeps the new values whatever the outcome.
    if (!context->writeFile(QStringLiteral("presets.ini"), m_copy.toByteArray()))
        Prompter::information(this, tr("Save"), tr("Failed to save the file"));
}

void MixerSetupDialog::save()
{
    // Closes even when the write failed or the machine is offline; the caller's table holds the
    // changes either way.
    updatePars();
    accept();
}
