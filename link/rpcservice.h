#pragma once
// The framed request / reply / notification protocol spoken with the mixer, the streamer
// box and local configuration tools.  One RpcService serves every socket of the process;
// the socket is an argument of every call.

#include "link/cmdcodes.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QIODevice>
#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <functional>

Q_DECLARE_LOGGING_CATEGORY(lcRpc)

// The 8-byte frame header; little-endian on the wire.
struct RpcHeader {
    quint16 magic = 0x55AA;
    quint16 seq = 0;
    quint16 cmd = 0;  // 0 error reply, 1..0x7FFF request, 0x8000 reply, above: notification
    quint16 len = 0;

    static constexpr int Size = 8;
    static constexpr int MaxPayload = 0xFFFF;
    static constexpr quint16 Magic = 0x55AA;
    static constexpr quint16 ErrorField = CmdCode::ErrorReply;
    static constexpr quint16 ReplyField = CmdCode::Reply;
    static constexpr quint16 NotifyBit = CmdCode::NotifyBit;

    QByteArray toBytes() const;
    static RpcHeader fromBytes(const char* p);  // p points at 8 bytes
};

// Handler of an incoming request or notification: returns true when `reply` is to be sent.
using RpcCmdMethod = std::function<bool(const RpcHeader& header, const QByteArray& payload, QByteArray& reply)>;
// Receiver of an asynchronous reply.
using RpcAsyncRespMethod = std::function<void(const RpcHeader& header, const QByteArray& payload)>;

class RpcService : public QObject {
    Q_OBJECT
public:
    static constexpr int SyncTimeoutMs = 9999;
    static constexpr int SyncRoundMs = 10;        // longest sleep of one wait round
    static constexpr int MaxPendingAsync = 1000;
    static constexpr int ThrottleRoundMs = 200;
    // An asynchronous request unanswered for longer than a synchronous call waits is given
    // up: it no longer counts toward the 1000, and a reply that comes later is dropped.
    static constexpr int AsyncExpiryMs = SyncTimeoutMs;

    explicit RpcService(QObject* parent = nullptr);
    ~RpcService() override;

    // Synchronous call: waits for the reply (running events, so other frames, timers and
    // input are served meanwhile).  True when the reply (or an error reply) came; `reply`
    // then holds the payload.  False on a null or closed device, when the device closes
    // or is deleted during the wait, for a payload above 65535 bytes, or after 9999 ms.
    bool sendCommand(QIODevice* dev, ushort cmd, const QByteArray& data, QByteArray& reply);

    // Asynchronous call: returns the sequence number used, 0 when nothing was sent (0 is also
    // a valid sequence number; use queueCommand to learn whether the request went out).
    // While more than 1000 requests are unanswered it first waits for replies.  The receiver
    // is called with the reply unless it was destroyed or cleared meanwhile.
    int sendCommandAsync(QIODevice* dev, ushort cmd, const QByteArray& data, QObject* receiver,
                         RpcAsyncRespMethod method);
    int sendCommandAsync(QIODevice* dev, ushort cmd, const QByteArray& data, QObject* receiver = nullptr);
    template <class T>
    int sendCommandAsync(QIODevice* dev, ushort cmd, const QByteArray& data, T* receiver,
                         void (T::*method)(const RpcHeader&, const QByteArray&))
    {
        return sendCommandAsync(dev, cmd, data, receiver,
                                [receiver, method](const RpcHeader& h, const QByteArray& p) { (receiver->*method)(h, p); });
    }

    // Sends a request whose reply is only consumed; false when nothing was sent (null,
    // closed or vanished device, payload too long).
    bool queueCommand(QIODevice* dev, ushort cmd, const QByteArray& data);
    // As sendCommandAsync, but -1 when nothing was sent, so that the sequence number can be
    // followed with isPending().
    int requestAsync(QIODevice* dev, ushort cmd, const QByteArray& data, QObject* receiver,
                     RpcAsyncRespMethod method);
    // True while the request sent with that sequence number is unanswered (and not expired).
    bool isPending(int seq);
    // True while a synchronous call or a throttled asynchronous one waits for replies, that
    // is while events are run from inside a call of the program.
    bool isWaiting() const { return m_waitDepth > 0; }

    // Forget every asynchronous reply destined for receiver.
    void clearAsyncPool(QObject* receiver);

    // Handlers.  A handler whose receiver is destroyed is dropped (the code then counts as unknown).
    void registerCommand(ushort code, QObject* receiver, RpcCmdMethod method);
    void registerNotify(ushort code, QObject* receiver, RpcCmdMethod method);
    template <class T>
    void registerCommand(ushort code, T* receiver, bool (T::*method)(const RpcHeader&, const QByteArray&, QByteArray&))
    {
        registerCommand(code, receiver, bind(receiver, method));
    }
    template <class T>
    void registerNotify(ushort code, T* receiver, bool (T::*method)(const RpcHeader&, const QByteArray&, QByteArray&))
    {
        registerNotify(code, receiver, bind(receiver, method));
    }
    int unregisterCommand(ushort code);
    int unregisterNotify(ushort code);
    bool hasHandler(ushort field) const { return m_handlers.contains(field); }

    // Reads every complete frame buffered on dev and dispatches it; bytes before a frame
    // magic are skipped one at a time.  Every socket reader of the program uses this.  With
    // maxUnsent, reading stops (false) while more than that many bytes wait to be written to
    // dev, so a peer that sends requests and never reads the replies cannot grow them without
    // bound; the caller reads again when the output has drained.
    bool readFrames(QIODevice* dev, qint64 maxUnsent = -1);

    // The device whose frame is being dispatched; null outside a dispatch.  Handlers of
    // notifications use it to take them only from the peer they expect.
    QIODevice* dispatchingDevice() const { return m_dispatching; }

    // Number of requests sent and not yet answered.
    int pendingCount() const { return m_pending.size(); }
    quint16 nextSequence() const { return m_seq; }
    void setNextSequence(quint16 seq) { m_seq = seq; }

    static QByteArray frame(quint16 seq, quint16 cmd, const QByteArray& payload);

signals:
    void notifyData(QByteArray frame);
    void slowData(int done, int total);

public slots:
    // Reads and dispatches exactly one frame; the caller guarantees it is fully buffered.
    void newData(QIODevice* dev);
    void sendNotify(ushort code, const QByteArray& data);

private:
    struct Handler {
        QPointer<QObject> receiver;
        bool hasReceiver = false;
        RpcCmdMethod method;
    };
    struct AsyncReceiver {
        QPointer<QObject> receiver;
        RpcAsyncRespMethod method;
    };
    struct Pending {
        QByteArray* reply = nullptr;  // null for asynchronous requests
        QPointer<QIODevice> dev;      // where the request went: only it may answer
        quint16 cmd = 0;
        qint64 sentAt = 0;            // ms on m_clock
        quint64 serial = 0;           // tells a reused sequence number from the old request
    };
    struct Sent {
        quint16 seq;
        quint64 serial;
    };

    template <class T>
    static RpcCmdMethod bind(T* receiver, bool (T::*method)(const RpcHeader&, const QByteArray&, QByteArray&))
    {
        return [receiver, method](const RpcHeader& h, const QByteArray& p, QByteArray& r) { return (receiver->*method)(h, p, r); };
    }
    int sendAsync(QIODevice* dev, ushort cmd, const QByteArray& data, QObject* receiver,
                  RpcAsyncRespMethod method);
    void write(QIODevice* dev, quint16 seq, ushort cmd, const QByteArray& data, QByteArray* reply);
    bool throttle(QIODevice* dev);
    static bool deviceGone(const QPointer<QIODevice>& dev);
    bool waitStep(const QPointer<QIODevice>& dev);
    bool replyReceived(const RpcHeader& h, const QByteArray& payload, QByteArray& reply);
    bool errorReceived(const RpcHeader& h, const QByteArray& payload, QByteArray& reply);
    // The pending request that the frame being dispatched answers, or end(): a reply
    // counts only on the device its request went out on.
    QHash<quint16, Pending>::iterator answeredRequest(quint16 seq);
    void expireAsync();

    QHash<quint16, Handler> m_handlers;
    QHash<quint16, Pending> m_pending;
    QHash<quint16, AsyncReceiver> m_async;
    QQueue<Sent> m_asyncSent;        // asynchronous requests in the order they went out
    QElapsedTimer m_clock;
    quint64 m_serial = 0;
    quint16 m_seq = 0;
    int m_waitDepth = 0;
    QPointer<QIODevice> m_dispatching;  // the device whose frame is being dispatched
};
