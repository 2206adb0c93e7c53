#pragma once
// Auto-sense of a microphone without a gain block: the absolute sense threshold, the
// sense LED and, on request, the sensed noise level.

#include "editor/editorsupport.h"

#include <QPointer>

class DspParReadback;
class DspParVolume;
namespace Ui { class SenseDialog; }

class SenseDialog : public SubDialog {
    Q_OBJECT
public:
    SenseDialog(DspPar* channelGroup, bool showInfo, QWidget* parent = nullptr);
    ~SenseDialog() override;

public slots:
    void senseLevelUpdate(double noise);
    void senseStatusUpdate(double level);
    void senseChange(bool on);
    void sensitivityChange(double v);

private:
    Ui::SenseDialog* ui;
    QPointer<DspPar> m_group;
    QPointer<DspParVolume> m_threshold;
    QPointer<DspParReadback> m_status;
    int m_led = -1;
};
