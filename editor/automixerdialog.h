#pragma once
// The automatic microphone mixer: its times, threshold and limits, and per microphone
// whether it takes part, whether it is a threshold source, and its gate LED.

#include "editor/editorsupport.h"

class DspParAutomix;
namespace Ui { class AutomixerDialog; }

class AutomixerDialog : public SubDialog {
    Q_OBJECT
public:
    // From this many channels on the column buttons carry their short captions.
    static constexpr int ShortCaptionsFrom = 9;
    // The block assigning microphones to the automixers.
    static constexpr quint16 ShareId = 20003;

    AutomixerDialog(DspParAutomix* automix, QWidget* parent = nullptr);
    ~AutomixerDialog() override;

    // A microphone working as a line input (no gain, no phantom power, no auto-sense)
    // cannot take part in the automixer.
    static bool isLineInput(DspParContainer* container, int channel);

public slots:
    void openShareDialog();

private:
    Ui::AutomixerDialog* ui;
    QPointer<DspParAutomix> m_automix;
};
