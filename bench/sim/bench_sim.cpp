// Block reads (262) answered per second by the simulator on the large map, against a raw
// socket ping-pong of the same frame sizes measured in the same run.  Run inside a network
// namespace (scripts/netns); the simulator serves in this process over loopback TCP.

#include "dsp/dsplevel.h"
#include "dsp/dsppar.h"
#include "link/rpcservice.h"
#include "sim/simmachine.h"
#include "link/payload.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <cstdio>

// Keeps `window` requests in flight on one connection until `total` replies arrived.
static double requestsPerSecond(QTcpSocket& socket, RpcService& rpc, const QList<QByteArray>& requests, int total, int window)
{
    int sent = 0, done = 0;
    QElapsedTimer t;
    t.start();
    auto sendNext = [&] {
        rpc.sendCommandAsync(&socket, 262, requests.at(sent % requests.size()), &socket,
                             [&done](const RpcHeader&, const QByteArray&) { ++done; });
        ++sent;
    };
    while (sent < window && sent < total)
        sendNext();
    while (done < total) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        while (sent < total && sent - done < window)
            sendNext();
    }
    return total * 1000.0 / qMax<qint64>(1, t.elapsed());
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("corvid.*.debug=false"));
    const QString src = qEnvironmentVariable("CORVID_SRC", QStringLiteral(CORVID_SOURCE_DIR));
    QTemporaryDir dir;
    SimOptions o;
    o.model = QStringLiteral("grande");
    o.port = 0;
    o.dataDir = dir.path();
    o.mapFile = src + QStringLiteral("/res/dspgrande.pmd");
    SimMachine sim(o);
    QString error;
    if (!sim.start(&error)) {
        std::fprintf(stderr, "bench_sim: %s\n", qPrintable(error));
        return 1;
    }

    // Every registered id of the map, read in turn (meters, blocks and whole groups).
    DspParContainer map;
    map.loadMap(o.mapFile);
    QList<QByteArray> requests;
    for (QObject* obj : map.findChildren<DspPar*>()) {
        QByteArray req;
        QDataStream s(&req, QIODevice::WriteOnly);
        Payload::prepare(s) << qint16(static_cast<DspPar*>(obj)->id());
        requests.append(req);
    }

    QTcpSocket socket;
    RpcService rpc;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { rpc.readFrames(&socket); });
    socket.connectToHost(QStringLiteral("127.0.0.1"), sim.port());
    socket.waitForConnected(2000);
    QByteArray pw, reply;
    QDataStream ps(&pw, QIODevice::WriteOnly);
    Payload::prepare(ps) << QStringLiteral("574209");
    rpc.sendCommand(&socket, 5, pw, reply);

    // Baseline: a plain echo server answering each frame with a frame of a typical reply size.
    QTcpServer echo;
    echo.listen(QHostAddress::LocalHost, 0);
    RpcService echoRpc;
    echoRpc.registerCommand(262, &echo, [](const RpcHeader&, const QByteArray&, QByteArray& r) {
        r = QByteArray(64, 'x');
        return true;
    });
    QObject::connect(&echo, &QTcpServer::newConnection, [&] {
        QTcpSocket* s = echo.nextPendingConnection();
        QObject::connect(s, &QTcpSocket::readyRead, [&echoRpc, s] { echoRpc.readFrames(s); });
    });
    QTcpSocket raw;
    RpcService rawRpc;
    QObject::connect(&raw, &QTcpSocket::readyRead, [&] { rawRpc.readFrames(&raw); });
    raw.connectToHost(QStringLiteral("127.0.0.1"), echo.serverPort());
    raw.waitForConnected(2000);

    const int total = 20000;
    std::printf("bench_sim: %d block ids of %s, %d reads each run\n", int(requests.size()), qPrintable(o.mapFile), total);
    for (int window : {1, 64}) {
        const double base = requestsPerSecond(raw, rawRpc, requests, total, window);
        const double simRate = requestsPerSecond(socket, rpc, requests, total, window);
        std::printf("  %2d in flight: simulator %8.0f reads/s, echo baseline %8.0f/s, ratio %.2f\n", window, simRate, base,
                    simRate / base);
    }
    // What a panel asks for: every readback polled at 8 Hz.
    std::printf("  (a panel polling every meter of this map at 8 Hz asks for %d reads/s)\n",
                int(map.findChildren<DspParReadback*>().size()) * 8);
    return 0;
}
