#pragma once
// The de-esser and the limiter of a channel: their times and threshold, and the transfer
// curve with the channel's level.

#include "editor/editorsupport.h"

class DspParDeesser;
class DspParLimiter;
namespace Ui {
class DeessDialog;
class LimiterDialog;
}

class DeessDialog : public SubDialog {
    Q_OBJECT
public:
    DeessDialog(DspParDeesser* deesser, QWidget* parent = nullptr);
    ~DeessDialog() override;

private:
    Ui::DeessDialog* ui;
};

class LimiterDialog : public SubDialog {
    Q_OBJECT
public:
    LimiterDialog(DspParLimiter* limiter, QWidget* parent = nullptr);
    ~LimiterDialog() override;

private:
    Ui::LimiterDialog* ui;
};
