#pragma once
// The input gain of a microphone: gain steps, phantom power, line mode and the automatic
// sensing of the microphone (auto-sense), whose threshold follows the gain.

#include "editor/editorsupport.h"

#include <QPointer>

class DspParGain;
class DspParReadback;
class DspParVolume;
namespace Ui { class GainDialog; }

class GainDialog : public SubDialog {
    Q_OBJECT
public:
    // The offset between the gain in dB and the sense threshold it stands for.
    static constexpr double SenseOffset = 88.0;

    GainDialog(DspParGain* gain, QWidget* parent = nullptr);
    ~GainDialog() override;

public slots:
    void senseStatusUpdate(double level);
    void gainChange(double gdb);
    void senseChange(bool on);
    void sensitivityChange(double s);
    void senseReset();
    void lineChange();
    void lineUpdate();

private:
    double gainDb() const;

    Ui::GainDialog* ui;
    QPointer<DspParGain> m_gain;
    QPointer<DspParVolume> m_threshold;
    QPointer<DspParReadback> m_status;
    int m_led = -1;
};
