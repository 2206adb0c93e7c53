// vexa-sim: a simulated Vexa mixer for demonstrations and end-to-end tests.

#include "sim/simcontrol.h"
#include "sim/simmachine.h"

#include <QApplication>
#include <QLoggingCategory>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    // The parameter classes are widget-aware; the simulator never shows a window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("vexa-sim"));

    SimOptions options;
    QString error;
    bool help = false;
    // A bad command line prints the error and the help to stderr and exits with 2; a help request
    // prints the help and exits with 0 before the machine starts.
    if (!options.parse(app.arguments().mid(1), &error, &help)) {
        std::fprintf(stderr, "vexa-sim: %s\n%s", qPrintable(error), qPrintable(SimOptions::helpText()));
        return 2;
    }
    if (help) {
        std::fprintf(stdout, "%s", qPrintable(SimOptions::helpText()));
        return 0;
    }

    // Without --verbose the per-request lines stay out of the debug log too.
    if (!options.verbose)
        QLoggingCategory::setFilterRules(QStringLiteral("corvid.sim.debug=false"));
    SimMachine machine(options);
    if (options.verbose) {
        // In verbose mode each log line goes to stdout and is flushed at once.
        QObject::connect(&machine, &SimMachine::logLine, [](const QString& line) {
            std::fprintf(stdout, "%s\n", qPrintable(line));
            std::fflush(stdout);
        });
    }
    // A machine that fails to start ends the program with 1.
    if (!machine.start(&error)) {
        std::fprintf(stderr, "vexa-sim: %s\n", qPrintable(error));
        return 1;
    }
    SimControl control(&machine);
    // Queued, so a quit requested before or during event processing is delivered from the event
    // loop.
    QObject::connect(&control, &SimControl::quitRequested, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    // Control commands are read from standard input.
    control.listen(STDIN_FILENO);

    // The model is shown as "none" without a mixer; the flush makes the ready line visible at once
    // even when stdout is a pipe.
    std::fprintf(stdout, "ready port=%u model=%s streamer=%d data=%s\n", machine.port(),
                 options.mixer ? qPrintable(options.model) : "none", options.streamer ? 1 : 0,
                 qPrintable(machine.dataDir().path()));
    std::fflush(stdout);
    return app.exec();
}
