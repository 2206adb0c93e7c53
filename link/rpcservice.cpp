#include "rpcservice.h"

#include <QAbstractSocket>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QtEndian>

Q_LOGGING_CATEGORY(lcRpc, "corvid.rpc")

namespace {
// Counts a wait for the lifetime of a scope.
struct WaitScope {
    explicit WaitScope(int& depth) : depth(depth) { ++depth; }
    ~WaitScope() { --depth; }
    int& depth;
};
}  // namespace

QByteArray RpcHeader::toBytes() const
{
    char b[Size];
    qToLittleEndian<quint16>(magic, b);
    qToLittleEndian<quint16>(seq, b + 2);
    qToLittleEndian<quint16>(cmd, b + 4);
    qToLittleEndian<quint16>(len, b + 6);
    return QByteArray(b, Size);
}

RpcHeader RpcHeader::fromBytes(const char* p)
{
    RpcHeader h;
    h.magic = qFromLittleEndian<quint16>(p);
    h.seq = qFromLittleEndian<quint16>(p + 2);
    h.cmd = qFromLittleEndian<quint16>(p + 4);
    h.len = qFromLittleEndian<quint16>(p + 6);
    return h;
}

QByteArray RpcService::frame(quint16 seq, quint16 cmd, const QByteArray& payload)
{
    RpcHeader h;
    h.seq = seq;
    h.cmd = cmd;
    h.len = quint16(payload.size());
    return h.toBytes() + payload;
}

RpcService::RpcService(QObject* parent) : QObject(parent)
{
    m_clock.start();
    m_handlers.insert(RpcHeader::ErrorField,
                      Handler{nullptr, false, [this](const RpcHeader& h, const QByteArray& p, QByteArray& r) {
                                  return errorReceived(h, p, r);
                              }});
    m_handlers.insert(RpcHeader::ReplyField,
                      Handler{nullptr, false, [this](const RpcHeader& h, const QByteArray& p, QByteArray& r) {
                                  return replyReceived(h, p, r);
                              }});
}

RpcService::~RpcService() = default;

// Nothing more can be written to or arrive on dev.  Bytes already buffered on a closed
// socket are still read by the callers before they give up.
bool RpcService::deviceGone(const QPointer<QIODevice>& dev)
{
    if (!dev || !dev->isOpen())
        return true;
    if (auto* s = qobject_cast<QAbstractSocket*>(dev.data()))
        return s->state() == QAbstractSocket::UnconnectedState;
    return false;
}

// A complete frame (possibly after stray bytes) is buffered on dev.
static bool frameBuffered(QIODevice* dev)
{
    if (!dev->isOpen() || dev->bytesAvailable() < RpcHeader::Size)
        return false;
    const QByteArray head = dev->peek(RpcHeader::Size);
    if (head.size() < RpcHeader::Size)
        return false;
    const RpcHeader h = RpcHeader::fromBytes(head.constData());
    if (h.magic != RpcHeader::Magic)
        return true;  // readFrames skips the stray byte
    return dev->bytesAvailable() >= RpcHeader::Size + h.len;
}

void RpcService::write(QIODevice* dev, quint16 seq, ushort cmd, const QByteArray& data, QByteArray* reply)
{
    RpcHeader h;
    h.seq = seq;
    h.cmd = cmd;
    h.len = quint16(data.size());
    const Pending pending{reply, dev, quint16(cmd), m_clock.elapsed(), ++m_serial};
    m_pending.insert(seq, pending);
    if (!reply)
        m_asyncSent.enqueue(Sent{seq, pending.serial});
    dev->write(h.toBytes());
    if (h.len != 0)
        dev->write(data);
}

bool RpcService::sendCommand(QIODevice* dev, ushort cmd, const QByteArray& data, QByteArray& reply)
{
    if (!dev)
        return false;
    if (data.size() > RpcHeader::MaxPayload) {
        qCDebug(lcRpc, "Payload too long for cmd %d", cmd);
        return false;
    }
    QPointer<QIODevice> guard(dev);
    if (deviceGone(guard))
        return false;
    const quint16 seq = m_seq++;
    write(dev, seq, cmd, data, &reply);

    // Sleep in the event loop until something happens, at most one round: the reply, a
    // closing socket or the round timer wakes it.  Frames of the awaited device are read
    // here too, since a socket does not signal new data again while its own readyRead
    // handler (which may be the caller) is still running.
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer round;
    round.start(SyncRoundMs);
    bool gone = false;
    WaitScope waiting(m_waitDepth);
    while (m_pending.contains(seq) && elapsed.elapsed() <= SyncTimeoutMs) {
        if (!waitStep(guard)) {
            gone = true;
            break;
        }
    }
    if (!m_pending.contains(seq))
        return true;
    if (gone)
        qCDebug(lcRpc, "Connection closed during cmd %d", cmd);
    else
        qCDebug(lcRpc, "Timeout for cmd %d", cmd);
    m_pending.remove(seq);
    return false;
}

int RpcService::sendCommandAsync(QIODevice* dev, ushort cmd, const QByteArray& data, QObject* receiver)
{
    return sendCommandAsync(dev, cmd, data, receiver, RpcAsyncRespMethod());
}

int RpcService::sendCommandAsync(QIODevice* dev, ushort cmd, const QByteArray& data, QObject* receiver,
                                 RpcAsyncRespMethod method)
{
    return qMax(0, sendAsync(dev, cmd, data, receiver, std::move(method)));
}

bool RpcService::queueCommand(QIODevice* dev, ushort cmd, const QByteArray& data)
{
    return sendAsync(dev, cmd, data, nullptr, RpcAsyncRespMethod()) >= 0;
}

int RpcService::requestAsync(QIODevice* dev, ushort cmd, const QByteArray& data, QObject* receiver,
                             RpcAsyncRespMethod method)
{
    return sendAsync(dev, cmd, data, receiver, std::move(method));
}

bool RpcService::isPending(int seq)
{
    if (seq < 0 || seq > 0xFFFF)
        return false;
    expireAsync();
    return m_pending.contains(quint16(seq));
}

// Forgets the asynchronous requests that have waited longer than a synchronous call would:
// on a link that stays up but stops answering they would otherwise fill the request window
// for good and hold every later asynchronous call in the throttle.
void RpcService::expireAsync()
{
    const qint64 now = m_clock.elapsed();
    while (!m_asyncSent.isEmpty()) {
        const Sent sent = m_asyncSent.head();
        const auto it = m_pending.find(sent.seq);
        if (it == m_pending.end() || it->serial != sent.serial) {
            m_asyncSent.dequeue();  // answered, or the number went to a newer request
            continue;
        }
        if (now - it->sentAt <= AsyncExpiryMs)
            return;
        qCDebug(lcRpc, "Timeout for cmd %d", it->cmd);
        m_pending.erase(it);
        m_async.remove(sent.seq);
        m_asyncSent.dequeue();
    }
}

// The sequence number used, or -1 when nothing was sent.
int RpcService::sendAsync(QIODevice* dev, ushort cmd, const QByteArray& data, QObject* receiver,
                          RpcAsyncRespMethod method)
{
    if (!dev)
        return -1;
    if (data.size() > RpcHeader::MaxPayload) {
        qCDebug(lcRpc, "Payload too long for cmd %d", cmd);
        return -1;
    }
    QPointer<QIODevice> guard(dev);
    if (deviceGone(guard))
        return -1;
    const quint16 seq = m_seq++;
    if (!throttle(guard))
        return -1;
    write(guard, seq, cmd, data, nullptr);
    if (receiver && method)
        m_async.insert(seq, AsyncReceiver{receiver, std::move(method)});
    else
        m_async.remove(seq);
    return seq;
}

// Bounds the number of unanswered requests on a slow link: waits while more than 1000 are
// pending.  Requests sent on a link that has closed since will never be answered, so they
// stop counting; without that one lost connection would block every later call for good.
// False when dev itself goes away during the wait.
bool RpcService::throttle(QIODevice* dev)
{
    expireAsync();
    if (m_pending.size() <= MaxPendingAsync)
        return true;
    QPointer<QIODevice> guard(dev);
    QTimer round;  // wakes the wait at least every round
    round.start(ThrottleRoundMs);
    WaitScope waiting(m_waitDepth);
    for (;;) {
        expireAsync();
        for (auto it = m_pending.begin(); it != m_pending.end();) {
            if (!it->reply && deviceGone(it->dev) && !(it->dev && frameBuffered(it->dev))) {
                m_async.remove(it.key());
                it = m_pending.erase(it);
            } else {
                ++it;
            }
        }
        // The awaited link itself may have gone while events ran (its own requests were
        // just forgotten above, which must not read as room to send on it).
        if (deviceGone(guard))
            return false;
        if (m_pending.size() <= MaxPendingAsync)
            return true;
        waitStep(guard);
    }
}

// One step of a wait on dev: reads the frames buffered on it, or sleeps in the event loop
// until the next event.  False, without waiting, when dev has gone and nothing is left to read.
bool RpcService::waitStep(const QPointer<QIODevice>& dev)
{
    if (dev && frameBuffered(dev)) {
        readFrames(dev);
        return true;
    }
    if (deviceGone(dev))
        return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return true;
}

void RpcService::clearAsyncPool(QObject* receiver)
{
    for (auto it = m_async.begin(); it != m_async.end();) {
        if (it->receiver == receiver || it->receiver.isNull())
            it = m_async.erase(it);
        else
            ++it;
    }
}

void RpcService::registerCommand(ushort code, QObject* receiver, RpcCmdMethod method)
{
    m_handlers.insert(code, Handler{receiver, receiver != nullptr, std::move(method)});
}

void RpcService::registerNotify(ushort code, QObject* receiver, RpcCmdMethod method)
{
    registerCommand(CmdCode::notifyField(code), receiver, std::move(method));
}

int RpcService::unregisterCommand(ushort code)
{
    return m_handlers.remove(code);
}

int RpcService::unregisterNotify(ushort code)
{
    return m_handlers.remove(CmdCode::notifyField(code));
}

bool RpcService::readFrames(QIODevice* dev, qint64 maxUnsent)
{
    QPointer<QIODevice> guard(dev);
    while (guard && guard->isOpen() && guard->bytesAvailable() >= RpcHeader::Size) {
        if (maxUnsent >= 0 && guard->bytesToWrite() > maxUnsent)
            return false;
        const QByteArray head = guard->peek(RpcHeader::Size);
        if (head.size() < RpcHeader::Size)
            return true;
        const RpcHeader h = RpcHeader::fromBytes(head.constData());
        if (h.magic != RpcHeader::Magic) {
            char skipped;
            guard->getChar(&skipped);
            continue;
        }
        if (guard->bytesAvailable() < RpcHeader::Size + h.len)
            return true;
        newData(guard);
        if (auto* s = qobject_cast<QAbstractSocket*>(guard.data()))
            s->flush();
    }
    return true;
}

void RpcService::newData(QIODevice* dev)
{
    QPointer<QIODevice> guard(dev);
    const QByteArray head = dev->read(RpcHeader::Size);
    if (head.size() < RpcHeader::Size)
        return;
    const RpcHeader h = RpcHeader::fromBytes(head.constData());
    const QByteArray payload = h.len ? dev->read(h.len) : QByteArray();

    auto it = m_handlers.find(h.cmd);
    if (it != m_handlers.end() && it->hasReceiver && it->receiver.isNull()) {
        m_handlers.erase(it);  // its owner is gone without unregistering
        it = m_handlers.end();
    }
    if (it == m_handlers.end()) {
        if (h.cmd <= RpcHeader::ReplyField) {
            qCDebug(lcRpc, "Unknown command %d", h.cmd);
            if (guard && guard->isOpen())
                guard->write(RpcHeader{RpcHeader::Magic, h.seq, RpcHeader::ErrorField, 0}.toBytes());
        }
        return;
    }
    const RpcCmdMethod method = it->method;  // the table may change while the handler runs
    QByteArray reply;
    // Handlers may wait for replies and so dispatch further frames: restore the outer device.
    const QPointer<QIODevice> outer = m_dispatching;
    m_dispatching = dev;
    const bool answer = method(h, payload, reply);
    m_dispatching = outer;
    if (!answer || h.cmd > RpcHeader::ReplyField || !guard || !guard->isOpen())
        return;
    if (reply.size() > RpcHeader::MaxPayload) {
        // A frame cannot carry it; an empty reply tells the peer the request failed.
        qCDebug(lcRpc, "Reply too long for cmd %d", h.cmd);
        reply.clear();
    }
    RpcHeader r;
    r.seq = h.seq;
    r.cmd = RpcHeader::ReplyField;
    r.len = quint16(reply.size());
    guard->write(r.toBytes());
    if (!reply.isEmpty())
        guard->write(reply);
}

QHash<quint16, RpcService::Pending>::iterator RpcService::answeredRequest(quint16 seq)
{
    expireAsync();
    auto it = m_pending.find(seq);
    // A frame from another peer must neither complete nor cancel the call.
    if (it != m_pending.end() && (!m_dispatching || it->dev.data() != m_dispatching.data()))
        return m_pending.end();
    return it;
}

bool RpcService::replyReceived(const RpcHeader& h, const QByteArray& payload, QByteArray&)
{
    auto it = answeredRequest(h.seq);
    if (it == m_pending.end()) {
        qCDebug(lcRpc, "Reply missing seq %d", h.seq);
        return false;
    }
    if (it->reply)
        *it->reply = payload;
    m_pending.erase(it);
    auto a = m_async.find(h.seq);
    if (a != m_async.end()) {
        const AsyncReceiver receiver = *a;
        m_async.erase(a);
        if (receiver.receiver && receiver.method)
            receiver.method(h, payload);
    }
    return false;
}

bool RpcService::errorReceived(const RpcHeader& h, const QByteArray&, QByteArray&)
{
    qCDebug(lcRpc, "Unknown reply seq %d", h.seq);
    auto it = answeredRequest(h.seq);
    if (it == m_pending.end()) {
        if (m_pending.contains(h.seq))  // asked of another peer
            qCDebug(lcRpc, "Reply missing seq %d", h.seq);
        return false;
    }
    m_pending.erase(it);
    m_async.remove(h.seq);
    return false;
}

void RpcService::sendNotify(ushort code, const QByteArray& data)
{
    if (data.size() > RpcHeader::MaxPayload) {
        qCDebug(lcRpc, "Payload too long for cmd %d", code);
        return;
    }
    emit notifyData(frame(m_seq++, CmdCode::notifyField(code), data));
}
