#include "editor/frdetectbox.h"
#include "ui_frdetectbox.h"

#include "dsp/dspfilter.h"
#include "dsp/dsplevel.h"
#include "panel/prompter.h"

namespace {
template <class T>
T* child(DspPar* group, const char* name)
{
    return group ? group->findChild<T*>(QLatin1String(name), Qt::FindDirectChildrenOnly) : nullptr;
}
}  // namespace

FrdetectBox::FrdetectBox(DspPar* channelGroup, QWidget* parent) : QGroupBox(parent), ui(new Ui::FrdetectBox)
{
    // Named like the band groups, so that it looks like one of them.
    setObjectName(QStringLiteral("peqGroupBox"));
    ui->setupUi(this);
    m_level = child<DspParReadback>(channelGroup, "Level");
    m_freq = child<DspParReadback>(channelGroup, "Freq");
    m_notch = child<DspParPeq>(channelGroup, "Peq");
    m_timer.setSingleShot(true);
    if (m_level && m_freq) {
        connect(m_freq, &DspParReadback::volumeFullChanged, this, &FrdetectBox::freqUpdate);
        connect(&m_timer, &QTimer::timeout, this, &FrdetectBox::timerUpdate);
    }
    if (auto* volume = child<DspParVolume>(channelGroup, "Vol"))
        volume->attachControls(ui->volumeSlider, ui->volumeSpinBox, nullptr, nullptr, nullptr);
    connect(ui->autodetectButton, &QAbstractButton::toggled, this, &FrdetectBox::autodetectClick);
    connect(ui->assignButton, &QAbstractButton::clicked, this, &FrdetectBox::assignClick);
}

FrdetectBox::~FrdetectBox()
{
    // A detector going away in the middle of a run would leave the channel turned up and
    // possibly ringing.
    stopDetection();
    delete ui;
}

void FrdetectBox::stopDetection()
{
    if (m_detecting)
        ui->autodetectButton->setChecked(false);
}

void FrdetectBox::freqUpdate(double x)
{
    // x is the frequency as a fraction of the Nyquist frequency; a reading outside that
    // range (or not a number) names no frequency.
    if (m_level && m_level->fullValue() > LowLevelDb) {
        if (x > 0 && x <= 1)
            m_detectedFreq = x * 0.5 * SampleRate;
        if (m_detectedFreq != 0) {
            ui->freqLabel->setText(tr("%1 Hz").arg(qint64(m_detectedFreq)));
            return;
        }
    } else {
        m_detectedFreq = 0;
    }
    ui->freqLabel->setText(tr("LOW LEVEL"));
}

void FrdetectBox::autodetectClick(bool on)
{
    m_detecting = on;
    m_waitedForFreq = 0;
    if (on) {
        m_savedVolume = ui->volumeSpinBox->value();
        m_timer.start(StepMs);
    } else {
        ui->volumeSpinBox->setValue(m_savedVolume);  // through the binding: the channel's level
        m_timer.stop();
    }
}

void FrdetectBox::timerUpdate()
{
    if (!m_detecting)
        return;
    if (m_level && m_level->fullValue() > RingingDb) {
        // The level and the frequency are read one after the other: a ringing level can
        // come before its frequency.  Hold the level a little rather than notch nothing.
        if (m_detectedFreq == 0 && m_waitedForFreq < FreqWaitSteps) {
            ++m_waitedForFreq;
            m_timer.start(StepMs);
            return;
        }
        assignClick();
        ui->autodetectButton->setChecked(false);
        return;
    }
    ui->volumeSpinBox->setValue(ui->volumeSpinBox->value() + StepDb);
    m_timer.start(StepMs);
}

void FrdetectBox::assignClick()
{
    if (m_detectedFreq == 0) {
        Prompter::information(this, tr("Detector"), tr("No detected frequency"));
        return;
    }
    if (!m_notch) {
        Prompter::information(this, tr("Detector"), tr("Error accessing notch filters"));
        return;
    }
    int band = 0;
    while (band < m_notch->bandCount() && m_notch->isBandActive(band))
        ++band;
    if (band >= m_notch->bandCount()) {
        Prompter::information(this, tr("Detector"), tr("No free notch channel"));
        return;
    }
    m_notch->freqChange(band, m_detectedFreq);
    m_notch->qfChange(band, NotchQ);
    m_notch->activeChange(band, true);
    m_notch->enableChange(true);
}
