#pragma once
// The output delay (with the distance sound travels in that time) and the frequency
// shifter of a bus.

#include "editor/editorsupport.h"

class DspParDelay;
class DspParFrshift;
namespace Ui {
class DelayDialog;
class FrshiftDialog;
}

class DelayDialog : public SubDialog {
    Q_OBJECT
public:
    // Metres sound travels per millisecond.
    static constexpr double MetresPerMs = 0.3432;

    DelayDialog(DspParDelay* delay, QWidget* parent = nullptr);
    ~DelayDialog() override;

public slots:
    void updateDelayMt(double ms);

private:
    Ui::DelayDialog* ui;
};

class FrshiftDialog : public SubDialog {
    Q_OBJECT
public:
    FrshiftDialog(DspParFrshift* shift, QWidget* parent = nullptr);
    ~FrshiftDialog() override;

private:
    Ui::FrshiftDialog* ui;
};
