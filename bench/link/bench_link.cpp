// Figures of the machine link on loopback:
//  - synchronous call round trip against a raw-socket ping-pong of the same frames
//    (goal: ratio at most 1.5),
//  - CPU time spent while a synchronous call waits 1 s for its reply (goal: under 2 %),
//  - asynchronous calls answered per second through the 1000-request window.
// The answering peer runs in its own thread with blocking sockets.  Run it inside a
// private network namespace: scripts/netns build-X/bench/bench_link

#include "link/rpcservice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <ctime>

namespace {

// Command numbers the Peer tells apart; it answers every other command at once, just like EchoCmd.
constexpr quint16 EchoCmd = 1;
constexpr quint16 DelayedEchoCmd = 2;  // answered after one second
// Every request carries 32 payload bytes; rawRoundTrip's expected reply size depends on this.
constexpr int PayloadSize = 32;

// Echo server on its own thread with blocking sockets; it serves one connection at a time and
// accepts the next only after the current one closes.
class Peer : public QThread {
public:
    // Written before ready is released; main reads it only after acquire, so the semaphore orders
    // the write before the read.
    quint16 port = 0;
    std::atomic<bool> stop{false};
    QSemaphore ready;

protected:
    void run() override
    {
        QTcpServer server;
        // Port 0 lets the system pick a free port, which serverPort then reports.
        server.listen(QHostAddress::LocalHost, 0);
        port = server.serverPort();
        ready.release();
        while (!stop) {
            // The 50 ms limit lets the loop notice stop without a connection arriving.
            if (!server.waitForNewConnection(50))
                continue;
            QTcpSocket* s = server.nextPendingConnection();
            serve(s);
            delete s;
        }
    }

private:
    // Gathers incoming bytes, answers every complete frame in the buffer, then sends all the
    // replies in one write.
    void serve(QTcpSocket* s)
    {
        QByteArray buffer;
        while (!stop && s->state() == QAbstractSocket::ConnectedState) {
            // Skips only when nothing is buffered, since waitForReadyRead can time out while
            // earlier bytes still wait to be read.
            if (!s->waitForReadyRead(50) && s->bytesAvailable() == 0)
                continue;
            buffer += s->readAll();
            int used = 0;
            QByteArray out;
            // A frame is a header followed by h.len payload bytes; an incomplete header or payload
            // stays in the buffer for the next read, so a buffer holding one whole frame and half
            // a header yields one reply.
            while (buffer.size() - used >= RpcHeader::Size) {
                const RpcHeader h = RpcHeader::fromBytes(buffer.constData() + used);
                if (buffer.size() - used < RpcHeader::Size + h.len)
                    break;
                const QByteArray payload = buffer.mid(used + RpcHeader::Size, h.len);
                used += RpcHeader::Size + h.len;
                // The sleep blocks the whole peer, so any frame buffered after this one is also
                // answered a second late.
                if (h.cmd == DelayedEchoCmd)
                    QThread::msleep(1000);
                // The reply keeps the request's seq, puts ReplyField in the command slot and
                // echoes the payload unchanged.
                out += RpcService::frame(h.seq, RpcHeader::ReplyField, payload);
            }
            // Only the bytes consumed by whole frames are dropped.
            buffer.remove(0, used);
            if (!out.isEmpty()) {
                s->write(out);
                s->flush();
            }
        }
    }
};

// CPU time of the calling thread only, so the Peer thread's work is not counted.
double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

bool connectTo(QTcpSocket& s, quint16 port)
{
    s.connectToHost(QHostAddress::LocalHost, port);
    return s.waitForConnected(3000);
}

// Microseconds per synchronous call through RpcService.
double rpcRoundTrip(quint16 port, int calls)
{
    RpcService service;
    QTcpSocket s;
    QObject::connect(&s, &QTcpSocket::readyRead, [&] { service.readFrames(&s); });
    // -1 marks a failed measurement; main's exit code checks for it.
    if (!connectTo(s, port))
        return -1;
    const QByteArray payload(PayloadSize, 'p');
    QByteArray reply;
    // A tenth of the calls, 500 of 5000, warm the connection up untimed.
    for (int i = 0; i < calls / 10; ++i)
        service.sendCommand(&s, EchoCmd, payload, reply);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < calls; ++i) {
        // A failed call or a reply of the wrong length aborts the whole measurement with -1.
        if (!service.sendCommand(&s, EchoCmd, payload, reply) || reply.size() != PayloadSize)
            return -1;
    }
    // For example 5000 calls in 0.25 s give 50 us per call.
    const double us = t.nsecsElapsed() / 1e3 / calls;
    s.disconnectFromHost();
    return us;
}

// Microseconds per request and reply written and read on a plain socket.
double rawRoundTrip(quint16 port, int calls)
{
    QTcpSocket s;
    if (!connectTo(s, port))
        return -1;
    // One prebuilt frame with seq 0 is reused for every call; the reply's header is never checked,
    // only its length.
    const QByteArray request = RpcService::frame(0, EchoCmd, QByteArray(PayloadSize, 'p'));
    const int replySize = RpcHeader::Size + PayloadSize;
    auto once = [&] {
        s.write(request);
        s.flush();
        QByteArray in;
        // Reads no more than the missing bytes and loops until the whole reply has arrived,
        // failing after 3 s without data.
        while (in.size() < replySize) {
            if (!s.waitForReadyRead(3000))
                return false;
            in += s.read(replySize - in.size());
        }
        return true;
    };
    for (int i = 0; i < calls / 10; ++i)
        once();
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < calls; ++i) {
        if (!once())
            return -1;
    }
    const double us = t.nsecsElapsed() / 1e3 / calls;
    s.disconnectFromHost();
    return us;
}

// Share of the wall time spent on this thread's CPU while a call waits for a late reply.
double waitCpuShare(quint16 port, double* wallSeconds)
{
    RpcService service;
    QTcpSocket s;
    QObject::connect(&s, &QTcpSocket::readyRead, [&] { service.readFrames(&s); });
    if (!connectTo(s, port))
        return -1;
    QByteArray reply;
    // readFrames runs on this thread through readyRead, so the reply handling falls inside the
    // measured CPU time.
    const double cpu0 = threadCpuSeconds();
    QElapsedTimer t;
    t.start();
    const bool ok = service.sendCommand(&s, DelayedEchoCmd, QByteArray(PayloadSize, 'd'), reply);
    const double wall = t.nsecsElapsed() / 1e9;
    const double cpu = threadCpuSeconds() - cpu0;
    s.disconnectFromHost();
    *wallSeconds = wall;
    // A fraction, which main turns into a percentage: 0.01 s of CPU over 1.0 s of wall time gives
    // 1 %.
    return ok ? cpu / wall : -1;
}

// Asynchronous calls answered per second.
double asyncRate(quint16 port, int calls, int* maxPending)
{
    RpcService service;
    QTcpSocket s;
    QObject::connect(&s, &QTcpSocket::readyRead, [&] { service.readFrames(&s); });
    if (!connectTo(s, port))
        return -1;
    QObject receiver;
    int answered = 0;
    *maxPending = 0;
    const QByteArray payload(PayloadSize, 'a');
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < calls; ++i) {
        // receiver only serves as the callbacks' context object; maxPending records the highest
        // pendingCount seen after any send.
        service.sendCommandAsync(&s, EchoCmd, payload, &receiver,
                                 [&](const RpcHeader&, const QByteArray&) { ++answered; });
        *maxPending = qMax(*maxPending, service.pendingCount());
    }
    while (answered < calls && t.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 100);
    const double rate = answered / (t.nsecsElapsed() / 1e9);
    s.disconnectFromHost();
    // If any call went unanswered the rate counts as failed.
    return answered == calls ? rate : -1;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Peer peer;
    peer.start();
    // Blocks until the peer is listening and port holds its real value.
    peer.ready.acquire();

    const int calls = 5000;
    const double raw = rawRoundTrip(peer.port, calls);
    const double rpc = rpcRoundTrip(peer.port, calls);
    const double raw2 = rawRoundTrip(peer.port, calls);  // again, to even out warm-up
    // The better of the two raw runs serves as the baseline, so a cold first run does not flatter
    // the ratio.
    const double rawBest = qMin(raw, raw2);
    std::printf("sync round trip: rpc %.1f us, raw socket %.1f us (runs %.1f / %.1f), ratio %.2f (goal <= 1.5)\n",
                rpc, rawBest, raw, raw2, rpc / rawBest);

    double wall = 0;
    const double share = waitCpuShare(peer.port, &wall);
    std::printf("cpu while waiting %.2f s for a reply: %.2f %% of the wait (goal < 2 %%)\n", wall, share * 100);

    int maxPending = 0;
    const int asyncCalls = 50000;
    const double rate = asyncRate(peer.port, asyncCalls, &maxPending);
    std::printf("async calls: %.0f answered per second (%d calls, at most %d unanswered)\n", rate, asyncCalls,
                maxPending);

    // The peer sees stop within 50 ms, as every client socket has already disconnected.
    peer.stop = true;
    peer.wait();
    // Exit status 0 only when raw, rpc, share and rate were all measured.
    return (raw > 0 && rpc > 0 && share >= 0 && rate > 0) ? 0 : 1;
}
