/*
 * Edits a microphone's auto-sense through blocks that it finds by object name among the channel
 * group's direct children: SenseThreshold, SenseStatus and optionally SenseLevel. A threshold
 * below 0 dB means sense is on, and switching it off writes 0.0. The slider and its read-only spin
 * box cover -120 to -20 dB. The status and level readbacks update the LED and the info text
 * through their change signals.
 */
#include "editor/sensedialog.h"
#include "ui_sensedialog.h"

#include "dsp/dsplevel.h"
#include "widgets/doubleslider.h"
#include "widgets/stylehelp.h"

namespace {
// Returns null when the group is null or has no direct child of that type and name.
template <class T>
T* child(DspPar* group, const char* name)
{
    return group ? group->findChild<T*>(QLatin1String(name), Qt::FindDirectChildrenOnly) : nullptr;
}
}  // namespace

SenseDialog::SenseDialog(DspPar* channelGroup, bool showInfo, QWidget* parent)
    : SubDialog(parent), ui(new Ui::SenseDialog), m_group(channelGroup)
{
    ui->setupUi(this);
    m_threshold = child<DspParVolume>(channelGroup, "SenseThreshold");
    m_status = child<DspParReadback>(channelGroup, "SenseStatus");

    setStyleProperty(ui->senseButton, "cls", QStringLiteral("green"));
    ui->senseButton->setCheckable(true);
    // Sense counts as on only with a threshold block whose value is below 0 dB; without the block
    // the button stays unconnected.
    const bool senseOn = m_threshold && m_threshold->volume() < 0.0;
    if (m_threshold) {
        ui->senseButton->setChecked(senseOn);
        connect(ui->senseButton, &QAbstractButton::toggled, this, &SenseDialog::senseChange);
    }
    if (m_status) {
        connect(m_status, &DspParReadback::volumeFullChanged, this, &SenseDialog::senseStatusUpdate);
        senseStatusUpdate(m_status->fullValue());
    }
    if (!showInfo) {
        ui->senseInfo->hide();
    } else if (auto* level = child<DspParReadback>(channelGroup, "SenseLevel")) {
        connect(level, &DspParReadback::volumeFullChanged, this, &SenseDialog::senseLevelUpdate);
        senseLevelUpdate(level->fullValue());
    }

    ui->senseSlider->setDecimals(1);
    ui->senseSlider->setRange(-120.0, -20.0, false);
    ui->senseSlider->setEnabled(senseOn);
    // With sense off the slider keeps its value from the form, so switching on starts there rather
    // than at 0 dB.
    if (senseOn)
        ui->senseSlider->setValue(m_threshold->volume());
    connect(ui->senseSlider, qOverload<double>(&DoubleSlider::valueChanged), this, &SenseDialog::sensitivityChange);
    connect(ui->senseSlider, qOverload<double>(&DoubleSlider::valueChanged), ui->senseSpinBox, &QDoubleSpinBox::setValue);
    ui->senseSpinBox->setSuffix(tr(" dB"));
    ui->senseSpinBox->setDecimals(1);
    ui->senseSpinBox->setRange(-120.0, -20.0);
    // The spin box only mirrors the slider and takes no input.
    ui->senseSpinBox->setEnabled(false);
    ui->senseSpinBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    ui->senseSpinBox->setValue(ui->senseSlider->doubleValue());
    finishShell();
}

SenseDialog::~SenseDialog()
{
    delete ui;
}

void SenseDialog::sensitivityChange(double v)
{
    if (ui->senseButton->isChecked() && m_threshold)
        m_threshold->volumeChange(v);  // here the slider is the threshold itself
}

void SenseDialog::senseChange(bool on)
{
    if (!m_threshold)
        return;
    ui->senseSlider->setEnabled(on);
    // Off is stored as 0.0, and on writes the slider's current value. The LED is redrawn
    // afterwards because it also depends on the button state.
    m_threshold->volumeChange(on ? ui->senseSlider->doubleValue() : 0.0);
    if (m_status)
        senseStatusUpdate(m_status->fullValue());
}

void SenseDialog::senseStatusUpdate(double level)
{
    // m_led starts at -1 and is kept across calls by address.
    showSenseLed(ui->senseStatus, &m_led, ui->senseButton->isChecked(), level);
}

void SenseDialog::senseLevelUpdate(double noise)
{
    if (!m_threshold)
        return;
    // For example, noise -63.27 with threshold -40 shows "Sense noise -63.3dB; Threshold -40.0dB".
    ui->senseInfo->setText(QStringLiteral("Sense noise %1dB; Threshold %2dB")
                               .arg(noise, 0, 'f', 1)
                               .arg(m_threshold->volume(), 0, 'f', 1));
}
