/*
 * Provides two small editors that hand their widgets to a delay or frequency-shift block, which
 * keeps the values; the previous and next buttons go to the block. The delay editor adds a label
 * showing the delay as a distance, updated from the spin box.
 */
#include "editor/valuedialogs.h"
#include "ui_delaydialog.h"
#include "ui_frshiftdialog.h"

#include "dsp/dspfilter.h"

DelayDialog::DelayDialog(DspParDelay* delay, QWidget* parent)
    : SubDialog(parent), ui(new Ui::DelayDialog)
{
    ui->setupUi(this);
    delay->attachEnableButton(ui->enableButton);
    delay->attachControls(ui->delaySlider, ui->delaySpinBox);
    // Filled once from the block's current delay, then kept up to date by the spin box's change
    // signal.
    updateDelayMt(delay->delay());
    connect(ui->delaySpinBox, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &DelayDialog::updateDelayMt);
    connect(ui->prevButton, &QAbstractButton::clicked, delay, &DspParDelay::prevDelayDialog);
    connect(ui->nextButton, &QAbstractButton::clicked, delay, &DspParDelay::nextDelayDialog);
    finishShell();
}

DelayDialog::~DelayDialog()
{
    delete ui;
}

void DelayDialog::updateDelayMt(double ms)
{
    // Milliseconds times MetresPerMs, shown with two decimals.
    ui->delayMtLabel->setText(tr("Delay: %1 mt").arg(ms * MetresPerMs, 0, 'f', 2));
}

FrshiftDialog::FrshiftDialog(DspParFrshift* shift, QWidget* parent)
    : SubDialog(parent), ui(new Ui::FrshiftDialog)
{
    ui->setupUi(this);
    shift->attachEnableButton(ui->enableButton);
    shift->attachControls(ui->freqSlider, ui->freqSpinBox);
    connect(ui->prevButton, &QAbstractButton::clicked, shift, &DspParFrshift::prevFrshiftDialog);
    connect(ui->nextButton, &QAbstractButton::clicked, shift, &DspParFrshift::nextFrshiftDialog);
    finishShell();
}

FrshiftDialog::~FrshiftDialog()
{
    delete ui;
}
