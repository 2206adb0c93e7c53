#pragma once
// The feedback-frequency detector of a channel with a notch bank: it raises the channel
// level in small steps until feedback rings, reads the ringing frequency, puts a notch on
// it and restores the level.

#include <QGroupBox>
#include <QPointer>
#include <QTimer>

class DspPar;
class DspParPeq;
class DspParReadback;
class DspParVolume;
namespace Ui { class FrdetectBox; }

class FrdetectBox : public QGroupBox {
    Q_OBJECT
public:
    static constexpr int StepMs = 250;          // one level step every quarter second
    static constexpr double StepDb = 0.5;
    static constexpr double RingingDb = -30.0;  // a level above this is feedback
    static constexpr double LowLevelDb = -50.0; // below this no frequency is trusted
    static constexpr double NotchQ = 10.0;
    static constexpr double SampleRate = 48000.0;
    // Steps the level is held when it rings before its frequency has been read.
    static constexpr int FreqWaitSteps = 4;

    FrdetectBox(DspPar* channelGroup, QWidget* parent = nullptr);
    // Detection still running ends here with the level restored.
    ~FrdetectBox() override;

    double detectedFreq() const { return m_detectedFreq; }
    bool isDetecting() const { return m_detecting; }
    // Ends a running detection and restores the level (as releasing Auto Detect does).
    void stopDetection();

public slots:
    void timerUpdate();
    void freqUpdate(double x);
    void autodetectClick(bool on);
    void assignClick();

private:
    Ui::FrdetectBox* ui;
    QPointer<DspParReadback> m_level;
    QPointer<DspParReadback> m_freq;
    QPointer<DspParPeq> m_notch;
    double m_detectedFreq = 0;
    bool m_detecting = false;
    double m_savedVolume = 0;
    int m_waitedForFreq = 0;
    QTimer m_timer;
};
