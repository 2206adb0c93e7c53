/*
 * Builds the de-esser and limiter editors. A shared template wires enable, reset and previous/next
 * channel navigation and styles the threshold slider. Each dialog then binds its own sliders, spin
 * boxes and transfer diagram.
 */
#include "editor/dynamicsdialogs.h"
#include "ui_deessdialog.h"
#include "ui_limiterdialog.h"

#include "dsp/dspdynamics.h"
#include "widgets/stylehelp.h"

namespace {
// What both dialogs do the same way: enable, reset, channel navigation and the threshold
// slider drawn like an equaliser handle.
template <class Form, class Block>
void bindShell(Form* ui, Block* block, void (Block::*prev)(), void (Block::*next)())
{
    // The navigation slots are passed as member pointers because the two block types name them
    // differently.
    block->attachEnableButton(ui->enableButton);
    QObject::connect(ui->resetButton, &QAbstractButton::clicked, block, &Block::reset);
    QObject::connect(ui->prevButton, &QAbstractButton::clicked, block, prev);
    QObject::connect(ui->nextButton, &QAbstractButton::clicked, block, next);
    // The "cls" property selects the equaliser-handle style for the threshold slider.
    setStyleProperty(ui->thresholdSlider, "cls", QStringLiteral("handleEq"));
}
}  // namespace

DeessDialog::DeessDialog(DspParDeesser* deesser, QWidget* parent)
    : SubDialog(parent), ui(new Ui::DeessDialog)
{
    ui->setupUi(this);
    bindShell(ui, deesser, &DspParDeesser::prevDeessDialog, &DspParDeesser::nextDeessDialog);
    deesser->attachControls(ui->attackSlider, ui->attackSpinBox, ui->releaseSlider, ui->releaseSpinBox, ui->holdSlider,
                            ui->holdSpinBox, ui->thresholdSlider, ui->thresholdSpinBox);
    // This second, six-control attachControls binds frequency, Q and ratio, which only the
    // de-esser has.
    deesser->attachControls(ui->freqSlider, ui->freqSpinBox, ui->qfSlider, ui->qfSpinBox, ui->ratioSlider,
                            ui->ratioSpinBox);
    deesser->attachDiagram(ui->dynamicsDiagram);
    finishShell();
}

DeessDialog::~DeessDialog()
{
    delete ui;
}

LimiterDialog::LimiterDialog(DspParLimiter* limiter, QWidget* parent)
    : SubDialog(parent), ui(new Ui::LimiterDialog)
{
    ui->setupUi(this);
    bindShell(ui, limiter, &DspParLimiter::prevLimDialog, &DspParLimiter::nextLimDialog);
    limiter->attachControls(ui->attackSlider, ui->attackSpinBox, ui->releaseSlider, ui->releaseSpinBox, ui->holdSlider,
                            ui->holdSpinBox, ui->thresholdSlider, ui->thresholdSpinBox);
    limiter->attachDiagram(ui->dynamicsDiagram);
    finishShell();
}

LimiterDialog::~LimiterDialog()
{
    delete ui;
}
