/*
 * Defines the four strip types; each constructor binds its widgets to blocks that it looks up by
 * path pattern and strip index. The microphone strip works in one of two ways. With a gain block
 * it offers line mode, which drops the channel from the automixer. Without one it opens
 * SenseDialog and shows the sense state on the gain button. Players bind a left/right pair, buses
 * and microphones carry the password-protected concealed equaliser, and microphones, buses and
 * outputs open the copy dialog with their own id ranges.
 */
#include "editor/strips.h"
#include "ui_busgroupbox.h"
#include "ui_micgroupbox.h"
#include "ui_outgroupbox.h"
#include "ui_plgroupbox.h"

#include "dsp/dspautomix.h"
#include "dsp/dspdynamics.h"
#include "dsp/dspfilter.h"
#include "dsp/dsplevel.h"
#include "editor/editorsupport.h"
#include "editor/sensedialog.h"
#include "link/connectiondata.h"
#include "link/machinecontext.h"
#include "panel/prompter.h"

namespace {
// The channels of a whole family copy among each other.
constexpr int AnyId = 0, LastId = 65535;
}

// ---------------------------------------------------------------------------------------
// Microphone

MicGroupBox::MicGroupBox(int index, QWidget* parent) : StripBox(index, parent), ui(new Ui::MicGroupBox)
{
    ui->setupUi(this);
    // The group is looked up without a log; runCopyDialog logs later if it is missing.
    setGroup(QStringLiteral("In/Mic%1"));
    bindName(QStringLiteral("In/Mic%1/Name"), index, ui->chLabel);

    // Looked up without logging, because its absence is an expected case that switches the strip
    // to auto-sense.
    auto* gain = editorBlock<DspParGain>(QStringLiteral("In/Mic%1/Gain"), index, false);
    if (gain) {
        gain->attachButton(ui->gainButton);
        ui->attnButton->hide();
        connect(ui->gainButton, &ValueButton::defActivated, this, &MicGroupBox::lineMode);
    } else {
        // Without gain, the gain button opens the sense dialog instead, and the attenuator button
        // toggles its label between MIC and LINE.
        ui->gainButton->setText(tr("AS"));
        connect(ui->gainButton, &QAbstractButton::clicked, this, &MicGroupBox::openSenseDialog);
        connect(ui->attnButton, &QAbstractButton::toggled, this, &MicGroupBox::changeMicLineText);
    }

    if (auto* vol = editorBlock<DspParVolume>(QStringLiteral("In/Mic%1/Vol"), index))
        vol->attachControls(ui->volumeSlider, ui->volumeSpinBox, ui->muteButton, nullptr, gain ? nullptr : ui->attnButton);
    bindPeq(QStringLiteral("In/Mic%1/Peq"), index, ui->peqButton);
    // The concealed equaliser is found by a name pattern filled with index + 1, without a log, and
    // may be null.
    setupHiddenFilter(ui->peqButton, editorBlock<DspParPeq>(QStringLiteral("M%1HiddenPeq"), index + 1, false));
    connect(ui->peqButton, &SpectrumButton::shiftClicked, this, &MicGroupBox::openHiddenFilter);
    if (auto* lim = editorBlock<DspParLimiter>(QStringLiteral("In/Mic%1/Lim"), index))
        lim->attachStatusButton(ui->limButton);
    if (auto* deess = editorBlock<DspParDeesser>(QStringLiteral("In/Mic%1/Deess"), index))
        deess->attachStatusButton(ui->deessButton);
    bindMatrix(QStringLiteral("In/Mic%1/BusMatrix"), index, ui->busButton, ui->bus1Button, ui->bus2Button);
    // One automixer serves all microphones; this strip attaches only its own channel's status
    // button.
    if (auto* automix = editorBlock<DspParAutomix>(QStringLiteral("Automix"))) {
        automix->attachStatusButton(index, ui->automixButton);
        connect(ui->automixButton, &QAbstractButton::clicked, this, &MicGroupBox::openAutomix);
    }
    bindLevel(QStringLiteral("In/Mic%1/Level"), index, ui->levelBar);
    // Each initial call brings the gain button in line with the current value before any change
    // signal arrives.
    if (auto* threshold = editorBlock<DspParVolume>(QStringLiteral("In/Mic%1/SenseThreshold"), index)) {
        connect(threshold, &DspParVolume::volumeChanged, this, &MicGroupBox::senseThresholdUpdate);
        senseThresholdUpdate(threshold->volume());
    }
    if (auto* status = editorBlock<DspParReadback>(QStringLiteral("In/Mic%1/SenseStatus"), index)) {
        connect(status, &DspParReadback::volumeFullChanged, this, &MicGroupBox::senseStatusUpdate);
        senseStatusUpdate(status->fullValue());
    }
    connect(ui->copyButton, &QAbstractButton::clicked, this, &MicGroupBox::openCopyDialog);
}

MicGroupBox::~MicGroupBox()
{
    delete ui;
}

void MicGroupBox::openCopyDialog()
{
    // Microphone channels copy only among ids CopyMinId to CopyMaxId.
    runCopyDialog("no dspParMicGroup", CopyMinId, CopyMaxId);
}

void MicGroupBox::openHiddenFilter()
{
    runHiddenFilter(ui->peqButton);
}

void MicGroupBox::changeMicLineText(bool on)
{
    // Uses the sending button, so the label follows whichever button is connected, here the
    // attenuator.
    if (auto* button = qobject_cast<QAbstractButton*>(sender()))
        button->setText(on ? tr("LINE") : tr("MIC"));
}

void MicGroupBox::senseThresholdUpdate(double threshold)
{
    // The background mark is in use only while auto-sense is on (a threshold below 0 dB).
    ui->gainButton->backgroundChangeEnable(threshold < 0.0);
}

void MicGroupBox::senseStatusUpdate(double level)
{
    // There are two states: a level of 0 or above gives 1 and anything below gives 0, so -3 gives
    // 0. m_senseState starts at -1, so the first update reaches the button and later ones only on
    // a change.
    const int state = level >= 0.0 ? 1 : 0;
    if (state == m_senseState)
        return;
    m_senseState = state;
    ui->gainButton->backgroundChange(state);
}

void MicGroupBox::openSenseDialog()
{
    MachineContext* ctx = MachineContext::instance();
    const ConnectionData* mixer = ctx ? ctx->machineDescriptor() : nullptr;
    // Only the low 16 bits of extra are compared; without a descriptor the dialog still opens.
    if (mixer && quint16(mixer->extra) <= LastWithoutSense) {
        Prompter::critical(this, tr("Sense"), tr("Feature is not supported in this model!"));
        return;
    }
    // Parented to the editor so that it shares its look and goes with it.
    auto* dialog = new SenseDialog(m_group, false, window());
    dialog->setWindowTitle(tr("Sense - ") + ui->chLabel->caption());
    // Modal but not blocking: show() returns at once and the dialog remains a child of the editor
    // window.
    dialog->setModal(true);
    dialog->show();
}

void MicGroupBox::lineMode(bool line)
{
    // A microphone working as a line input takes no part in the automixer.
    ui->automixButton->setEnabled(!line);
    // Only a switch to line mode deactivates the channel; switching back re-enables the button but
    // leaves the channel inactive.
    auto* automix = editorBlock<DspParAutomix>(QStringLiteral("Automix"), -1, false);
    if (automix && line)
        automix->activeChange(m_index, false);
}

void MicGroupBox::openAutomix()
{
    if (auto* automix = editorBlock<DspParAutomix>(QStringLiteral("Automix"), -1, false))
        automix->openAutomixDialog();
}

// ---------------------------------------------------------------------------------------
// Player: a stereo pair, channels index and index + 1

PlGroupBox::PlGroupBox(int index, QWidget* parent) : StripBox(index, parent), ui(new Ui::PlGroupBox)
{
    ui->setupUi(this);
    setGroup(QStringLiteral("In/Player%1"));
    // The strip shows two channels: the left one gets the spin box and the level bar, while the
    // right one gets its own slider and mute.
    const int left = index, right = index + 1;
    bindName(QStringLiteral("In/Player%1/Name"), left, ui->chLabel);
    bindName(QStringLiteral("In/Player%1/Name"), right, ui->chLabel2);
    const QString vol = QStringLiteral("In/Player%1/Vol");
    if (auto* l = editorBlock<DspParVolume>(vol, left))
        l->attachControls(ui->volumeSliderL, ui->volumeSpinBox, ui->muteButton, nullptr, nullptr);
    if (auto* r = editorBlock<DspParVolume>(vol, right))
        r->attachControls(ui->volumeSliderR, nullptr, ui->muteButton1, nullptr, nullptr);
    bindPeq(QStringLiteral("In/Player%1/Peq"), left, ui->peqButtonL);
    bindPeq(QStringLiteral("In/Player%1/Peq"), right, ui->peqButtonR);
    const QString matrix = QStringLiteral("In/Player%1/BusMatrix");
    bindMatrix(matrix, left, ui->busButtonL, ui->bus1ButtonL, ui->bus2ButtonL);
    bindMatrix(matrix, right, ui->busButtonR, ui->bus1ButtonR, ui->bus2ButtonR);
    // The pair has no room for direct buttons.
    for (QWidget* w : {ui->bus1ButtonL, ui->bus2ButtonL, ui->bus1ButtonR, ui->bus2ButtonR})
        w->hide();
    bindLevel(QStringLiteral("In/Player%1/Level"), left, ui->levelBar);

    // The media screens belong to the main window; without them the buttons are off.
    MachineContext* ctx = MachineContext::instance();
    // Enabled once, from whether the screens exist when the strip is built.
    ui->playerButton->setEnabled(ctx && ctx->hasScreen(QStringLiteral("playerButton")));
    ui->recordButton->setEnabled(ctx && ctx->hasScreen(QStringLiteral("recorderButton")));
    // The lambdas fetch the context again at click time and call the slot by name on the screen
    // host; the result of invokeMethod is not checked.
    connect(ui->playerButton, &QAbstractButton::clicked, this, [] {
        if (MachineContext* ctx = MachineContext::instance())
            QMetaObject::invokeMethod(ctx->screenHost(), "playerOpen");
    });
    connect(ui->recordButton, &QAbstractButton::clicked, this, [] {
        if (MachineContext* ctx = MachineContext::instance())
            QMetaObject::invokeMethod(ctx->screenHost(), "recordOpen");
    });
}

PlGroupBox::~PlGroupBox()
{
    delete ui;
}

// ---------------------------------------------------------------------------------------
// Bus

BusGroupBox::BusGroupBox(int index, QWidget* parent) : StripBox(index, parent), ui(new Ui::BusGroupBox)
{
    ui->setupUi(this);
    setGroup(QStringLiteral("Bus/Bus%1"));
    bindName(QStringLiteral("Bus/Bus%1/Name"), index, ui->chLabel);
    if (auto* vol = editorBlock<DspParVolume>(QStringLiteral("Bus/Bus%1/Vol"), index))
        vol->attachControls(ui->volumeSlider, ui->volumeSpinBox, ui->muteButton, nullptr, nullptr);
    bindPeq(QStringLiteral("Bus/Bus%1/Peq"), index, ui->peqButton);
    // Unlike the microphone, the bus finds its concealed equaliser under its own path with the
    // plain index.
    setupHiddenFilter(ui->peqButton, editorBlock<DspParPeq>(QStringLiteral("Bus/Bus%1/HiddenPeq"), index, false));
    connect(ui->peqButton, &SpectrumButton::shiftClicked, this, &BusGroupBox::openHiddenFilter);
    if (auto* shift = editorBlock<DspParFrshift>(QStringLiteral("Bus/Bus%1/Shift"), index))
        shift->attachStatusButton(ui->frshiftButton);
    bindMatrix(QStringLiteral("Bus/Bus%1/OutMatrix"), index, ui->outButton, ui->out1Button, ui->out2Button);
    bindLevel(QStringLiteral("Bus/Bus%1/Level"), index, ui->levelBar);
    connect(ui->copyButton, &QAbstractButton::clicked, this, &BusGroupBox::openCopyDialog);
}

BusGroupBox::~BusGroupBox()
{
    delete ui;
}

void BusGroupBox::openCopyDialog()
{
    // Buses copy among any ids from 0 to 65535.
    runCopyDialog("no dspPar", AnyId, LastId);
}

void BusGroupBox::openHiddenFilter()
{
    runHiddenFilter(ui->peqButton);
}

// ---------------------------------------------------------------------------------------
// Output

OutGroupBox::OutGroupBox(int index, QWidget* parent) : StripBox(index, parent), ui(new Ui::OutGroupBox)
{
    ui->setupUi(this);
    setGroup(QStringLiteral("Out/Out%1"));
    bindName(QStringLiteral("Out/Out%1/Name"), index, ui->chLabel);
    if (auto* vol = editorBlock<DspParVolume>(QStringLiteral("Out/Out%1/Vol"), index))
        vol->attachControls(ui->volumeSlider, ui->volumeSpinBox, ui->muteButton, ui->phaseButton, nullptr);
    bindPeq(QStringLiteral("Out/Out%1/Peq"), index, ui->peqButton);
    if (auto* lim = editorBlock<DspParLimiter>(QStringLiteral("Out/Out%1/Lim"), index))
        lim->attachStatusButton(ui->limButton);
    if (auto* delay = editorBlock<DspParDelay>(QStringLiteral("Out/Out%1/Delay"), index))
        delay->attachStatusButton(ui->delayButton);
    bindLevel(QStringLiteral("Out/Out%1/Level"), index, ui->levelBar);
    connect(ui->copyButton, &QAbstractButton::clicked, this, &OutGroupBox::openCopyDialog);
}

OutGroupBox::~OutGroupBox()
{
    delete ui;
}

void OutGroupBox::openCopyDialog()
{
    // Same full id range as buses.
    runCopyDialog("no dspPar", AnyId, LastId);
}
