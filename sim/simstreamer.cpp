// Commands 513 and 514, notification 515, the "::cam%1" still images (command 2 on the
// streamer's connections) and the UDP preview of the simulated Orvo.

#include "simstreamer.h"

#include "link/cmdcodes.h"
#include "link/payload.h"
#include "link/streamsettings.h"
#include "sim/simregistry.h"

#include <QDateTime>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUdpSocket>
#include <cmath>

namespace {
// Settings file in the data directory that holds one "cam<i>name" key for each named camera.
const char* const NamesFile = "orvo.ini";
// Written for cameras 0 to 3 when the names file is missing; cameras beyond the fourth get no
// default name.
const char* const defaultNames[] = {"Altar", "Pulpit", "Choir", "Hall"};
// Stills are sent as raw 32-bit pixels, so one still is 240 × 135 × 4 = 129600 bytes.
constexpr int StillWidth = 240;
constexpr int StillHeight = 135;
constexpr qint32 OutWidth = 1920;
constexpr qint32 OutHeight = 1080;
}  // namespace

SimStreamer::SimStreamer(SimMachine* m) : SimCommandSet(m)
{
    const SimOptions& o = m->options();
    // The first cameras run at the output's resolution, the third at a lower one (a camera
    // the box cannot put on the output), the fourth is still connecting.
    m_cameras.resize(qBound(1, o.cameras, Sbox::MaxCameras));
    for (int i = 0; i < m_cameras.size(); ++i) {
        Camera& c = m_cameras[i];
        c.state.flags = i == 3 ? 1 : 3;
        c.state.width = i == 2 ? 1280 : OutWidth;
        c.state.height = i == 2 ? 720 : OutHeight;
        // Each camera's hue comes from the seed and its index: with seed 1, camera 0 gets hue 47
        // and camera 1 gets 130; setCameraCount uses the same formula so a camera keeps its
        // colour.
        c.color = QColor::fromHsv(int((o.seed * 47 + quint32(i) * 83) % 360), 150, 170);
    }
    loadNames();
    m_fault = o.previewFault;

    m->handleStreamer(CmdCode::StreamerRead, [this](const RpcHeader&, const QByteArray& p, QByteArray& r) { return read(p, r); });
    m->handleStreamer(CmdCode::StreamerWrite, [this](const RpcHeader&, const QByteArray& p, QByteArray&) { return write(p); });
    m->handleStreamer(CmdCode::ReadFile, [this](const RpcHeader&, const QByteArray& p, QByteArray& r) { return readFile(p, r); });
    connect(m, &SimMachine::streamingChanged, this, &SimStreamer::streamingChanged);

    m_udp = new QUdpSocket(this);
    connect(&m_tick, &QTimer::timeout, this, &SimStreamer::tick);
    m_tick.start(HeartbeatMs);
    m_frameTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_frameTimer, &QTimer::timeout, this, &SimStreamer::sendFrame);
    // The frame interval follows the clamped rate: 25 fps gives 40 ms, 0 is raised to 1 and gives
    // 1000 ms, 100 is lowered to 60 and gives 16 ms.
    m_frameTimer.start(1000 / qBound(1, o.fps, 60));
}

SimStreamer::~SimStreamer() = default;

void SimStreamer::loadNames()
{
    QFile f(m_machine->dataDir().filePath(QLatin1String(NamesFile)));
    // A missing file is created with the default names and then read back like an existing one; if
    // it cannot be written, the read finds nothing and every camera stays unnamed.
    if (!f.open(QIODevice::ReadOnly)) {
        // A new box: the first cameras have names, any further ones none.
        StreamSettings t;
        for (int i = 0; i < 4; ++i)
            t.setValue(QStringLiteral("cam%1name").arg(i), QString::fromLatin1(defaultNames[i]));
        QSaveFile out(f.fileName());
        if (out.open(QIODevice::WriteOnly) && out.write(t.toByteArray()) >= 0)
            out.commit();
        f.setFileName(out.fileName());
        f.open(QIODevice::ReadOnly);
    }
    // Keys that are absent leave the camera's name empty, which the pictures replace with "CAM"
    // and the camera's number.
    const StreamSettings t(f.readAll());
    for (int i = 0; i < m_cameras.size(); ++i)
        m_cameras[i].name = t.value(QStringLiteral("cam%1name").arg(i), QString()).toString();
}

QByteArray SimStreamer::names() const
{
    StreamSettings t;
    // Unnamed cameras are left out, so the reply holds only keys with a name.
    for (int i = 0; i < m_cameras.size(); ++i) {
        if (!m_cameras.at(i).name.isEmpty())
            t.setValue(QStringLiteral("cam%1name").arg(i), m_cameras.at(i).name);
    }
    return t.toByteArray();
}

Sbox::Status SimStreamer::status() const
{
    Sbox::Status s;
    // m_outFlags is 0 when stopped, 1 while the output starts up and 3 once tick has seen
    // StartUpMs pass.
    s.outFlags = m_outFlags;
    s.outWidth = OutWidth;
    s.outHeight = OutHeight;
    s.fps = 25;
    s.audioFlag = 1;
    s.sampleRate = 48000;
    s.channels = 2;
    for (const Camera& c : m_cameras)
        s.cameras.append(c.state);
    return s;
}

QString SimStreamer::describe() const
{
    return QStringLiteral("streaming=%1 auto=%2 active=%3 cameras=%4 out=%5 fault=%6 frames=%7")
        .arg(m_machine->isStreaming() ? 1 : 0)
        .arg(m_auto ? 1 : 0)
        .arg(m_active)
        .arg(m_cameras.size())
        .arg(int(m_outFlags))
        .arg(SimOptions::previewFaultName(m_fault))
        .arg(m_framesSent);
}

void SimStreamer::notify(qint32 kind)
{
    qint32 value = 0;
    Sbox::Status s;
    // Each kind carries one value; FullStatus carries the camera count plus the whole status, and
    // any other kind sends no notification.
    switch (kind) {
    case Sbox::CameraCount:
        value = m_cameras.size();
        break;
    case Sbox::Streaming:
        value = m_machine->isStreaming() ? 1 : 0;
        break;
    case Sbox::AutoSelect:
        value = m_auto ? 1 : 0;
        break;
    case Sbox::ActiveCamera:
        value = m_active;
        break;
    case Sbox::FullStatus:
        s = status();
        value = s.cameras.size();
        break;
    default:
        return;
    }
    m_machine->notifyStreamers(CmdCode::StreamerStateN, Sbox::valuePayload(kind, value, kind == Sbox::FullStatus ? &s : nullptr));
}

bool SimStreamer::read(const QByteArray& payload, QByteArray& reply)
{
    Payload::Reader in(payload);
    qint32 kind = 0;
    in >> kind;
    // A request without a kind gets an empty reply rather than an error.
    if (!in.ok())
        return true;  // an empty reply: nothing to read
    m_machine->log(QStringLiteral("orvo read %1").arg(kind));
    Payload::Writer out(reply);
    // Every reply repeats the kind before its value; FullStatus appends the status after the
    // camera count, CameraNames sends value 0 and then the names settings, and unknown kinds get
    // value 0.
    switch (kind) {
    case Sbox::CameraCount:
        out << kind << qint32(m_cameras.size());
        break;
    case Sbox::Streaming:
        out << kind << qint32(m_machine->isStreaming() ? 1 : 0);
        break;
    case Sbox::AutoSelect:
        out << kind << qint32(m_auto ? 1 : 0);
        break;
    case Sbox::ActiveCamera:
        out << kind << qint32(m_active);
        break;
    case Sbox::FullStatus: {
        const Sbox::Status s = status();
        out << kind << qint32(s.cameras.size());
        s.write(out);
        break;
    }
    case Sbox::CameraNames:
        out << kind << qint32(0) << names();
        break;
    default:
        out << kind << qint32(0);
        break;
    }
    return true;
}

bool SimStreamer::write(const QByteArray& payload)
{
    Payload::Reader in(payload);
    qint32 kind = 0, value = 0;
    in >> kind >> value;
    if (!in.ok())
        return true;
    switch (kind) {
    case Sbox::Streaming:
        // Streaming is switched through the machine; this object's own state follows in
        // streamingChanged.
        m_machine->setStreaming(value != 0);
        break;
    case Sbox::AutoSelect:
        setAutoSelect(value != 0);
        break;
    case Sbox::ActiveCamera:
        setActiveCamera(value);
        break;
    // Kinds that cannot be written, such as CameraCount or FullStatus, are ignored.
    default:
        break;
    }
    return true;  // answered empty, so the panel's request does not stay pending
}

bool SimStreamer::readFile(const QByteArray& payload, QByteArray& reply)
{
    Payload::Reader in(payload);
    QString name;
    qint64 pos = 0;
    quint16 count = 0;
    in >> name >> pos >> count;
    // Only "::cam" followed by one or two digits matches; "::cam3" selects camera 3, and a name
    // that does not match gives -1 and an empty reply.
    static const QRegularExpression camFile(QStringLiteral("^::cam(\\d{1,2})$"));
    const QRegularExpressionMatch m = camFile.match(name);
    const int camera = m.hasMatch() ? m.captured(1).toInt() : -1;
    // The box has no files but its cameras' stills: anything else is missing.
    if (!in.ok() || camera < 0 || camera >= m_cameras.size() || pos < 0)
        return true;
    QByteArray& image = m_stillCache[camera];
    // A read from position 0 renders a new still, and later positions are served from the cache,
    // so all blocks of one read come from the same picture even as time moves on.
    if (pos == 0 || image.isEmpty())
        image = still(camera);  // one picture for the whole read
    // A block as large as asked for, within what one reply frame carries.
    const QByteArray block = pos < image.size() ? image.mid(int(pos), qMin<int>(count, 32768)) : QByteArray("", 0);
    // The reply gives the whole still's size, the position asked for and the block, so the reader
    // knows when it has everything.
    reply = Payload::make(qint64(image.size()), pos, block);
    return true;
}

QByteArray SimStreamer::still(int camera) const
{
    // An index out of range gives an empty still.
    if (camera < 0 || camera >= m_cameras.size())
        return QByteArray();
    const Camera& c = m_cameras.at(camera);
    QImage image(StillWidth, StillHeight, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, StillHeight);
    sky.setColorAt(0, c.color.lighter(130));
    sky.setColorAt(1, c.color.darker(180));
    p.fillRect(image.rect(), sky);
    // A scene that changes with time: a sun that crosses the picture once a minute.
    const double t = double(m_machine->elapsedMs() % 60000) / 60000.0;
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(255, 230, 140));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(20 + t * 200, 40), 14, 14);
    p.setBrush(c.color.darker(250));
    // A dark band across the bottom 35 rows carries the camera's name on the left and the clock on
    // the right.
    p.drawRect(0, 100, StillWidth, 35);
    p.setPen(Qt::white);
    QFont font(QStringLiteral("Sans"));
    font.setPixelSize(20);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(8, 100, StillWidth - 16, 35), Qt::AlignLeft | Qt::AlignVCenter,
               c.name.isEmpty() ? QStringLiteral("CAM%1").arg(camera + 1) : c.name);
    font.setPixelSize(14);
    font.setBold(false);
    p.setFont(font);
    p.drawText(QRect(8, 100, StillWidth - 16, 35), Qt::AlignRight | Qt::AlignVCenter,
               QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    p.end();
    QByteArray out;
    out.reserve(StillWidth * StillHeight * 4);
    // Rows are copied width × 4 bytes at a time, so the result is tightly packed and exactly
    // 129600 bytes whatever the image's line alignment.
    for (int y = 0; y < StillHeight; ++y)
        out.append(reinterpret_cast<const char*>(image.constScanLine(y)), StillWidth * 4);
    return out;
}

void SimStreamer::setAutoSelect(bool on)
{
    // Setting the same mode again changes nothing and sends no notification.
    if (m_auto == on)
        return;
    m_auto = on;
    // Switching either way restarts the interval tick waits before the next automatic change.
    m_lastSwitch = m_machine->elapsedMs();
    m_machine->log(QStringLiteral("orvo auto %1").arg(on ? 1 : 0));
    notify(Sbox::AutoSelect);
}

void SimStreamer::setActiveCamera(int index)
{
    // Out-of-range indices and the camera already active are ignored without a notification.
    if (index < 0 || index >= m_cameras.size() || index == m_active)
        return;
    m_active = index;
    m_lastSwitch = m_machine->elapsedMs();
    m_machine->log(QStringLiteral("orvo active %1").arg(index));
    notify(Sbox::ActiveCamera);
}

void SimStreamer::setCameraCount(int count)
{
    // The count is clamped like the constructor's, and shrinking keeps the first cameras with
    // their state.
    count = qBound(1, count, Sbox::MaxCameras);
    if (count == m_cameras.size())
        return;
    const int old = m_cameras.size();
    m_cameras.resize(count);
    for (int i = old; i < count; ++i) {
        // Added cameras start with flags 3 at the output's resolution, unlike the constructor's
        // special third and fourth cameras.
        m_cameras[i].state = Sbox::Camera{3, OutWidth, OutHeight};
        m_cameras[i].color = QColor::fromHsv(int((m_machine->seed() * 47 + quint32(i) * 83) % 360), 150, 170);
    }
    // Names are read again so that added cameras pick up any names stored in the file.
    loadNames();
    // When the active camera was removed, selection falls back to camera 0; count is at least 1,
    // so that index exists.
    if (m_active >= count)
        setActiveCamera(0);
    notify(Sbox::CameraCount);
    notify(Sbox::FullStatus);
}

bool SimStreamer::setCamera(int index, int flags, int width, int height)
{
    if (index < 0 || index >= m_cameras.size())
        return false;
    m_cameras[index].state = Sbox::Camera{qint8(flags), width, height};
    notify(Sbox::FullStatus);
    return true;
}

void SimStreamer::setPreviewFault(SimOptions::PreviewFault fault, int frames)
{
    // With frames above 0 the fault lasts that many frames and sendFrame then clears it; with 0 it
    // stays until set again.
    m_fault = fault;
    m_faultFrames = frames;
    m_machine->log(QStringLiteral("orvo preview %1 %2").arg(SimOptions::previewFaultName(fault)).arg(frames));
}

void SimStreamer::streamingChanged(bool on)
{
    // Started, the output needs a moment to run; stopped, it stops at once.
    m_outFlags = on ? 1 : 0;
    // m_startedAt of -1 means no start-up is pending; tick uses it to raise the flags from 1 to 3.
    m_startedAt = on ? m_machine->elapsedMs() : -1;
    notify(Sbox::Streaming);
    notify(Sbox::FullStatus);
}

void SimStreamer::tick()
{
    const qint64 now = m_machine->elapsedMs();
    // Once StartUpMs has passed since streaming began, the output reports as fully running.
    if (m_startedAt >= 0 && now - m_startedAt >= StartUpMs) {
        m_startedAt = -1;
        m_outFlags = 3;
    }
    // Automatic selection moves on to the next running camera now and then.
    if (m_auto && now - m_lastSwitch >= AutoSwitchMs) {
        // The search starts after the active camera and wraps around: with four cameras and camera
        // 3 active it tries 0, 1, 2 and finally 3 itself, which setActiveCamera then ignores.
        for (int step = 1; step <= m_cameras.size(); ++step) {
            const int next = (m_active + step) % m_cameras.size();
            if (Sbox::stateOf(m_cameras.at(next).state.flags) == Sbox::State::Ok) {
                setActiveCamera(next);
                break;
            }
        }
        // The timer restarts even when no camera qualified, so the next search waits a full
        // AutoSwitchMs.
        m_lastSwitch = now;
    }
    // Every heartbeat also sends the full status, whether or not anything changed.
    notify(Sbox::FullStatus);
}

QImage SimStreamer::picture(qint64 ms) const
{
    const QSize size = m_machine->options().previewSize;
    QImage image(size, QImage::Format_RGB32);
    // The active index is clamped so that an out-of-range value still picks an existing camera's
    // colour and name.
    const Camera& c = m_cameras.at(qBound(0, m_active, m_cameras.size() - 1));
    QPainter p(&image);
    QLinearGradient back(0, 0, size.width(), size.height());
    back.setColorAt(0, c.color.lighter(120));
    back.setColorAt(1, c.color.darker(200));
    p.fillRect(image.rect(), back);
    p.setRenderHint(QPainter::Antialiasing);
    // Colour bars along the bottom and a ball that bounces across: motion is easy to see.
    const int barH = size.height() / 8;
    for (int i = 0; i < 8; ++i)
        p.fillRect(QRect(i * size.width() / 8, size.height() - barH, size.width() / 8 + 1, barH), QColor::fromHsv(i * 45, 200, 230));
    const double phase = double(ms % 4000) / 4000.0;
    // Every 4 s the ball travels from 90 % of the width to 10 % and back, and its height bounces
    // four times, between 55 % and 25 % of the height.
    const double x = size.width() * (0.1 + 0.8 * std::abs(2 * phase - 1));
    const double y = size.height() * (0.55 - 0.3 * std::abs(std::sin(phase * 6.2832 * 2)));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    const double r = size.height() / 14.0;
    p.drawEllipse(QPointF(x, y), r, r);
    p.setPen(Qt::white);
    QFont font(QStringLiteral("Sans"));
    font.setBold(true);
    font.setPixelSize(qMax(10, size.height() / 9));
    p.setFont(font);
    const QString name = c.name.isEmpty() ? QStringLiteral("CAM%1").arg(m_active + 1) : c.name;
    p.drawText(QRect(size.width() / 24, size.height() / 20, size.width(), size.height() / 6), Qt::AlignLeft | Qt::AlignVCenter, name);
    font.setBold(false);
    font.setPixelSize(qMax(8, size.height() / 12));
    p.setFont(font);
    p.drawText(QRect(0, size.height() / 20, size.width() * 23 / 24, size.height() / 6), Qt::AlignRight | Qt::AlignVCenter,
               QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")).left(10));
    p.end();
    return image;
}

QByteArray SimStreamer::encode(const QImage& image)
{
    // The datagrams' offsets have 16 bits: a picture must stay below 64 KiB.
    for (;;) {
        m_jpeg.clear();
        QBuffer buffer(&m_jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpg");
        writer.setQuality(m_quality);
        // A write failure gives an empty result, which sendFrame treats as no frame.
        if (!writer.write(image))
            return QByteArray();
        if (m_jpeg.size() <= MaxPicture || m_quality <= 10)
            return m_jpeg;
        m_quality -= 10;
    }
}

void SimStreamer::sendFrame()
{
    using Fault = SimOptions::PreviewFault;
    const QList<QHostAddress> peers = m_machine->streamerPeers();
    // Without peers no picture is made and any fault countdown is not used up.
    if (peers.isEmpty())
        return;
    // The fault is taken before the countdown, so the last counted frame is still affected.
    const Fault fault = m_fault;
    if (m_faultFrames > 0 && --m_faultFrames == 0)
        m_fault = Fault::None;
    // A stopped preview still counts down its frames but sends nothing.
    if (fault == Fault::Stop)
        return;
    QByteArray jpeg = encode(picture(m_machine->elapsedMs()));
    if (jpeg.isEmpty())
        return;
    if (fault == Fault::Corrupt) {
        // Corrupt inverts every byte, so the datagrams arrive whole but the picture does not
        // decode.
        for (char& b : jpeg)
            b = char(~b);
    } else if (fault == Fault::Oversize) {
        // Past the panel's buffer; the bytes after the picture's end are ignored by decoders.
        jpeg.append(QByteArray(SboxPreview::BufferSize + 8000 - jpeg.size(), '\0'));
    }
    QList<QByteArray> parts = SboxPreview::fragments(jpeg, m_frame);
    // The frame number advances even for frames whose parts are dropped or reordered, and wraps at
    // FrameMask.
    m_frame = (m_frame + 1) & SboxPreview::FrameMask;
    const int middle = parts.size() / 2;
    // The fault acts on the middle part; a picture of one part is dropped entirely, and Reorder
    // needs two parts to swap the one before the middle with the middle.
    if (fault == Fault::Drop)
        parts.removeAt(middle);
    else if (fault == Fault::Duplicate)
        parts.insert(middle, parts.at(middle));
    else if (fault == Fault::Reorder && parts.size() >= 2)
        parts.swapItemsAt(qMax(0, middle - 1), middle);
    // Every peer receives the same datagrams in the same order.
    for (const QHostAddress& peer : peers) {
        for (const QByteArray& part : qAsConst(parts))
            m_udp->writeDatagram(part, peer, SboxPreview::Port);
    }
    // The count includes frames sent with any fault other than Stop.
    ++m_framesSent;
}

SIM_STREAMER_COMMAND_SET(SimStreamer)
