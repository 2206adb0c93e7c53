/*
 * Builds the automixer editor. The shared time, threshold and limit controls are handed to the
 * block first. Then one column is added per channel, holding the channel's name, two buttons the
 * block takes over, and an LED fed by that channel's AmixStatus readback. Channels working as line
 * inputs have their buttons disabled. openShareDialog closes this dialog and opens the share
 * block's dialog in its place.
 */
#include "editor/automixerdialog.h"
#include "ui_automixerdialog.h"

#include "dsp/dspautomix.h"
#include "dsp/dsplevel.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

AutomixerDialog::AutomixerDialog(DspParAutomix* automix, QWidget* parent)
    : SubDialog(parent), ui(new Ui::AutomixerDialog), m_automix(automix)
{
    ui->setupUi(this);
    // The share button starts hidden, but its click stays connected to openShareDialog below.
    ui->shareButton->hide();
    automix->attachEnableButton(ui->enableButton);
    automix->attachControls(ui->attackSlider, ui->attackSpinBox, ui->releaseSlider, ui->releaseSpinBox, ui->holdSlider,
                            ui->holdSpinBox, ui->thresholdSlider, ui->thresholdSpinBox);
    automix->attachControls(ui->depthSlider, ui->depthSpinBox, ui->nomaSlider, ui->nomaSpinBox, ui->maxopenSlider,
                            ui->maxopenSpinBox, ui->nomaButton, ui->lastonButton);
    connect(ui->resetButton, &QAbstractButton::clicked, automix, &DspParAutomix::reset);
    connect(ui->shareButton, &QAbstractButton::clicked, this, &AutomixerDialog::openShareDialog);

    DspParContainer* container = parContainer(automix);
    const int channels = automix->channelCount();
    // For example, 12 channels give the captions "Act" and "Src", while 8 give "Active" and "Th.
    // Src.".
    const bool shortCaptions = channels >= ShortCaptionsFrom;
    for (int ch = 0; ch < channels; ++ch) {
        auto* box = new QGroupBox(this);
        box->setObjectName(QStringLiteral("mixGroupBox"));
        auto* layout = new QVBoxLayout(box);
        layout->setSpacing(2);
        layout->setContentsMargins(2, 2, 2, 2);
        auto* label = new QLabel(box);
        label->setObjectName(QStringLiteral("chLabel"));
        label->setAlignment(Qt::AlignCenter);
        auto* name = qobject_cast<DspParName*>(findParPath(container, QStringLiteral("In/Mic%1/Name").arg(ch)));
        // For channel 3 the path is "In/Mic3/Name"; without that block the label falls back to the
        // 1-based number, so channel 0 shows "1".
        label->setText(name ? name->text() : QString::number(ch + 1));
        auto* active = new QPushButton(shortCaptions ? tr("Act") : tr("Active"), box);
        auto* source = new QPushButton(shortCaptions ? tr("Src") : tr("Th. Src."), box);
        auto* led = new QLabel(box);
        led->setAlignment(Qt::AlignCenter);
        led->setPixmap(resourcePixmap(QStringLiteral("led red off.png")));
        const QString status = QStringLiteral("In/Mic%1/AmixStatus");
        // The readback delivers the LED pixmap itself; when the block is missing, the path
        // template (without the channel number) is logged and the LED stays off.
        if (auto* readback = qobject_cast<DspParReadback*>(findParPath(container, status.arg(ch))))
            connect(readback, &DspParReadback::onOffChanged, led, &QLabel::setPixmap);
        else
            logMissingBlock(status);
        layout->addWidget(label);
        layout->addWidget(active);
        layout->addWidget(source);
        layout->addWidget(led);
        ui->channelsLayout->addWidget(box);
        automix->attachChannelButtons(ch, active, source);
        // The buttons are attached to the block first and only then disabled, so a line input
        // keeps its wiring but takes no touches.
        if (isLineInput(container, ch)) {
            active->setEnabled(false);
            source->setEnabled(false);
        }
    }
    finishShell();
}

AutomixerDialog::~AutomixerDialog()
{
    delete ui;
}

bool AutomixerDialog::isLineInput(DspParContainer* container, int channel)
{
    // A missing gain block, an index other than 0 or phantom power on all make the channel count
    // as a microphone.
    auto* gain = qobject_cast<DspParGain*>(findParPath(container, QStringLiteral("In/Mic%1/Gain").arg(channel)));
    if (!gain || gain->index() != 0 || gain->phantom())
        return false;
    auto* threshold = gain->sibling<DspParVolume>(QStringLiteral("SenseThreshold"));
    // Only a SenseThreshold sibling whose volume is exactly 0.0 completes the line-input case; a
    // missing one yields false.
    return threshold && threshold->volume() == 0.0;
}

void AutomixerDialog::openShareDialog()
{
    close();
    // m_automix is a QPointer, so a deleted block yields no container and nothing opens.
    DspParContainer* container = m_automix ? parContainer(m_automix) : nullptr;
    auto* share = container ? qobject_cast<DspParAutomixShare*>(container->findPar(ShareId)) : nullptr;
    if (!share)
        return;
    // The share dialog is parented to the shared dialog parent rather than to this dialog, which
    // has just been closed; setModal with show() does not block here.
    auto* dialog = new AutomixerShareDialog(share, DspPar::dialogParent());
    dialog->setModal(true);
    dialog->show();
}
