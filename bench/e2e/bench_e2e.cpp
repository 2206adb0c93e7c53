// The connected panel against the large simulated mixer on a private virtual network:
// time to adopt the whole state (against the same number of raw round trips), CPU use
// while idle and connected, resident memory.  Run inside scripts/netns (scripts/bench).

#include "simprocess.h"
#include "virtuallan.h"

#include "app/mainwindow.h"
#include "dsp/dsppar.h"
#include "link/payload.h"
#include "panel/panelenv.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <sys/resource.h>

// CPU time of the whole process, user plus system and counting every thread, in seconds; the
// seconds and microseconds are summed separately and then combined.
static double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Returns the text after the VmRSS label of the Linux status file, for example "123456 kB", or "?"
// when the file cannot be opened or has no such line.
static QString rss()
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return "?";
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return QString::fromLatin1(line.mid(6).trimmed());
    return "?";
}

// Runs a local event loop for ms milliseconds, so the panel's sockets and timers keep being served
// while the bench pauses.
static void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

int main(int argc, char** argv)
{
    // Forced to offscreen even when QT_QPA_PLATFORM is already set.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    uiScale = 0.75;
    // HOME points to an empty temporary folder, removed at exit, so the panel starts without saved
    // settings; data is the simulator's own folder.
    QTemporaryDir home, data;
    qputenv("HOME", home.path().toLocal8Bit());
    if (!qEnvironmentVariableIsSet("CORVID_BIN"))
        qputenv("CORVID_BIN", QCoreApplication::applicationDirPath().toLocal8Bit() + "/../bin");
    // CORVID_RES defaults to a folder inside CORVID_BIN, so CORVID_BIN has to be settled first.
    if (!qEnvironmentVariableIsSet("CORVID_RES"))
        qputenv("CORVID_RES", qgetenv("CORVID_BIN") + "/vexaPanelo-res");
    setResourcePathOverride(qEnvironmentVariable("CORVID_RES"));

    VirtualHost host(9);
    if (!host.up()) {
        std::fprintf(stderr, "bench_e2e: %s\n", qPrintable(host.error()));
        return 1;
    }
    SimProcess sim;
    if (!sim.start(host, {"--model", "grande", "--data", data.path()})) {
        std::fprintf(stderr, "bench_e2e: the simulator did not start\n");
        return 1;
    }

    // Adoption: from the descriptor's arrival (the panel answers discovery at once) to the
    // last reply of the full read applied.
    QElapsedTimer t;
    MainWindow panel;
    // The clock starts only after the window is built, so adoptMs leaves construction out but
    // includes connecting.
    t.start();
    while (!panel.machineSocket() && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    if (!panel.machineSocket()) {
        std::fprintf(stderr, "bench_e2e: the panel did not connect\n");
        return 1;
    }
    // Same clock as the connect wait: the 20 s limit counts from the start, and a timeout yields
    // about 20000 ms rather than an error.
    while (panel.rpcService()->pendingCount() > 0 && t.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    const double adoptMs = double(t.nsecsElapsed()) / 1e6;
    // Ids of the top-level blocks the panel holds, reused below so the raw run reads exactly the
    // same blocks.
    QList<quint16> ids;
    for (QObject* child : panel.findChild<DspParContainer*>()->children())
        if (auto* par = qobject_cast<DspPar*>(child))
            ids.append(par->id());
    const int blocks = ids.size();

    // The same number of request/reply round trips on a raw socket, one after another.
    QTcpSocket raw;
    raw.connectToHost(host.address(), 2304);
    raw.waitForConnected(2000);
    RpcService rpc;
    QObject::connect(&raw, &QTcpSocket::readyRead, [&] { rpc.readFrames(&raw); });
    QByteArray reply;
    // This first call goes out before the clock restarts and is not timed.
    rpc.sendCommand(&raw, 5, Payload::make(QString("574209")), reply);
    t.restart();
    // Each sendCommand waits for its reply before the next is sent, so rawMs is the sum of the
    // round trips, one after another.
    for (quint16 id : ids)
        rpc.sendCommand(&raw, 262, Payload::make(qint16(id)), reply);
    const double rawMs = double(t.nsecsElapsed()) / 1e6;
    raw.close();

    std::printf("adopt large model: %.1f ms for %d blocks (connect, access, read, presets.ini included)\n", adoptMs,
                blocks);
    // qMax keeps the ratio finite if rawMs rounds to zero.
    std::printf("raw round trips:   %.1f ms for %d block reads one after another; ratio %.2f\n", rawMs, blocks, adoptMs / qMax(rawMs, 0.001));

    wait(1000);
    const double cpu0 = cpuSeconds();
    QElapsedTimer idle;
    idle.start();
    wait(10000);
    // CPU seconds over wall seconds, as a percentage: 0.2 s of CPU over 10 s of waiting gives 2 %.
    const double share = 100.0 * (cpuSeconds() - cpu0) / (double(idle.elapsed()) / 1000.0);
    std::printf("idle connected CPU: %.2f %% of one core over 10 s (goal: under 3 %%)\n", share);
    std::printf("resident memory connected: %s\n", qPrintable(rss()));
    return 0;
}
