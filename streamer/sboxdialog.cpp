/*
 * Drives the streamer box from the panel: requests and settings go out as RPC commands through the
 * context's socket and service, and replies and state notifications (notifications only from the
 * box's own socket) meet in apply, which updates the widgets and the few values kept here. A
 * change in the camera count queues a rebuild of the per-camera boxes, whose names, and every
 * still on the StillPeriodMs timer, are fetched with blocking requests; because those waits run
 * events, m_readingStills and m_generation guard against overlapping and outdated work. The live
 * preview comes apart: UDP datagrams from the streamer's address only are assembled into JPEG
 * frames, decoded at the preview area's size and shown. When no picture arrives for NoSignalMs, a
 * "No Signal" picture replaces it.
 */
#include "sboxdialog.h"
#include "ui_sboxdialog.h"

#include "link/cmdcodes.h"
#include "link/machinecontext.h"
#include "link/payload.h"
#include "link/remcmd.h"
#include "link/rpcservice.h"
#include "link/streamsettings.h"
#include "panel/panelenv.h"
#include "widgets/statusbutton.h"
#include "widgets/stylehelp.h"

#include <QAbstractSocket>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScroller>
#include <QSettings>
#include <QUdpSocket>

Q_LOGGING_CATEGORY(lcStreamer, "corvid.streamer")

namespace {
const char* const GeometryKey = "sboxGeomerty";

// The style sheet colours a state label by this property.
void setState(QLabel* label, const QString& text, const char* state)
{
    label->setText(text);
    setStyleProperty(label, "state", QString::fromLatin1(state));
}

// The returned names are the "state" property values the style sheet keys on; every state other
// than Ok and Stop is styled as connecting.
const char* stateName(int flags)
{
    switch (Sbox::stateOf(flags)) {
    case Sbox::State::Ok:
        return "ok";
    case Sbox::State::Stop:
        return "stop";
    default:
        return "connecting";
    }
}
}  // namespace

// m_datagram gets the largest datagram's size once, so each readDatagram fills the same buffer
// with no allocation.
SboxDialog::SboxDialog(QWidget* parent) : QDialog(parent), ui(new Ui::SboxDialog), m_datagram(SboxPreview::MaxDatagram, 0)
{
    ui->setupUi(this);
    if (parent)
        setWindowTitle(parent->windowTitle());
    // The dialog deletes itself once finished, so it has to be created with new and not used after
    // it closes.
    connect(this, &QDialog::finished, this, &QObject::deleteLater);
    MachineContext* context = MachineContext::instance();
    if (context && context->settings())
        restoreGeometry(context->settings()->value(GeometryKey).toByteArray());
    ui->autoStreamButton->hide();
    // previewArea is taken from this label's contents, so every preview frame is decoded for this
    // fixed size.
    ui->previewLbl->setFixedSize(scaled(512), scaled(288));
    ui->closeButton->setIconSize(QSize(scaled(64), scaled(64)));
    ui->verticalLayout->setAlignment(Qt::AlignTop);
    QScroller::grabGesture(ui->camScroll->viewport(), QScroller::LeftMouseButtonGesture);
    connect(ui->manualBut, &QPushButton::toggled, this, &SboxDialog::manualToggle);
    connect(ui->streamBut, &QPushButton::toggled, this, &SboxDialog::streamToggle);
    connect(ui->closeButton, &QToolButton::clicked, this, &QDialog::accept);

    m_udp = new QUdpSocket(this);
    // If the port cannot be bound, no preview frame is ever shown, and the no-signal timer still
    // puts up "No Signal" after NoSignalMs.
    if (!m_udp->bind(QHostAddress::AnyIPv4, SboxPreview::Port))
        qCDebug(lcStreamer, "Cannot listen for frames");
    else
        connect(m_udp, &QUdpSocket::readyRead, this, &SboxDialog::newUdpFrame);

    connect(&m_noSignalTimer, &QTimer::timeout, this, &SboxDialog::noSignalTimeout);
    // Restarted by each shown frame, so it fires only after NoSignalMs without a picture.
    m_noSignalTimer.start(NoSignalMs);
    connect(&m_stillTimer, &QTimer::timeout, this, &SboxDialog::updatePreview);
    m_stillTimer.start(StillPeriodMs);

    m_noSignal = QPixmap(384, 216);
    m_noSignal.fill(Qt::black);
    {
        QPainter p(&m_noSignal);
        p.setPen(Qt::white);
        p.setFont(QFont(QStringLiteral("Sans"), 21));
        const QString text = tr("No Signal");
        // Centred on the picture; the baseline sits in its middle.
        const int width = p.fontMetrics().horizontalAdvance(text);
        p.drawText((m_noSignal.width() - width) / 2, 108, text);
    }

    // Unregistered in the destructor under the same code.
    if (RpcService* service = rpc())
        service->registerNotify(CmdCode::StreamerStateN, this, &SboxDialog::statusNotified);
    const ConnectionData box = context ? context->sboxData() : ConnectionData();
    ui->versionLbl->setText(tr("Orvo version: %1").arg(versionText(quint32(box.version))));
    // Each reply comes back through statusReply; the CameraCount answer is what first builds the
    // camera boxes.
    for (qint32 kind : {Sbox::CameraCount, Sbox::ActiveCamera, Sbox::Streaming, Sbox::AutoSelect})
        ask(kind);
}

SboxDialog::~SboxDialog()
{
    if (RpcService* service = rpc()) {
        service->clearAsyncPool(this);
        service->unregisterNotify(CmdCode::StreamerStateN);
    }
    MachineContext* context = MachineContext::instance();
    if (context && context->settings())
        context->settings()->setValue(GeometryKey, saveGeometry());
    delete ui;
}

QIODevice* SboxDialog::socket() const
{
    MachineContext* context = MachineContext::instance();
    return context ? context->sboxSocket() : nullptr;
}

RpcService* SboxDialog::rpc() const
{
    MachineContext* context = MachineContext::instance();
    return context ? context->rpcService() : nullptr;
}

QSize SboxDialog::previewArea() const
{
    return ui->previewLbl->contentsRect().size();
}

QImage SboxDialog::shownPicture() const
{
    return ui->previewLbl->picture();
}

QString SboxDialog::stateText(int flags)
{
    switch (Sbox::stateOf(flags)) {
    case Sbox::State::Ok:
        return tr("OK");
    case Sbox::State::Stop:
        return tr("STOP");
    default:
        return tr("CONNECTING");
    }
}

void SboxDialog::ask(qint32 kind)
{
    // Nothing waits here: the reply arrives later in statusReply.
    if (RpcService* service = rpc())
        service->sendCommandAsync(socket(), CmdCode::StreamerRead, Payload::make(kind), this, &SboxDialog::statusReply);
}

void SboxDialog::set(qint32 kind, qint32 value)
{
    // Queued without a reply handler: what changes on screen comes from the local handlers or the
    // box's later reports.
    if (RpcService* service = rpc())
        service->queueCommand(socket(), CmdCode::StreamerWrite, Payload::make(kind, value));
}

void SboxDialog::statusReply(const RpcHeader&, const QByteArray& payload)
{
    Sbox::Value value;
    if (Sbox::parseValue(payload, &value))
        apply(value);
}

bool SboxDialog::statusNotified(const RpcHeader&, const QByteArray& payload, QByteArray&)
{
    // Any peer of the panel may send frames; the box's state comes from the box alone.
    RpcService* service = rpc();
    // Returns false on every path and leaves the reply buffer empty.
    if (service && service->dispatchingDevice() && service->dispatchingDevice() != socket())
        return false;
    Sbox::Value value;
    if (Sbox::parseValue(payload, &value))
        apply(value);
    return false;
}

void SboxDialog::apply(const Sbox::Value& v)
{
    switch (v.kind) {
    case Sbox::CameraCount:
        m_cameraCount = v.value;
        // Queued so the rebuild, with its blocking name request, runs from the event loop and not
        // inside this reply or notification handler.
        QMetaObject::invokeMethod(this, "updateCamInterface", Qt::QueuedConnection);
        break;
    case Sbox::Streaming: {
        // As with AutoSelect below, setting the button quietly keeps streamToggle from sending the
        // value back to the box.
        const QSignalBlocker quiet(ui->streamBut);
        ui->streamBut->setChecked(v.value != 0);
        refreshButtons();
        break;
    }
    case Sbox::AutoSelect: {
        // What the box reports is not sent back to it.
        const QSignalBlocker quiet(ui->manualBut);
        // The button means manual mode, so AutoSelect 1 leaves it unchecked and refreshButtons
        // disables every Activate button.
        ui->manualBut->setChecked(v.value == 0);
        refreshButtons();
        break;
    }
    case Sbox::ActiveCamera:
        m_activeCamera = v.value;
        refreshButtons();
        break;
    case Sbox::FullStatus:
        applyStatus(v.status);
        break;
    default:
        break;
    }
}

void SboxDialog::applyStatus(const Sbox::Status& s)
{
    setState(ui->outStatLabel, stateText(s.outFlags), stateName(s.outFlags));
    ui->outParLabel->setText(tr("%1x%2 %3 fps").arg(s.outWidth).arg(s.outHeight).arg(s.fps));
    // Only an audioFlag of zero reads as connecting; any other value is shown as OK.
    if (s.audioFlag == 0)
        setState(ui->audioStatLabel, tr("CONNECTING"), "connecting");
    else
        setState(ui->audioStatLabel, tr("OK"), "ok");
    ui->audioParLabel->setText(tr("%1 Hz, %2 ch").arg(s.sampleRate).arg(s.channels));
    // Bounded by both lists: the status may name more or fewer cameras than boxes have been built.
    for (int i = 0; i < s.cameras.size() && i < m_camBoxes.size(); ++i) {
        const Sbox::Camera& c = s.cameras.at(i);
        const bool ok = Sbox::stateOf(c.flags) == Sbox::State::Ok;
        // A working camera whose picture differs from the output, say 1280x720 against 1920x1080,
        // is marked INV RES rather than OK.
        if (ok && (c.width != s.outWidth || c.height != s.outHeight))
            setState(m_statLabels.at(i), tr("INV RES"), "invres");
        else
            setState(m_statLabels.at(i), stateText(c.flags), stateName(c.flags));
        m_parLabels.at(i)->setText(QStringLiteral("%1x%2").arg(c.width).arg(c.height));
    }
}

void SboxDialog::refreshButtons()
{
    const bool manual = ui->manualBut->isChecked();
    for (StatusButton* button : qAsConst(m_activateButtons)) {
        // The active camera's button is marked whatever the mode; clicks are possible in manual
        // mode only.
        button->enableChange(button->property("id").toInt() == m_activeCamera);
        button->setEnabled(manual);
    }
}

void SboxDialog::camClick()
{
    QObject* button = sender();
    if (!button)
        return;
    // Marked locally at once, before the box confirms the change.
    m_activeCamera = button->property("id").toInt();
    refreshButtons();
    set(Sbox::ActiveCamera, m_activeCamera);
}

void SboxDialog::manualToggle(bool on)
{
    set(Sbox::AutoSelect, on ? 0 : 1);
    refreshButtons();
}

void SboxDialog::streamToggle(bool on)
{
    set(Sbox::Streaming, on ? 1 : 0);
    // Starting asks the box which camera is active; stopping clears the mark with -1, an index no
    // button carries.
    if (on)
        ask(Sbox::ActiveCamera);
    else
        m_activeCamera = -1;
    refreshButtons();
}

void SboxDialog::clearCameras()
{
    // Deleting a group box deletes its labels and button too, so the other lists are only emptied;
    // the bumped generation tells a running updatePreview its labels are gone.
    qDeleteAll(m_camBoxes);
    m_camBoxes.clear();
    m_previewLabels.clear();
    m_parLabels.clear();
    m_statLabels.clear();
    m_activateButtons.clear();
    ++m_generation;
}

void SboxDialog::updateCamInterface()
{
    // The names first: the wait runs events, and a rebuild that runs meanwhile is simply
    // replaced by this one.
    StreamSettings names;
    QByteArray reply;
    QPointer<SboxDialog> self(this);
    RpcService* service = rpc();
    // A blocking request; if it fails or its reply does not parse, names stay empty and every box
    // gets a default title.
    if (service && service->sendCommand(socket(), CmdCode::StreamerRead, Payload::make(qint32(Sbox::CameraNames), qint32(0)), reply)) {
        Payload::Reader in(reply);
        qint32 kind = 0, value = 0;
        QByteArray text;
        in >> kind >> value >> text;
        if (in.ok())
            names.parse(text);
    }
    // The dialog may have been closed and deleted during the wait.
    if (!self)
        return;

    clearCameras();
    // A negative or missing count builds no boxes, and more than Sbox::MaxCameras builds only that
    // many.
    const int count = qBound(0, m_cameraCount, Sbox::MaxCameras);
    for (int i = 0; i < count; ++i) {
        // Without a stored name, camera 0 is titled "CAM1".
        const QString title = names.value(QStringLiteral("cam%1name").arg(i), QStringLiteral("CAM%1").arg(i + 1)).toString();
        auto* box = new QGroupBox(title, ui->camList);
        box->setObjectName(QStringLiteral("camBox"));
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(scaled(4), scaled(4), scaled(4), scaled(4));
        row->setSpacing(scaled(8));
        auto* still = new QLabel(box);
        still->setObjectName(QStringLiteral("inPreviewLabel"));
        still->setFixedSize(StillWidth, StillHeight);
        auto* par = new QLabel(box);
        par->setObjectName(QStringLiteral("inParLabel"));
        auto* stat = new QLabel(box);
        stat->setObjectName(QStringLiteral("inStatLabel"));
        stat->setWordWrap(true);  // long states take two lines rather than push the button out
        auto* activate = new StatusButton(tr("Activate"), box);
        activate->setObjectName(QStringLiteral("inActivateButton"));
        activate->setFocusPolicy(Qt::NoFocus);
        activate->setProperty("id", i);
        activate->enableChange(i == m_activeCamera);
        connect(activate, &QPushButton::clicked, this, &SboxDialog::camClick);
        row->addWidget(still);
        row->addWidget(par, 1);
        row->addWidget(stat, 1);
        row->addWidget(activate);
        ui->verticalLayout->addWidget(box);
        m_camBoxes.append(box);
        m_previewLabels.append(still);
        m_parLabels.append(par);
        m_statLabels.append(stat);
        m_activateButtons.append(activate);
    }
    refreshButtons();
    // Fetches the stills at once rather than waiting up to StillPeriodMs.
    updatePreview();
}

void SboxDialog::updatePreview()
{
    // Every still is read with one request per line; a refresh that comes due while one
    // runs (the waits run events) is left out.
    if (m_readingStills || !socket())
        return;
    m_readingStills = true;
    QPointer<SboxDialog> self(this);
    int generation = m_generation;
    for (int i = 0; i < m_previewLabels.size(); ++i) {
        QPointer<QLabel> label = m_previewLabels.at(i);
        // Blocking read of one still; events run meanwhile and may rebuild or delete.
        const QImage still = RemCmd::readImage(socket(), rpc(), QStringLiteral("::cam%1").arg(i));
        // The dialog is gone, so its flag no longer matters.
        if (!self)
            return;
        if (generation != m_generation) {
            // The boxes were rebuilt meanwhile: start again with the new ones.
            generation = m_generation;
            // The loop's ++i brings i back to 0, the first of the new labels.
            i = -1;
            continue;
        }
        // A failed read gives a null image and leaves the earlier still in place.
        if (label && !still.isNull())
            label->setPixmap(QPixmap::fromImage(still.scaled(StillWidth, StillHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    }
    m_readingStills = false;
}

QHostAddress SboxDialog::streamerAddress() const
{
    // Over a network socket only the connected peer counts, and an unconnected one yields a null
    // address that drops every datagram; any other device falls back to the address stored with
    // the box's connection data.
    if (auto* s = qobject_cast<QAbstractSocket*>(socket()))
        return s->state() == QAbstractSocket::ConnectedState ? s->peerAddress() : QHostAddress();
    MachineContext* context = MachineContext::instance();
    return context && socket() ? QHostAddress(context->sboxData().address) : QHostAddress();
}

void SboxDialog::newUdpFrame()
{
    // Found once per batch of pending datagrams.
    const QHostAddress streamer = streamerAddress();
    QHostAddress from;
    while (m_udp->hasPendingDatagrams()) {
        const qint64 size = m_udp->readDatagram(m_datagram.data(), SboxPreview::MaxDatagram, &from);
        if (size < 0)
            break;
        // Pictures come from the connected streamer only, never from another host.
        if (streamer.isNull() || !streamer.isEqual(from, QHostAddress::TolerantConversion))
            continue;
        // A frame may span several datagrams; only a completed one goes on to decoding.
        if (m_assembler.feed(m_datagram.constData(), int(size)) != PreviewAssembler::FrameComplete)
            continue;
        // An undecodable frame keeps the last picture and does not restart the timer, so "No
        // Signal" may still appear.
        if (!m_decoder.decode(m_assembler.frameData(), m_assembler.frameSize(), previewArea()))
            continue;
        ui->previewLbl->setPicture(m_decoder.image());
        m_noSignalShown = false;
        ++m_framesShown;
        m_noSignalTimer.start();
    }
}

void SboxDialog::noSignalTimeout()
{
    const QSize area = previewArea();
    // Rescaled only when the area's size changes: for a 512x288 area the 384x216 picture covers it
    // at 512x288, matching the cache, so the cached image is reused.
    if (m_noSignalScaled.isNull() || PreviewDecoder::coverSize(m_noSignal.size(), area) != m_noSignalScaled.size())
        m_noSignalScaled = m_noSignal.toImage().scaled(area, Qt::KeepAspectRatioByExpanding, Qt::FastTransformation);
    ui->previewLbl->setPicture(m_noSignalScaled);
    m_noSignalShown = true;
}
