// The song player against a simulated mixer holding 5,000 songs, on a private virtual
// network: time from opening the player to the whole song list shown, against the same
// number of song requests pipelined on a raw socket in the same run, and the longest time
// the event loop was blocked meanwhile (touches wait that long).  Run inside scripts/netns
// (scripts/bench).

#include "simprocess.h"
#include "virtuallan.h"

#include "app/mainwindow.h"
#include "app/screens.h"
#include "link/payload.h"
#include "link/rpcservice.h"
#include "media/playerdialog.h"
#include "panel/panelenv.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>
#include <cstdio>

static constexpr int Songs = 5000;

// Sends every request at once on a plain socket and counts the reply frames.
static double rawPipelined(const QString& address, int count)
{
    QTcpSocket raw;
    raw.connectToHost(address, 2304);
    if (!raw.waitForConnected(3000))
        return -1;
    raw.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // Admission first, answered like every other request.
    raw.write(RpcService::frame(0xFFFF, 5, Payload::make(QStringLiteral("574209"))));
    QByteArray admitted;
    while (admitted.size() < 9 && raw.waitForReadyRead(3000))
        admitted += raw.readAll();
    if (admitted.size() < 9 || admitted.at(8) == 0)
        return -1;

    // Reply frames are counted as they arrive, in the event loop like every socket reader.
    int replies = 0;
    QByteArray buffer;
    QObject::connect(&raw, &QTcpSocket::readyRead, [&] {
        buffer += raw.readAll();
        int pos = 0;
        while (buffer.size() - pos >= 8) {
            const quint16 len = qFromLittleEndian<quint16>(buffer.constData() + pos + 6);
            if (buffer.size() - pos < 8 + len)
                break;
            pos += 8 + len;
            ++replies;
        }
        buffer.remove(0, pos);
    });
    QElapsedTimer t;
    t.start();
    QByteArray requests;
    for (int row = 0; row < count; ++row)
        requests += RpcService::frame(quint16(row), 301, Payload::make(qint32(row)));
    raw.write(requests);
    while (replies < count && t.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    if (replies != count)
        std::fprintf(stderr, "bench_media: %d of %d raw replies\n", replies, count);
    return replies == count ? double(t.nsecsElapsed()) / 1e6 : -1;
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    uiScale = 0.75;
    registerScreens();
    QTemporaryDir home, data;
    qputenv("HOME", home.path().toLocal8Bit());
    if (!qEnvironmentVariableIsSet("CORVID_BIN"))
        qputenv("CORVID_BIN", QCoreApplication::applicationDirPath().toLocal8Bit() + "/../bin");
    if (!qEnvironmentVariableIsSet("CORVID_RES"))
        qputenv("CORVID_RES", qgetenv("CORVID_BIN") + "/vexaPanelo-res");
    setResourcePathOverride(qEnvironmentVariable("CORVID_RES"));

    VirtualHost host(10);
    if (!host.up()) {
        std::fprintf(stderr, "bench_media: %s\n", qPrintable(host.error()));
        return 1;
    }
    SimProcess sim;
    if (!sim.start(host, {"--model", "compact-d", "--data", data.path(), "--songs", QString::number(Songs)})) {
        std::fprintf(stderr, "bench_media: the simulator did not start\n");
        return 1;
    }

    MainWindow panel;
    QElapsedTimer t;
    t.start();
    while ((!panel.machineSocket() || panel.rpcService()->pendingCount() > 0) && t.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    if (!panel.machineSocket()) {
        std::fprintf(stderr, "bench_media: the panel did not connect\n");
        return 1;
    }
    // Let the connection settle (meter polls keep running meanwhile, as on the panel).
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    // A touch may come at any time: the longest gap between two ticks of a fast timer is
    // the longest wait it could have had.
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, longest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = qMax(longest, now - last);
        last = now;
    });
    tick.start(2);

    t.restart();
    last = clock.elapsed();
    QMetaObject::invokeMethod(&panel, "playerOpen");
    const double buildMs = double(t.nsecsElapsed()) / 1e6;
    // From here on the list fills while the screen is up.
    qint64 longestOpen = qMax<qint64>(longest, clock.elapsed() - last);
    longest = 0;
    last = clock.elapsed();
    auto* player = qobject_cast<PlayerDialog*>(panel.screen(MainWindow::PlayerScreen));
    while (player && !(player->songsComplete() && player->groupsComplete()) && t.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    const double openMs = double(t.nsecsElapsed()) / 1e6;
    tick.stop();
    const int shown = player ? player->findChild<QListWidget*>("songsList")->count() : 0;
    if (!player || !player->songsComplete() || shown != Songs) {
        std::fprintf(stderr, "bench_media: the list did not fill (%d songs)\n", shown);
        return 1;
    }

    const double rawMs = rawPipelined(host.address(), Songs);
    std::printf("open player, %d songs listed: %.1f ms\n", shown, openMs);
    std::printf("raw pipelined requests:       %.1f ms for %d song requests; ratio %.2f (goal: 3 or less)\n", rawMs,
                Songs, openMs / qMax(rawMs, 0.001));
    std::printf("longest event-loop block:     %lld ms while the list fills, %lld ms opening the screen (%.1f ms to build it);"
                " goal: 50 ms or less\n",
                longest, longestOpen, buildMs);
    return 0;
}
