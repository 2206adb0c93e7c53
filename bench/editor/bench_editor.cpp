// The editor open on the large simulated mixer, every meter polling: the panel's CPU use
// with the editor open (against the connected panel without it, in the same run) and the
// time to open the editor (against the time to build the main window).  Run inside
// scripts/netns (scripts/bench).

#include "simprocess.h"
#include "virtuallan.h"

#include "app/mainwindow.h"
#include "app/screens.h"
#include "dsp/dsplevel.h"
#include "dsp/dsppar.h"
#include "editor/editordialog.h"
#include "editor/stripbox.h"
#include "panel/panelenv.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <sys/resource.h>

static double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

static void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Share of one core used over ms milliseconds.
static double cpuShare(int ms)
{
    const double cpu0 = cpuSeconds();
    QElapsedTimer t;
    t.start();
    wait(ms);
    return 100.0 * (cpuSeconds() - cpu0) / (double(t.elapsed()) / 1000.0);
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
        std::fprintf(stderr, "bench_editor: %s\n", qPrintable(host.error()));
        return 1;
    }
    SimProcess sim;
    if (!sim.start(host, {"--model", "grande", "--data", data.path()})) {
        std::fprintf(stderr, "bench_editor: the simulator did not start\n");
        return 1;
    }

    QElapsedTimer t;
    t.start();
    MainWindow panel;
    panel.show();
    QCoreApplication::processEvents();
    const double windowMs = double(t.nsecsElapsed()) / 1e6;

    t.restart();
    while ((!panel.machineSocket() || panel.rpcService()->pendingCount() > 0) && t.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    if (!panel.machineSocket()) {
        std::fprintf(stderr, "bench_editor: the panel did not connect\n");
        return 1;
    }
    const int meters = panel.findChildren<DspParReadback*>().size();
    wait(1000);
    const double without = cpuShare(10000);

    // Opening: from the editor's construction to its first picture on the screen.
    t.restart();
    EditorDialog editor(&panel);
    editor.show();
    QCoreApplication::processEvents();
    const double openMs = double(t.nsecsElapsed()) / 1e6;
    wait(1000);
    const double with = cpuShare(10000);

    std::printf("main window built and shown: %.1f ms\n", windowMs);
    std::printf("editor opened (large model, %d strips): %.1f ms; ratio to the main window %.2f\n",
                int(editor.findChildren<StripBox*>().size()), openMs, openMs / qMax(windowMs, 0.001));
    std::printf("connected, %d meters polling, no editor: %.2f %% of one core over 10 s\n", meters, without);
    std::printf("connected, editor open:                 %.2f %% of one core over 10 s (goal: under 5 %%)\n", with);
    return 0;
}
