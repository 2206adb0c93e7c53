/*
 * Remote-controls the mixer's recorder through MediaLink. Button presses send RecordFile or
 * RecordStop commands. The recorder's state comes back as RecorderStatusRecord payloads, both from
 * a notification and from one request at start-up, and statusReceived turns them into labels,
 * button visibility and the destination box. The left and right recording inputs live in two
 * DspParMatrix blocks, and the combo boxes mirror them through showInputs; the right box carries
 * an extra "Same as Left" item at index 0, so its indices are one higher than the matrix inputs.
 * The dialog deletes itself once finished, so callers must not keep a plain pointer to it after it
 * closes.
 */
#include "recorddialog.h"
#include "ui_recorddialog.h"

#include "dsp/dspfilter.h"
#include "dsp/dsplevel.h"
#include "link/cmdcodes.h"
#include "link/machinecontext.h"
#include "link/mediarecords.h"
#include "link/payload.h"
#include "media/medialink.h"
#include "media/mediatext.h"
#include "panel/panelenv.h"
#include "panel/prompter.h"
#include "widgets/stylehelp.h"

#include <QMessageBox>
#include <QMouseEvent>
#include <QSettings>

namespace {
QSettings* localSettings()
{
    MachineContext* context = MachineContext::instance();
    return context ? context->settings() : nullptr;
}

// The notice that recording is not possible while the streamer streams; one at a time,
// also across recorder dialogs (the dialog itself closes when it opens).
QPointer<QMessageBox>& streamingWarning()
{
    // A QPointer goes null when the box is destroyed, which WA_DeleteOnClose does on closing, so a
    // new warning can appear once the previous one is gone.
    static QPointer<QMessageBox> box;
    return box;
}

// The input the recorder starts with when none is chosen yet: the first main bus.
constexpr int LargeDefaultInput = 20;
constexpr int CompactDefaultInput = 10;
}  // namespace

RecordDialog::RecordDialog(QWidget* parent) : QDialog(parent), ui(new Ui::RecordDialog)
{
    // 1.
    ui->setupUi(this);
    if (parent)
        setWindowTitle(parent->windowTitle());
    // Any close, including the reject() in statusReceived, ends in deletion.
    connect(this, &QDialog::finished, this, &QObject::deleteLater);
    resize(scaled(1066), scaled(640));
    if (QSettings* s = localSettings())
        restoreGeometry(s->value(QStringLiteral("recordGeomerty")).toByteArray());

    // 2.
    setStyleProperty(ui->songLabel, "cls", QStringLiteral("lcd"));
    setStyleProperty(ui->statusLabel, "cls", QStringLiteral("lcd"));
    setStyleProperty(ui->recButton, "cls", QStringLiteral("butSqr"));
    setStyleProperty(ui->stopButton, "cls", QStringLiteral("butSqr"));
    ui->recButton->setIcon(QIcon(QStringLiteral(":/img/but rec.png")));
    ui->stopButton->setIcon(QIcon(QStringLiteral(":/img/but stop.png")));
    for (QPushButton* b : {ui->recButton, ui->stopButton})
        b->setIconSize(QSize(scaled(80), scaled(80)));
    ui->closeButton->setIcon(QIcon(QStringLiteral(":/img/img/but cancel.png")));
    ui->closeButton->setIconSize(QSize(scaled(40), scaled(40)));
    ui->closeButton->setFixedSize(scaled(80), scaled(64));
    connect(ui->closeButton, &QPushButton::clicked, this, &QDialog::accept);

    // 3.
    connect(ui->recButton, &QPushButton::clicked, this, &RecordDialog::recorderRec);
    connect(ui->stopButton, &QPushButton::clicked, this, &RecordDialog::recorderStop);
    // Shift-presses on the record button are intercepted in eventFilter.
    ui->recButton->installEventFilter(this);
    // Only one of record and stop is shown at a time; statusReceived swaps them.
    ui->stopButton->hide();

    // 4.
    ui->destBox->addItem(tr("Internal memory"));
    ui->destBox->addItem(tr("USB stick"));
    // activated fires only on a user choice, so statusReceived setting the index does not send a
    // command back.
    connect(ui->destBox, qOverload<int>(&QComboBox::activated), this, &RecordDialog::recInput);

    // 5.
    MediaLink::listen(CmdCode::RecorderStatusN, this, [this](const QByteArray& p) {
        RecorderStatusRecord r;
        if (r.decode(p))
            statusReceived(r);
    });

    // 6.
    setupInputs();

    // 7.
    if (auto* volume = MediaLink::block<DspParVolume>(QStringLiteral("RecVol")))
        volume->attachControls(ui->volumeSlider, ui->volumeSpinBox, nullptr, nullptr, nullptr);
    else
        qCDebug(lcMedia, "RecVol cannot be found");
    if (auto* level = MediaLink::block<DspParReadback>(QStringLiteral("RecLevelL")))
        level->attachBar(ui->levelBarL);
    else
        qCDebug(lcMedia, "RecLevelL cannot be found");
    if (auto* level = MediaLink::block<DspParReadback>(QStringLiteral("RecLevelR")))
        level->attachBar(ui->levelBarR);
    else
        qCDebug(lcMedia, "RecLevelR cannot be found");

    // 8.
    ui->statusLabel->setText(tr("Stopped"));
    // Without a connection the label stays at "Stopped" until a notification arrives.
    if (MediaLink::connected()) {
        MediaLink::request(CmdCode::RecorderStatus, QByteArray(), this, [this](const QByteArray& p) {
            RecorderStatusRecord r;
            if (r.decode(p))
                statusReceived(r);
        });
    }
}

RecordDialog::~RecordDialog()
{
    // Removes the notification listener and calls forget for this dialog before ui is deleted,
    // because the handlers registered in the constructor capture this and touch ui.
    MediaLink::unlisten(CmdCode::RecorderStatusN);
    MediaLink::forget(this);
    if (QSettings* s = localSettings())
        s->setValue(QStringLiteral("recordGeomerty"), saveGeometry());
    delete ui;
}

QStringList RecordDialog::inputNames(const DspParContainer* container, int count)
{
    QStringList names;
    // Names are DspParName parameters looked up by id. Ids step by 100 from 10101 within a
    // ten-thousand block, and a missing id moves to x0101 of the next block. For example, with
    // 10101 and 10201 present but 10301 absent, the third name comes from 20101. Once the id
    // passes 49999, or with a null container, every remaining entry becomes "Unknown channel c",
    // so the list always holds count names.
    int id = 10101;
    for (int c = 0; c < count; ++c) {
        const DspParName* name = nullptr;
        // Ids stay at or below 49999 here, so the quint16 cast does not wrap. With a null
        // container the loop only jumps 10101, 20101, 30101, 40101, 50101 and stops.
        while (id <= 49999 && !(name = container ? qobject_cast<DspParName*>(container->findPar(quint16(id))) : nullptr))
            id = (id / 10000 + 1) * 10000 + 101;
        if (!name) {
            names << tr("Unknown channel %1").arg(c);
            continue;
        }
        names << name->text();
        // The next channel is looked for 100 further on in the same block.
        id += 100;
    }
    return names;
}

void RecordDialog::setupInputs()
{
    m_left = MediaLink::block<DspParMatrix>(QStringLiteral("RecMatrixL"));
    m_right = MediaLink::block<DspParMatrix>(QStringLiteral("RecMatrixR"));
    // Without both matrices the boxes stay empty and no input signals are connected; showInputs,
    // leftInput and rightInput check for them as well.
    if (!m_left || !m_right)
        return;
    // Item 0 of the right box has data -1 and the names follow, so right-box index n means matrix
    // input n-1, while the left-box index equals the input.
    ui->rightBox->addItem(tr("Same as Left"), -1);
    const QStringList names = inputNames(MediaLink::container(), m_left->count());
    for (int c = 0; c < names.size(); ++c) {
        ui->leftBox->addItem(names.at(c), c);
        ui->rightBox->addItem(names.at(c), c);
    }
    // A negative firstEnabled means no input is selected yet, and both channels then get the same
    // default input.
    if (m_left->firstEnabled() < 0) {
        // The large model is the one whose descriptor names the Vexa Grande.
        const bool large = MachineContext::instance()->machineType().contains(QLatin1String("Vexa Grande"));
        const int input = large ? LargeDefaultInput : CompactDefaultInput;
        m_left->enableChangeSingle(input);
        m_right->enableChangeSingle(input);
    }
    showInputs();
    connect(ui->leftBox, qOverload<int>(&QComboBox::activated), this, &RecordDialog::leftInput);
    connect(ui->rightBox, qOverload<int>(&QComboBox::activated), this, &RecordDialog::rightInput);
    // Another panel may choose the inputs too.
    for (DspParMatrix* m : {m_left.data(), m_right.data()})
        connect(m, &DspParMatrix::enableChanged, this, &RecordDialog::showInputs, Qt::QueuedConnection);
}

void RecordDialog::showInputs()
{
    if (!m_left || !m_right)
        return;
    const int left = m_left->firstEnabled();
    const int right = m_right->firstEnabled();
    // The right box shows "Same as Left" whenever both matrices pick the same input, even if they
    // were set separately. For example, left 3 and right 3 give index 0, while left 3 and right 5
    // give index 6.
    ui->leftBox->setCurrentIndex(left);
    ui->rightBox->setCurrentIndex(left == right ? 0 : right + 1);
}

void RecordDialog::statusReceived(const RecorderStatusRecord& s)
{
    // Destination 0 selects item 0 (internal memory) and any other value selects item 1 (USB
    // stick); the box is hidden when selectable is 0.
    ui->destBox->setCurrentIndex(s.destination != 0 ? 1 : 0);
    ui->destBox->setVisible(s.selectable != 0);
    // Checked in order: no media first, which leaves the buttons as they are, then Idle. Any other
    // state with media present is displayed as a running recording, with elapsed time and the
    // file's base name, and the destination is locked while it lasts.
    if (s.mediaPresent == 0) {
        ui->statusLabel->setText(tr("No USB media"));
        ui->songLabel->clear();
        ui->destBox->setEnabled(true);
    } else if (s.state == RecorderStatusRecord::Idle) {
        ui->statusLabel->setText(tr("Stopped"));
        ui->songLabel->clear();
        ui->stopButton->hide();
        ui->recButton->show();
        ui->destBox->setEnabled(true);
    } else {
        ui->statusLabel->setText(tr("RECORDING %1").arg(MediaText::timeText(s.time)));
        ui->songLabel->setText(MediaText::completeBaseName(s.file));
        ui->recButton->hide();
        ui->stopButton->show();
        ui->destBox->setEnabled(false);
    }
    // The warning is parented to this dialog's parent, not to the dialog, so it survives the
    // reject() that follows, which closes this dialog and, through finished, deletes it. The null
    // check keeps one box at a time across all recorder dialogs.
    if (s.state == RecorderStatusRecord::RefusedStreaming && !streamingWarning()) {
        auto* box = new QMessageBox(QMessageBox::Warning, tr("Recorder"),
                                    tr("Recorder function not available while streaming."), QMessageBox::Ok,
                                    parentWidget());
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setModal(false);
        streamingWarning() = box;
        box->show();
        reject();
    }
}

void RecordDialog::recorderRec()
{
    // A hidden destination box always means internal memory (0), whatever index it holds.
    const qint8 destination = !ui->destBox->isHidden() && ui->destBox->currentIndex() != 0 ? 1 : 0;
    // Sends an empty name, the second field 1 and the chosen destination.
    MediaLink::call(CmdCode::RecordFile, Payload::make(QStringLiteral(""), qint8(1), destination));
}

void RecordDialog::recorderStop()
{
    MediaLink::send(CmdCode::RecordStop);
}

void RecordDialog::recInput(int index)
{
    // Same command as recorderRec but with the second field 0. Only the destination choice is
    // sent: index 0 gives 0, any other index gives 1.
    MediaLink::call(CmdCode::RecordFile, Payload::make(QStringLiteral(""), qint8(0), qint8(index != 0 ? 1 : 0)));
}

void RecordDialog::leftInput(int index)
{
    if (!m_left)
        return;
    // The left-box index is used as the matrix input as it is.
    m_left->enableChangeSingle(index);
    // "Same as Left" keeps following the left channel.
    if (m_right && ui->rightBox->currentIndex() == 0)
        m_right->enableChangeSingle(index);
}

void RecordDialog::rightInput(int index)
{
    if (!m_right)
        return;
    // Index 0 ("Same as Left") copies the left matrix's current input; other indices drop the
    // offset, so index 4 selects input 3.
    m_right->enableChangeSingle(index == 0 && m_left ? m_left->firstEnabled() : index - 1);
}

bool RecordDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Only a press with Shift alone qualifies, because the modifiers must equal ShiftModifier
    // exactly. A cancelled or blank name sends nothing.
    if (watched == ui->recButton && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(event)->modifiers() == Qt::ShiftModifier) {
        // A recording under a name typed by hand, always in internal memory.
        const QString name = Prompter::textInput(this, tr("Manually type name"), tr("Set Rec file:"));
        if (!name.trimmed().isEmpty())
            MediaLink::call(CmdCode::RecordFile, Payload::make(name, qint8(1), qint8(0)));
        // Swallowing the press means the button never emits clicked, so recorderRec is not called
        // as well.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
