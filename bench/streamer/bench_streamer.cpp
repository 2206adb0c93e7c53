// The streamer screen showing the simulated Orvo's live preview (25 frames a second of
// 640 x 360 pictures) on a private virtual network: the panel's CPU share of one core over
// 10 s, against decoding the same pictures alone at the same size in the same run.  Run
// inside scripts/netns (scripts/bench).

#include "virtuallan.h"

#include "app/mainwindow.h"
#include "link/sboxprotocol.h"
#include "panel/panelenv.h"
#include "streamer/previewdecoder.h"
#include "streamer/sboxdialog.h"
#include "streamer/sboxscreen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QNetworkDatagram>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QUdpSocket>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>

// User plus system time of the whole process in seconds, so CPU spent on any of the panel's
// threads during the window is counted.
static double processCpu()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // Seconds and microseconds are summed separately, so a combined microsecond part above one
    // million still adds correctly, e.g. 700000 + 400000 µs gives 1.1 s.
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Counts only the calling thread's CPU time, so only work done on this thread between two reads
// enters the decode share.
static double threadCpu()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Runs a nested event loop instead of sleeping, so sockets, timers and the preview keep being
// served for the whole wait.
static void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    uiScale = 0.75;
    // The preview's per-frame diagnostics would cost more than what is measured.
    QLoggingCategory::setFilterRules(QStringLiteral("corvid.*.debug=false"));
    QTemporaryDir home, data;
    qputenv("HOME", home.path().toLocal8Bit());
    if (!qEnvironmentVariableIsSet("CORVID_BIN"))
        qputenv("CORVID_BIN", QCoreApplication::applicationDirPath().toLocal8Bit() + "/../bin");
    if (!qEnvironmentVariableIsSet("CORVID_RES"))
        qputenv("CORVID_RES", qgetenv("CORVID_BIN") + "/vexaPanelo-res");
    setResourcePathOverride(qEnvironmentVariable("CORVID_RES"));
    MainWindow::setScreenFactory(MainWindow::SboxScreen, sboxScreenFactory());

    VirtualHost host(8);
    if (!host.up()) {
        std::fprintf(stderr, "bench_streamer: %s\n", qPrintable(host.error()));
        return 1;
    }
    // Without the request log, whose lines would wake this process as well.
    QProcess sim;
    host.start(sim, qEnvironmentVariable("CORVID_BIN") + QStringLiteral("/vexa-sim"),
               {"--streamer", "--fps", "25", "--preview-size", "640x360", "--data", data.path()});
    // The simulator's first output line must start with "ready "; no output within 10 s or any
    // other first line ends the run.
    if (!sim.waitForReadyRead(10000) || !sim.readLine().startsWith("ready ")) {
        std::fprintf(stderr, "bench_streamer: the simulator did not start\n");
        return 1;
    }

    MainWindow panel;
    panel.show();
    QElapsedTimer t;
    t.start();
    // Polls for at most 10 s; if the button stays disabled, the click below does nothing, no
    // SboxDialog exists and the run ends as not connected.
    while (!panel.findChild<QToolButton*>("sboxButton")->isEnabled() && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    panel.findChild<QToolButton*>("sboxButton")->click();
    auto* screen = panel.findChild<SboxDialog*>();
    if (!screen) {
        std::fprintf(stderr, "bench_streamer: the streamer did not connect\n");
        return 1;
    }
    wait(2000);  // boxes built, stills read, the preview running

    // Frame count and CPU are sampled at the window's start, so only the 10 s window is measured;
    // e.g. CPU going from 2.0 s to 2.3 s over 10 s gives 3 %.
    const int shown0 = screen->framesShown();
    const double cpu0 = processCpu();
    QElapsedTimer window;
    window.start();
    wait(10000);
    const double seconds = double(window.elapsed()) / 1000.0;
    const double panelShare = 100.0 * (processCpu() - cpu0) / seconds;
    const int shown = screen->framesShown() - shown0;
    // Read before the screen is deleted so the standalone decode uses the same picture size.
    const QSize area = screen->previewArea();

    // The same stream's pictures, collected without the screen, then decoded alone.
    screen->accept();
    delete screen;
    QUdpSocket udp;
    if (!udp.bind(QHostAddress::AnyIPv4, SboxPreview::Port)) {
        std::fprintf(stderr, "bench_streamer: cannot listen for the preview\n");
        return 1;
    }
    PreviewAssembler assembler;
    QList<QByteArray> pictures;
    t.restart();
    // Gathers up to 50 complete pictures from the still-running stream, giving up after 10 s; each
    // completed frame is copied out into its own QByteArray.
    while (pictures.size() < 50 && t.elapsed() < 10000) {
        udp.waitForReadyRead(100);
        while (udp.hasPendingDatagrams()) {
            const QNetworkDatagram d = udp.receiveDatagram(SboxPreview::MaxDatagram);
            if (assembler.feed(d.data().constData(), d.data().size()) == PreviewAssembler::FrameComplete)
                pictures.append(QByteArray(assembler.frameData(), assembler.frameSize()));
        }
    }
    if (pictures.isEmpty()) {
        std::fprintf(stderr, "bench_streamer: no pictures to decode\n");
        return 1;
    }
    PreviewDecoder decoder;
    const double d0 = threadCpu();
    // Decodes exactly as many pictures as were shown, cycling through those collected; e.g. 250
    // shown with 50 collected decodes each five times.
    for (int i = 0; i < shown; ++i) {
        const QByteArray& p = pictures.at(i % pictures.size());
        decoder.decode(p.constData(), p.size(), area);
    }
    // Divided by the window's length rather than the decode time, so both shares refer to the same
    // 10 s and their ratio compares total work.
    const double decodeShare = 100.0 * (threadCpu() - d0) / seconds;
    qint64 bytes = 0;
    for (const QByteArray& p : qAsConst(pictures))
        bytes += p.size();

    std::printf("preview: %d frames shown in %.1f s (%.1f per second), %lld-byte pictures on average, decoded at %dx%d\n",
                shown, seconds, shown / seconds, bytes / pictures.size(), area.width(), area.height());
    std::printf("panel CPU with the preview showing: %.2f %% of one core (goal: under 5 %%)\n", panelShare);
    std::printf("the same %d pictures decoded alone:  %.2f %% of one core; ratio %.2f (goal: within 1.5)\n", shown,
                decodeShare, panelShare / qMax(decodeShare, 0.001));
    sim.kill();
    sim.waitForFinished(3000);
    return 0;
}
