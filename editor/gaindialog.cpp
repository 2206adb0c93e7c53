/*
 * Builds the gain dialog of one microphone and binds the dial, the spin box and the phantom button
 * to the DspParGain block. It also uses the sibling blocks SenseThreshold, SenseStatus and Vol.
 * The auto-sense threshold is kept equal to the gain minus SenseOffset plus the sensitivity shown
 * on the slider, which runs from -20 to 20 dB. A threshold of 0 dB means auto-sense is off. The
 * line button draws its border only when the gain dial is at 0 and both sense and phantom power
 * are off.
 */
#include "editor/gaindialog.h"
#include "ui_gaindialog.h"

#include "dsp/dsplevel.h"
#include "widgets/doubleslider.h"
#include "widgets/stylehelp.h"

#include <QDial>

GainDialog::GainDialog(DspParGain* gain, QWidget* parent)
    : SubDialog(parent), ui(new Ui::GainDialog), m_gain(gain)
{
    ui->setupUi(this);
    m_threshold = gain->sibling<DspParVolume>(QStringLiteral("SenseThreshold"));
    m_status = gain->sibling<DspParReadback>(QStringLiteral("SenseStatus"));

    gain->attachControls(ui->gainDial, ui->gainSpinBox, ui->ppButton);
    connect(ui->prevButton, &QAbstractButton::clicked, gain, &DspParGain::prevGainDialog);
    connect(ui->nextButton, &QAbstractButton::clicked, gain, &DspParGain::nextGainDialog);
    connect(gain, &DspParGain::gainDbChanged, this, &GainDialog::gainChange);
    connect(ui->lineButton, &QAbstractButton::clicked, this, &GainDialog::lineChange);
    connect(ui->ppButton, &QAbstractButton::clicked, this, &GainDialog::lineUpdate);
    connect(ui->gainDial, &QDial::valueChanged, this, &GainDialog::lineUpdate);
    // The line-mode button only shows a mark; its background is not in use.
    ui->lineButton->backgroundChange(false);

    setStyleProperty(ui->senseButton, "cls", QStringLiteral("green"));
    ui->senseButton->setCheckable(true);
    // Auto-sense counts as on only when a threshold block exists and holds a value below 0 dB.
    const bool senseOn = m_threshold && m_threshold->volume() < 0.0;
    ui->senseButton->setChecked(senseOn);
    if (m_threshold)
        connect(ui->senseButton, &QAbstractButton::toggled, this, &GainDialog::senseChange);

    if (auto* vol = gain->sibling<DspParVolume>(QStringLiteral("Vol"))) {
        ui->attnButton->backgroundChange(false);
        ui->attnButton->borderChange(false);
        vol->attachAttnButton(ui->attnButton);
    } else {
        ui->attnButton->hide();
    }

    // The LED is drawn once at once; since m_led starts at -1, this first call always sets an
    // image.
    if (m_status) {
        connect(m_status, &DspParReadback::volumeFullChanged, this, &GainDialog::senseStatusUpdate);
        senseStatusUpdate(m_status->fullValue());
    }

    ui->senseSlider->setDecimals(1);
    ui->senseSlider->setRange(-20.0, 20.0, false);
    ui->senseSlider->setEnabled(senseOn);
    if (senseOn)
        ui->senseSlider->setValue(m_threshold->volume() - gainDb() + SenseOffset);
    connect(ui->senseSlider, qOverload<double>(&DoubleSlider::valueChanged), this, &GainDialog::sensitivityChange);
    // The spin box is disabled and only mirrors the slider.
    connect(ui->senseSlider, qOverload<double>(&DoubleSlider::valueChanged), ui->senseSpinBox, &QDoubleSpinBox::setValue);
    ui->senseSpinBox->setSuffix(tr(" dB"));
    ui->senseSpinBox->setDecimals(1);
    ui->senseSpinBox->setRange(-20.0, 20.0);
    ui->senseSpinBox->setEnabled(false);
    ui->senseSpinBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    ui->senseSpinBox->setValue(ui->senseSlider->doubleValue());
    ui->senseResetButton->setEnabled(senseOn);
    connect(ui->senseResetButton, &QAbstractButton::clicked, this, &GainDialog::senseReset);

    lineUpdate();
    finishShell();
}

GainDialog::~GainDialog()
{
    delete ui;
}

double GainDialog::gainDb() const
{
    // This returns 0 once the gain block is gone, because m_gain is a QPointer.
    return m_gain ? m_gain->gainDb() : 0.0;
}

void GainDialog::senseStatusUpdate(double level)
{
    showSenseLed(ui->senseStatus, &m_led, ui->senseButton->isChecked(), level);
}

void GainDialog::gainChange(double gdb)
{
    if (!ui->senseButton->isChecked() || !m_threshold)
        return;
    // This sets the threshold to the gain less 88 with no sensitivity added: a gain of 40 gives
    // -48 dB.
    m_threshold->volumeChange(gdb - SenseOffset);
    lineUpdate();
}

void GainDialog::sensitivityChange(double s)
{
    if (!ui->senseButton->isChecked() || !m_threshold)
        return;
    // For example, a gain of 30 and a sensitivity of 5 give 30 - 88 + 5 = -53 dB.
    m_threshold->volumeChange(gainDb() - SenseOffset + s);
}

void GainDialog::senseChange(bool on)
{
    if (!m_threshold)
        return;
    ui->senseSlider->setEnabled(on);
    ui->senseResetButton->setEnabled(on);
    if (on)
        gainChange(gainDb());
    else
        m_threshold->volumeChange(0.0);  // a threshold of 0 dB switches auto-sense off
    if (m_status)
        senseStatusUpdate(m_status->fullValue());
    lineUpdate();
}

void GainDialog::senseReset()
{
    ui->senseSlider->setValue(0.0);
    ui->senseSpinBox->setValue(0.0);
}

void GainDialog::lineUpdate()
{
    // The border marks line mode: dial at 0 with both sense and phantom power off.
    ui->lineButton->borderChange(ui->gainDial->value() == 0 && !ui->senseButton->isChecked()
                                 && !ui->ppButton->isChecked());
}

void GainDialog::lineChange()
{
    ui->gainDial->setValue(0);
    // Qt emits toggled only on a change, so this reaches senseChange(false) and a 0 dB threshold
    // only when sense was on.
    ui->senseButton->setChecked(false);
    ui->ppButton->setChecked(false);
    lineUpdate();
}
