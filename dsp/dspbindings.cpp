// The widget binding operations of every block: they configure the editor's controls
// (ranges, decimals, texts) and connect them both ways to the block.

#include "dsp/dspautomix.h"
#include "dsp/dspdynamics.h"
#include "dsp/dspfilter.h"
#include "dsp/dsplevel.h"
#include "widgets/doubleslider.h"
#include "widgets/dynamicsdiagram.h"
#include "widgets/freqresponsediagram.h"
#include "widgets/matrixbutton.h"
#include "widgets/signalfilter.h"
#include "widgets/spectrumbutton.h"
#include "widgets/statusbutton.h"
#include "widgets/valuebutton.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QAbstractSlider>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Sets the "cls" property that the style sheets select on. Resetting the widget's own style sheet
// makes Qt re-polish it, so rules keyed on the new property value apply at once.
void setCls(QWidget* w, const QVariant& cls)
{
    w->setProperty("cls", cls);
    w->setStyleSheet(QString());
}

// One list shared by all enable and mode buttons, built on first use.
const QStringList& greenButmw()
{
    static const QStringList cls{QStringLiteral("green"), QStringLiteral("butmw")};
    return cls;
}

using DoubleSetter = void (DoubleSlider::*)(double);
// Picks the double overload of DoubleSlider::setValue so that it can be passed to connect.
constexpr DoubleSetter sliderSetValue = &DoubleSlider::setValue;
// Same for QDoubleSpinBox::valueChanged, which needs qOverload to select its double signal.
const auto boxValueChanged = qOverload<double>(&QDoubleSpinBox::valueChanged);

// Slider and box bounds, the number of decimals shown, and whether the slider scale is
// logarithmic. setupBox never reads log.
struct Range {
    double min, max;
    int decimals;
    bool log;
};

// Decimals and range go in before the value, so the value is fitted to the new settings rather
// than the old ones.
void setupSlider(DoubleSlider* slider, const Range& r, double value)
{
    slider->setDecimals(r.decimals);
    slider->setRange(r.min, r.max, r.log);
    slider->setValue(value);
}

void setupBox(QDoubleSpinBox* box, const Range& r, double value, const QString& prefix, const QString& suffix)
{
    // With keyboard tracking off, valueChanged fires only on Enter or focus loss, so partly typed
    // numbers never reach the block. The value is set last because QDoubleSpinBox rounds and
    // clamps it to the settings in force at that moment.
    box->setKeyboardTracking(false);
    box->setPrefix(prefix);
    box->setSuffix(suffix);
    box->setDecimals(r.decimals);
    box->setRange(r.min, r.max);
    box->setValue(value);
}

// One value shown on a slider and a spin box, both driving the block and following it.
template <class P>
void bindPair(P* par, DoubleSlider* slider, QDoubleSpinBox* box, const Range& r, double value, const QString& prefix,
              const QString& suffix, void (P::*change)(double), void (P::*changed)(double), int boxDecimals = -1)
{
    if (slider) {
        setupSlider(slider, r, value);
        QObject::connect(slider, &DoubleSlider::valueChanged, par, change);
        QObject::connect(par, changed, slider, sliderSetValue);
    }
    if (box) {
        // The box may show fewer decimals than the slider. The de-esser frequency, for example,
        // passes 0 for the box against 2 on the slider, so 1234.56 Hz shows as 1235 Hz.
        Range br = r;
        if (boxDecimals >= 0)
            br.decimals = boxDecimals;
        setupBox(box, br, value, prefix, suffix);
        QObject::connect(box, boxValueChanged, par, change);
        QObject::connect(par, changed, box, &QDoubleSpinBox::setValue);
    }
}

// A checkable button that drives a bool of the block and follows it.
template <class P>
void bindToggle(P* par, QAbstractButton* button, bool checked, void (P::*change)(bool), void (P::*changed)(bool))
{
    if (!button)
        return;
    // Made checkable first, because setChecked has no effect on a button that is not checkable.
    button->setCheckable(true);
    button->setChecked(checked);
    // toggled fires for setChecked as well as for clicks, so a state the block pushes back comes
    // in again as a change. QAbstractButton::setChecked emits nothing when the state is unchanged,
    // which ends that round trip.
    QObject::connect(button, &QAbstractButton::toggled, par, change);
    QObject::connect(par, changed, button, &QAbstractButton::setChecked);
}

// A checkable button switching the block on and off, styled as every enable button.
template <class P>
void bindEnable(P* par, QAbstractButton* button, bool checked, void (P::*change)(bool), void (P::*changed)(bool))
{
    if (!button)
        return;
    // The style class is applied before binding, and the binding itself is the same as bindToggle.
    setCls(button, greenButmw());
    bindToggle(par, button, checked, change, changed);
}

// A status button: shows whether the block is on and opens its dialog when clicked.
template <class P>
void bindStatus(P* par, StatusButton* button, bool enabled, void (P::*open)(), void (P::*changed)(bool))
{
    if (!button)
        return;
    // The button is left non-checkable: it only mirrors the enable flag, and a click opens the
    // dialog.
    button->enableChange(enabled);
    QObject::connect(button, &QAbstractButton::clicked, par, open);
    QObject::connect(par, changed, button, &StatusButton::enableChange);
}

// Unit suffixes are translated in the "DspPar" context and begin with a space so they stand apart
// from the number.
QString ms() { return QCoreApplication::translate("DspPar", " ms"); }
QString dB() { return QCoreApplication::translate("DspPar", " dB"); }
QString hz() { return QCoreApplication::translate("DspPar", " Hz"); }

// Attack and release share 1..500 ms in whole milliseconds. The threshold default is -48..6 dB in
// steps of 0.1 dB.
const Range timeRange{1, 500, 0, false};
const Range thresholdRange{-48, 6, 1, false};

}  // namespace

// ---------------------------------------------------------------------------------------
// Level blocks

void DspParVolume::attachMute(QAbstractButton* mute)
{
    bindToggle(this, mute, m_mute, &DspParVolume::muteChange, &DspParVolume::muteChanged);
}

void DspParVolume::attachControls(DoubleSlider* slider, QDoubleSpinBox* box, QAbstractButton* mute,
                                  QAbstractButton* invert, QAbstractButton* attn)
{
    // The absolute volume range is -120..20 dB with one decimal.
    const Range r{-120, 20, 1, false};
    if (box) {
        // The box only displays the level (read-only, no arrows), so the slider is the one way to
        // change it.
        box->setReadOnly(true);
        box->setButtonSymbols(QAbstractSpinBox::NoButtons);
        box->setSingleStep(0.1);
    }
    bindPair(this, slider, box, r, m_volume, QString(), tr(" dB"), &DspParVolume::volumeChange,
             &DspParVolume::volumeChanged);
    attachMute(mute);
    bindToggle(this, invert, m_invert, &DspParVolume::invertChange, &DspParVolume::invertChanged);
    if (attn) {
        bindToggle(this, attn, m_attn, &DspParVolume::attnChange, &DspParVolume::attnChanged);
        setCls(attn, QStringLiteral("grnylw"));
    }
}

void DspParVolume::attachRelativeControls(DoubleSlider* slider, QDoubleSpinBox* box, QAbstractButton* mute,
                                          double range)
{
    // The range is stored and the reference clamped before any control is set up, because the
    // relative value shown below is computed from them.
    m_range = range;
    clampReference();
    if (box) {
        box->setReadOnly(true);
        box->setButtonSymbols(QAbstractSpinBox::NoButtons);
        box->setSingleStep(0.5);
    }
    // With a nonzero range the controls show the offset from the reference and edits go through
    // the delta slot. For example, range 10, reference -20 and volume -15 show +5 on a -10..10
    // scale. A zero range falls back to absolute -120..20 dB.
    if (range != 0) {
        const Range r{-range, range, 1, false};
        bindPair(this, slider, box, r, m_volume - m_reference, QString(), tr(" dB"), &DspParVolume::volumeChangeDelta,
                 &DspParVolume::volumeChangedDelta);
    } else {
        const Range r{-120, 20, 1, false};
        bindPair(this, slider, box, r, m_volume, QString(), tr(" dB"), &DspParVolume::volumeChange,
                 &DspParVolume::volumeChanged);
    }
    attachMute(mute);
}

void DspParVolume::attachAttnButton(QAbstractButton* button)
{
    if (!button)
        return;
    // Changes go through attnChange2 while the button follows the same attnChanged signal as the
    // one in attachControls, so both buttons stay in step.
    bindToggle(this, button, m_attn, &DspParVolume::attnChange2, &DspParVolume::attnChanged);
    setCls(button, QStringLiteral("green"));
}

void DspParGain::attachButton(ValueButton* button)
{
    if (!button)
        return;
    // The button is filled with the current gain and phantom state, with phantom shown as its
    // border, before the connections keep it up to date.
    button->setPrefix(tr("G "));
    button->setSuffix(tr("    AS"));
    button->setDefaultText(tr("LINE"));
    button->valueChange(gainDb());
    button->borderChange(m_phantom);
    connect(button, &QAbstractButton::clicked, this, &DspParGain::openGainDialog);
    connect(this, &DspParGain::gainDbChanged, button, &ValueButton::valueChange);
    connect(this, &DspParGain::ppChanged, button, &ValueButton::borderChange);
}

void DspParGain::attachControls(QAbstractSlider* slider, QDoubleSpinBox* box, QAbstractButton* phantom)
{
    if (slider) {
        // The slider moves over step indices, not dB: 0 to steps-1, clamped at 0 so an empty step
        // table still gives a valid range. The box shows the matching dB value.
        slider->setRange(0, qMax(0, m_steps.size() - 1));
        slider->setValue(m_index);
        connect(slider, &QAbstractSlider::valueChanged, this, &DspParGain::gainChange);
        connect(this, &DspParGain::gainChanged, slider, &QAbstractSlider::setValue);
    }
    if (box) {
        box->setSuffix(tr(" dB"));
        box->setDecimals(1);
        box->setRange(-120, 120);
        box->setValue(gainDb());
        // The box is display only: it is disabled and has no connection back to the block, only
        // gainDbChanged driving it.
        box->setEnabled(false);
        box->setButtonSymbols(QAbstractSpinBox::NoButtons);
        connect(this, &DspParGain::gainDbChanged, box, &QDoubleSpinBox::setValue);
    }
    if (phantom) {
        setCls(phantom, QStringLiteral("green"));
        bindToggle(this, phantom, m_phantom, &DspParGain::ppChange, &DspParGain::ppChanged);
    }
}

void DspParName::attachLabel(QLabel* label)
{
    if (!label)
        return;
    label->setText(m_text);
    connect(this, &DspParName::nameChanged, label, &QLabel::setText);
}

void DspParName::attachButton(QPushButton* button)
{
    if (!button)
        return;
    button->setFlat(true);
    if (auto* matrix = qobject_cast<MatrixButton*>(button)) {
        // Its caption is its own; the inherited text would not be drawn.
        matrix->fitText = true;
        matrix->setText(m_text);
        connect(this, &DspParName::nameChanged, matrix, &MatrixButton::setText);
    } else {
        button->setText(m_text);
        connect(this, &DspParName::nameChanged, button, &QAbstractButton::setText);
    }
    connect(button, &QAbstractButton::clicked, this, &DspParName::openNameDialog);
}

// Nothing is done without a bar.
void DspParReadback::attachBar(QProgressBar* bar)
{
    if (!bar)
        return;
    // The -400..0 range takes m_value10 and volumeChanged10 values directly, with no scaling.
    bar->setRange(-400, 0);
    bar->setValue(m_value10);
    connect(this, &DspParReadback::volumeChanged10, bar, &QProgressBar::setValue);
}

// ---------------------------------------------------------------------------------------
// Dynamics

void DspParDynamics::attachTimeControls(DoubleSlider* attack, QDoubleSpinBox* attackBox, DoubleSlider* release,
                                        QDoubleSpinBox* releaseBox, DoubleSlider* hold, QDoubleSpinBox* holdBox,
                                        DoubleSlider* threshold, QDoubleSpinBox* thresholdBox, double holdMax,
                                        double thresholdMin, double thresholdMax)
{
    using P = DspParDynamics;
    // Attack and release always use timeRange. The hold maximum and threshold bounds differ per
    // block, so callers pass them in.
    bindPair(this, attack, attackBox, timeRange, this->attack(), QString(), ms(), &P::attackChange, &P::attackChanged);
    bindPair(this, release, releaseBox, timeRange, this->release(), QString(), ms(), &P::releaseChange,
             &P::releaseChanged);
    bindPair(this, hold, holdBox, Range{1, holdMax, 0, false}, this->hold(), QString(), ms(), &P::holdChange,
             &P::holdChanged);
    bindPair(this, threshold, thresholdBox, Range{thresholdMin, thresholdMax, 1, false}, this->threshold(), QString(),
             dB(), &P::thresholdChange, &P::thresholdChanged);
}

void DspParSwitchedDynamics::attachStatusButton(StatusButton* button)
{
    bindStatus(this, button, m_enable, &DspParSwitchedDynamics::openOwnDialog, &DspParSwitchedDynamics::enableChanged);
}

void DspParSwitchedDynamics::attachEnableButton(QAbstractButton* button)
{
    bindEnable(this, button, m_enable, &DspParSwitchedDynamics::enableChange, &DspParSwitchedDynamics::enableChanged);
}

void DspParSwitchedDynamics::attachControls(DoubleSlider* attack, QDoubleSpinBox* attackBox, DoubleSlider* release,
                                            QDoubleSpinBox* releaseBox, DoubleSlider* hold, QDoubleSpinBox* holdBox,
                                            DoubleSlider* threshold, QDoubleSpinBox* thresholdBox)
{
    // Switched dynamics use hold up to 500 ms and a threshold of -48..6 dB.
    attachTimeControls(attack, attackBox, release, releaseBox, hold, holdBox, threshold, thresholdBox, 500, -48, 6);
}

// The diagram follows the block's enable flag and threshold and its channel's input level.
static void bindDiagram(DspParSwitchedDynamics* par, DynamicsDiagram* diagram, double ratio)
{
    // The current state is pushed before the connections are made, so the diagram is right before
    // the first change arrives.
    diagram->enableChange(par->enable());
    diagram->thresholdChange(par->threshold());
    diagram->ratioChange(ratio);
    QObject::connect(par, &DspParSwitchedDynamics::enableChanged, diagram, &DynamicsDiagram::enableChange);
    QObject::connect(par, &DspParDynamics::thresholdChanged, diagram, &DynamicsDiagram::thresholdChange);
    // The input level comes from the sibling block named "Level". If there is none, the diagram's
    // level input is left unconnected.
    if (auto* level = par->sibling<DspParReadback>(QStringLiteral("Level")))
        QObject::connect(level, &DspParReadback::volumeFullChanged, diagram, &DynamicsDiagram::volumeChange);
}

void DspParLimiter::attachDiagram(DynamicsDiagram* diagram)
{
    if (!diagram)
        return;
    // The limiter draws with ratio 0. After that, the Vol sibling's volume, if present, is copied
    // once, and later volume changes are not connected.
    bindDiagram(this, diagram, 0);
    // No block reports the limiter's gain reduction, so the reduction input stays at 0.
    if (auto* vol = sibling<DspParVolume>(QStringLiteral("Vol")))
        diagram->volumeChange(vol->volume());
}

void DspParDeesser::attachControls(DoubleSlider* freq, QDoubleSpinBox* freqBox, DoubleSlider* qf, QDoubleSpinBox* qfBox)
{
    using P = DspParDeesser;
    // Frequency runs 20 Hz to 20 kHz on a log scale, shown in whole hertz in the box. Q runs
    // 0.1..10, also logarithmic, with a "Q " prefix.
    bindPair(this, freq, freqBox, Range{20, 20000, 2, true}, m_freq, QString(), hz(), &P::freqChange, &P::freqChanged, 0);
    bindPair(this, qf, qfBox, Range{0.1, 10, 1, true}, m_qf, tr("Q "), QString(), &P::qfChange, &P::qfChanged);
}

void DspParDeesser::attachControls(DoubleSlider* ratio, QDoubleSpinBox* ratioBox)
{
    // The ratio runs 1..10 with no unit text.
    bindPair(this, ratio, ratioBox, Range{1, 10, 1, false}, m_ratio, QString(), QString(), &DspParDeesser::ratioChange,
             &DspParDeesser::ratioChanged);
}

void DspParDeesser::attachControls(DoubleSlider* freq, QDoubleSpinBox* freqBox, DoubleSlider* qf, QDoubleSpinBox* qfBox,
                                   DoubleSlider* ratio, QDoubleSpinBox* ratioBox)
{
    // The combined overload simply binds the frequency and Q pair and then the ratio pair.
    attachControls(freq, freqBox, qf, qfBox);
    attachControls(ratio, ratioBox);
}

void DspParDeesser::attachDiagram(DynamicsDiagram* diagram)
{
    if (!diagram)
        return;
    bindDiagram(this, diagram, m_ratio);
    // Unlike the limiter's fixed 0, the de-esser's ratio can change, so ratioChanged is also wired
    // to the diagram.
    connect(this, &DspParDeesser::ratioChanged, diagram, &DynamicsDiagram::ratioChange);
}

void DspParDucker::attachStatusButton(int channel, StatusButton* button)
{
    if (!button)
        return;
    // The lamp starts on only when the ducker's mode is nonzero and the channel has a role.
    button->enableChange(m_mode != 0 && role(channel) != None);
    connect(button, &QAbstractButton::clicked, this, &DspParDucker::openDuckDialog);
    // activeEnChanged carries (channel, bool) while enableChange takes one bool. The filter is
    // given the channel so the button follows that channel's value.
    new SignalFilterBool(this, SIGNAL(activeEnChanged(int,bool)), channel, button, SLOT(enableChange(bool)));
}

void DspParDucker::attachModeButtons(QAbstractButton* fixed, QAbstractButton* noise)
{
    if (fixed) {
        setCls(fixed, greenButmw());
        // Mode 1 checks the fixed button and mode 2 the noise button. Mode 0 leaves both
        // unchecked.
        bindToggle(this, fixed, m_mode == 1, &DspParDucker::enableFixedChange, &DspParDucker::enableFixedChanged);
    }
    if (noise) {
        setCls(noise, greenButmw());
        bindToggle(this, noise, m_mode == 2, &DspParDucker::enableNoiseChange, &DspParDucker::enableNoiseChanged);
    }
}

void DspParDucker::attachChannelButtons(int channel, QAbstractButton* master, QAbstractButton* slave)
{
    struct Side {
        QAbstractButton* button;
        int role;
        void (DspParDucker::*change)(bool);
        const char* signal;
    };
    // Master and slave buttons get the same setup. Each one starts checked only when role(channel)
    // equals its side's role.
    const Side sides[] = {{master, Master, &DspParDucker::masterChange, SIGNAL(masterChanged(int,bool))},
                          {slave, Slave, &DspParDucker::slaveChange, SIGNAL(slaveChanged(int,bool))}};
    for (const Side& side : sides) {
        if (!side.button)
            continue;
        // The one-argument change slots receive no channel, so the button carries it in its "ch"
        // property.
        side.button->setProperty("ch", channel);
        setCls(side.button, QStringLiteral("green"));
        side.button->setCheckable(true);
        side.button->setChecked(role(channel) == side.role);
        connect(side.button, &QAbstractButton::toggled, this, side.change);
        new SignalFilterBool(this, side.signal, channel, side.button, SLOT(setChecked(bool)));
    }
}

void DspParDucker::attachControls(DoubleSlider* attack, QDoubleSpinBox* attackBox, DoubleSlider* release,
                                  QDoubleSpinBox* releaseBox, DoubleSlider* hold, QDoubleSpinBox* holdBox,
                                  DoubleSlider* threshold, QDoubleSpinBox* thresholdBox, DoubleSlider* noise,
                                  QDoubleSpinBox* noiseBox, DoubleSlider* depth, QDoubleSpinBox* depthBox)
{
    using P = DspParDucker;
    // The ducker uses hold up to 2000 ms and a threshold of -60..0 dB, followed by noise at 0..60
    // dB and depth at -120..0 dB.
    attachTimeControls(attack, attackBox, release, releaseBox, hold, holdBox, threshold, thresholdBox, 2000, -60, 0);
    bindPair(this, noise, noiseBox, Range{0, 60, 1, false}, m_noise, QString(), dB(), &P::noiseChange, &P::noiseChanged);
    bindPair(this, depth, depthBox, Range{-120, 0, 1, false}, m_depth, QString(), dB(), &P::depthChange, &P::depthChanged);
}

void DspParDucker::attachDiagram(DynamicsDiagram* diagram)
{
    if (!diagram)
        return;
    // The ducker is shown as enabled whenever its mode is nonzero, draws with ratio 0, and takes
    // its input level from the "DuckLevel" sibling.
    diagram->enableChange(m_mode != 0);
    diagram->thresholdChange(threshold());
    diagram->ratioChange(0);
    connect(this, &DspParDucker::enableChanged, diagram, &DynamicsDiagram::enableChange);
    connect(this, &DspParDucker::thresholdChanged, diagram, &DynamicsDiagram::thresholdChange);
    if (auto* level = sibling<DspParReadback>(QStringLiteral("DuckLevel")))
        connect(level, &DspParReadback::volumeFullChanged, diagram, &DynamicsDiagram::volumeChange);
}

// ---------------------------------------------------------------------------------------
// Automixer

void DspParAutomix::attachControls(DoubleSlider* attack, QDoubleSpinBox* attackBox, DoubleSlider* release,
                                   QDoubleSpinBox* releaseBox, DoubleSlider* hold, QDoubleSpinBox* holdBox,
                                   DoubleSlider* threshold, QDoubleSpinBox* thresholdBox)
{
    // The automixer uses hold up to 2000 ms and a threshold of 0..40 dB.
    attachTimeControls(attack, attackBox, release, releaseBox, hold, holdBox, threshold, thresholdBox, 2000, 0, 40);
}

void DspParAutomix::attachControls(DoubleSlider* depth, QDoubleSpinBox* depthBox, DoubleSlider* noma,
                                   QDoubleSpinBox* nomaBox, QAbstractSlider* maxOpen, QSpinBox* maxOpenBox,
                                   QAbstractButton* enableNoma, QAbstractButton* lastOn)
{
    using P = DspParAutomix;
    bindPair(this, depth, depthBox, Range{-120, 0, 1, false}, m_depth, QString(), dB(), &P::depthChange, &P::depthChanged);
    bindPair(this, noma, nomaBox, Range{-3, 0, 1, false}, m_noma, QString(), dB(), &P::nomaChange, &P::nomaChanged);
    // The bound is the channel count, with a minimum of 1 so a block without channels still gets a
    // valid 1..1 range; 8 channels, for example, give 1..8. It is read only once here, so a later
    // setChannelCount does not widen these widgets.
    const int top = qMax(1, channelCount());
    if (maxOpen) {
        maxOpen->setRange(1, top);
        maxOpen->setValue(m_maxOpen);
        connect(maxOpen, &QAbstractSlider::valueChanged, this, &P::maxOpenChange);
        connect(this, &P::maxOpenChanged, maxOpen, &QAbstractSlider::setValue);
    }
    if (maxOpenBox) {
        // As in setupBox, values reach the block only on Enter or focus loss.
        maxOpenBox->setKeyboardTracking(false);
        maxOpenBox->setRange(1, top);
        maxOpenBox->setValue(m_maxOpen);
        connect(maxOpenBox, qOverload<int>(&QSpinBox::valueChanged), this, &P::maxOpenChange);
        connect(this, &P::maxOpenChanged, maxOpenBox, &QSpinBox::setValue);
    }
    bindToggle(this, enableNoma, m_enableNoma, &P::enableNomaChange, &P::enableNomaChanged);
    bindToggle(this, lastOn, m_lastOn, &P::lastOnChange, &P::lastOnChanged);
}

void DspParAutomix::attachEnableButton(QAbstractButton* button)
{
    bindEnable(this, button, m_enable, &DspParAutomix::enableChange, &DspParAutomix::enableChanged);
}

void DspParAutomix::attachStatusButton(int channel, StatusButton* button)
{
    if (!button)
        return;
    // The lamp starts on only when the automixer is enabled and the channel is active. After that
    // it follows this channel's activeEnChanged.
    button->enableChange(m_enable && active(channel));
    new SignalFilterBool(this, SIGNAL(activeEnChanged(int,bool)), channel, button, SLOT(enableChange(bool)));
}

void DspParAutomix::attachChannelButtons(int channel, QAbstractButton* activeButton, QAbstractButton* sourceButton)
{
    if (activeButton) {
        // The channel is stored in "ch" because the bool-only overloads of activeChange and
        // sourceChange are the ones connected.
        activeButton->setProperty("ch", channel);
        setCls(activeButton, QStringLiteral("green"));
        activeButton->setCheckable(true);
        activeButton->setChecked(active(channel));
        // qOverload picks the (bool) overload of activeChange out of the (bool) and (int, bool)
        // pair.
        connect(activeButton, &QAbstractButton::toggled, this, qOverload<bool>(&DspParAutomix::activeChange));
        new SignalFilterBool(this, SIGNAL(activeChanged(int,bool)), channel, activeButton, SLOT(setChecked(bool)));
    }
    if (sourceButton) {
        sourceButton->setProperty("ch", channel);
        setCls(sourceButton, QStringLiteral("green"));
        sourceButton->setCheckable(true);
        sourceButton->setChecked(source(channel));
        connect(sourceButton, &QAbstractButton::toggled, this, qOverload<bool>(&DspParAutomix::sourceChange));
        new SignalFilterBool(this, SIGNAL(sourceChanged(int,bool)), channel, sourceButton, SLOT(setChecked(bool)));
    }
}

// ---------------------------------------------------------------------------------------
// Filters and routing

void DspParPeq::attachButton(SpectrumButton* button)
{
    if (!button)
        return;
    // The button gets the address of m_bands rather than a copy. The four band signals only tell
    // it to refresh through dataChange.
    button->bands = &m_bands;
    // Non-parametric kinds use a -45..5 dB gain window.
    if (m_kind != Parametric) {
        button->gMin = -45.0;
        button->gMax = 5.0;
    }
    button->filterMode = m_kind == NotchBank;
    // A button without a caption takes the text that was set on it as a QPushButton.
    if (button->caption().isEmpty())
        button->setText(button->QPushButton::text());
    button->enableChange(m_enable);
    connect(button, &QAbstractButton::clicked, this, &DspParPeq::openPeqDialog);
    connect(this, &DspParPeq::gainChanged, button, &SpectrumButton::dataChange);
    connect(this, &DspParPeq::freqChanged, button, &SpectrumButton::dataChange);
    connect(this, &DspParPeq::qfChanged, button, &SpectrumButton::dataChange);
    connect(this, &DspParPeq::activeChanged, button, &SpectrumButton::dataChange);
    connect(this, &DspParPeq::enableChanged, button, &SpectrumButton::enableChange);
}

void DspParPeq::attachEnableButton(QAbstractButton* button)
{
    bindEnable(this, button, m_enable, &DspParPeq::enableChange, &DspParPeq::enableChanged);
}

void DspParPeq::attachSlopeControls(int band, QAbstractSlider* slider, QSpinBox* box)
{
    // The slope control runs from 0 to the band count.
    const int value = slope(band);
    if (slider) {
        slider->setProperty("ch", band);
        slider->setRange(0, bandCount());
        slider->setValue(value);
        connect(slider, &QAbstractSlider::valueChanged, this, &DspParPeq::slopeChange);
        new SignalFilterInt(this, SIGNAL(slopeChanged(int,int)), band, slider, SLOT(setValue(int)));
    }
    if (box) {
        box->setProperty("ch", band);
        box->setKeyboardTracking(false);
        box->setPrefix(tr("Slope "));
        box->setRange(0, bandCount());
        box->setValue(value);
        connect(box, qOverload<int>(&QSpinBox::valueChanged), this, &DspParPeq::slopeChange);
        new SignalFilterInt(this, SIGNAL(slopeChanged(int,int)), band, box, SLOT(setValue(int)));
    }
}

void DspParPeq::attachBandControls(int band, DoubleSlider* gain, QDoubleSpinBox* gainBox, DoubleSlider* freq,
                                   QDoubleSpinBox* freqBox, DoubleSlider* qf, QDoubleSpinBox* qfBox,
                                   QAbstractButton* active)
{
    // An out-of-range band leaves every widget unbound.
    if (band < 0 || band >= bandCount())
        return;
    const PeqBand& b = m_bands.at(band);
    // Only the first and last bands of a parametric block that is not all-peaking count as edges;
    // with 5 bands, for example, bands 0 and 4. Edge bands get a Q range of 0.1..5 instead of
    // 0.1..50, plus the shelf icons.
    const bool edge = m_kind == Parametric && !allPeaking() && (band == 0 || band == bandCount() - 1);
    struct Control {
        DoubleSlider* slider;
        QDoubleSpinBox* box;
        Range range;
        int boxDecimals;
        double value;
        QString prefix, suffix;
        double step;
        void (DspParPeq::*change)(double);
        const char* signal;
    };
    // Each row also sets how many decimals the box shows, separately from the slider: frequency
    // keeps 4 on the slider but shows whole hertz in the box. The step sets how far the box arrows
    // move.
    const Control controls[] = {
        {gain, gainBox, Range{-24, 24, 1, false}, 1, b.gain, QString(), dB(), 0.1,
         qOverload<double>(&DspParPeq::gainChange), SIGNAL(gainChanged(int,double))},
        {freq, freqBox, Range{20, 20000, 4, true}, 0, b.freq, QString(), hz(), 1.0,
         qOverload<double>(&DspParPeq::freqChange), SIGNAL(freqChanged(int,double))},
        {qf, qfBox, Range{0.1, edge ? 5.0 : 50.0, 4, true}, 1, b.q, tr("Q "), QString(), 0.1,
         qOverload<double>(&DspParPeq::qfChange), SIGNAL(qfChanged(int,double))},
    };
    for (const Control& c : controls) {
        if (c.slider) {
            c.slider->setProperty("ch", band);
            setupSlider(c.slider, c.range, c.value);
            connect(c.slider, &DoubleSlider::valueChanged, this, c.change);
            new SignalFilterDouble(this, c.signal, band, c.slider, SLOT(setValue(double)));
        }
        if (c.box) {
            c.box->setProperty("ch", band);
            Range br = c.range;
            // Unlike bindPair, the row's box decimals always replace the slider's.
            br.decimals = c.boxDecimals;
            setupBox(c.box, br, c.value, c.prefix, c.suffix);
            // Set after setupBox so the row's step overrides the box's default step.
            c.box->setSingleStep(c.step);
            connect(c.box, boxValueChanged, this, c.change);
            new SignalFilterDouble(this, c.signal, band, c.box, SLOT(setValue(double)));
        }
    }
    if (active) {
        active->setProperty("ch", band);
        setCls(active, QStringLiteral("green"));
        active->setCheckable(true);
        active->setChecked(isBandActive(band));
        connect(active, &QAbstractButton::toggled, this, qOverload<bool>(&DspParPeq::activeChange));
        new SignalFilterBool(this, SIGNAL(activeChanged(int,bool)), band, active, SLOT(setChecked(bool)));
        QString icon;
        // Notch banks get the notch icon. Parametric bands get the peak icon unless they are
        // edges, which get the low shelf for band 0 and the high shelf otherwise. Other kinds keep
        // whatever icon the button already has.
        if (m_kind == NotchBank)
            icon = QStringLiteral(":img/eq notch.png");
        else if (m_kind == Parametric && (allPeaking() || !edge))
            icon = QStringLiteral(":img/eq peak.png");
        else if (m_kind == Parametric)
            icon = band == 0 ? QStringLiteral(":img/eq lowshelf.png") : QStringLiteral(":img/eq hishelf.png");
        if (!icon.isEmpty())
            active->setIcon(QIcon(icon));
    }
}

void DspParPeq::attachDiagram(FreqResponseDiagram* diagram)
{
    if (!diagram)
        return;
    // The diagram reads the bands through this pointer, so band changes below only need to trigger
    // a repaint.
    diagram->bands = &m_bands;
    // Notch banks and high/low-pass blocks draw frequency only, within a -45..5 dB window, and
    // HpfLpf also draws two halves. Parametric blocks keep the diagram's own settings.
    if (m_kind == NotchBank) {
        diagram->flags = FreqResponseDiagram::FreqOnly;
        diagram->gMin = -45.0;
        diagram->gMax = 5.0;
    } else if (m_kind == HpfLpf) {
        diagram->flags = FreqResponseDiagram::FreqOnly | FreqResponseDiagram::TwoHalves;
        diagram->gMin = -45.0;
        diagram->gMax = 5.0;
    }
    // Marked dirty so the first paint recomputes the response from the bands.
    diagram->dirty = true;
    diagram->enableChange(m_enable);
    // The diagram reports (band, frequency, gain); the block takes (band, gain, frequency).
    connect(diagram, &FreqResponseDiagram::handleMoved, this,
            [this](int band, double freq, double gain) { gainAndFreqChange(band, gain, freq); });
    // The Q handle already reports (band, Q) in the order the block takes.
    connect(diagram, &FreqResponseDiagram::handledQMoved, this, qOverload<int, double>(&DspParPeq::qfChange));
    auto repaint = [diagram]() { diagram->update(); };
    connect(this, &DspParPeq::gainChanged, diagram, repaint);
    connect(this, &DspParPeq::freqChanged, diagram, repaint);
    connect(this, &DspParPeq::qfChanged, diagram, repaint);
    connect(this, &DspParPeq::activeChanged, diagram, repaint);
    connect(this, &DspParPeq::slopeChanged, diagram, repaint);
    connect(this, &DspParPeq::enableChanged, diagram, &FreqResponseDiagram::enableChange);
}

void DspParMatrix::attachButton(MatrixButton* button)
{
    if (!button)
        return;
    // The button gets pointers to the level and switch vectors, so both change signals only need
    // to trigger dataChange.
    button->setData(&m_levels, &m_switches);
    connect(button, &QAbstractButton::clicked, this, &DspParMatrix::openMatrixDialog);
    connect(this, &DspParMatrix::volumeChanged, button, &MatrixButton::dataChange);
    connect(this, &DspParMatrix::enableChanged, button, &MatrixButton::dataChange);
}

void DspParMatrix::attachControls(int index, DoubleSlider* slider, QDoubleSpinBox* box, QAbstractButton* enable)
{
    // An out-of-range index leaves every widget unbound.
    if (index < 0 || index >= count())
        return;
    const Range r{-120, 20, 1, false};
    if (slider) {
        slider->setProperty("ch", index);
        // The level range is -120..20 dB with one decimal, the same for slider and box.
        setupSlider(slider, r, m_levels.at(index));
        connect(slider, &DoubleSlider::valueChanged, this, qOverload<double>(&DspParMatrix::volumeChange));
        new SignalFilterDouble(this, SIGNAL(volumeChanged(int,double)), index, slider, SLOT(setValue(double)));
    }
    if (box) {
        box->setProperty("ch", index);
        setupBox(box, r, m_levels.at(index), QString(), dB());
        box->setSingleStep(0.1);
        connect(box, boxValueChanged, this, qOverload<double>(&DspParMatrix::volumeChange));
        new SignalFilterDouble(this, SIGNAL(volumeChanged(int,double)), index, box, SLOT(setValue(double)));
    }
    if (enable) {
        enable->setProperty("ch", index);
        enable->setCheckable(true);
        enable->setChecked(m_switches.at(index));
        connect(enable, &QAbstractButton::toggled, this, qOverload<bool>(&DspParMatrix::enableChange));
        new SignalFilterBool(this, SIGNAL(enableChanged(int,bool)), index, enable, SLOT(setChecked(bool)));
    }
}

void DspParSwitchedValue::attachStatusButton(StatusButton* button)
{
    bindStatus(this, button, m_enable, &DspParSwitchedValue::openOwnDialog, &DspParSwitchedValue::enableChanged);
}

void DspParSwitchedValue::attachEnableButton(QAbstractButton* button)
{
    bindEnable(this, button, m_enable, &DspParSwitchedValue::enableChange, &DspParSwitchedValue::enableChanged);
}

void DspParDelay::attachControls(DoubleSlider* slider, QDoubleSpinBox* box)
{
    // Delay runs from 0 to the block's maximumMs in whole milliseconds.
    bindPair(this, slider, box, Range{0, maximumMs(), 0, false}, delay(), QString(), tr(" ms"),
             &DspParDelay::delayChange, &DspParDelay::delayChanged);
}

void DspParFrshift::attachControls(DoubleSlider* slider, QDoubleSpinBox* box)
{
    // Frequency shift runs -10..10 Hz in steps of 0.1 Hz.
    bindPair(this, slider, box, Range{-10, 10, 1, false}, freq(), QString(), tr(" Hz"), &DspParFrshift::freqChange,
             &DspParFrshift::freqChanged);
}
