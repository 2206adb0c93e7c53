// corvid-screenshot OUT.png [--wait MS] [--res FOLDER]
// corvid-screenshot --tour DIR [--wait MS] [--res FOLDER]
// Builds the panel's main window as the program does, lets it settle, and saves a picture
// of the window as a user sees it.  Works on the offscreen platform, without a display.
// With --tour it waits for a mixer to connect, saves the main window as DIR/main.png and
// then runs every screen's tour steps, each saving its own pictures into DIR.  The line
// named by CORVID_SIM_CONTROL (a pipe to the simulator's control channel) lets steps
// change the simulated machine.  --res reads another resource folder (the tour's English
// run uses a copy whose icon table selects English).

#include "app/mainwindow.h"
#include "app/screens.h"
#include "panel/panelenv.h"
#include "panel/tour.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTextStream>
#include <QTimer>
#include <QWindow>

namespace {
QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

class ScreenshotTour : public TourContext {
public:
    ScreenshotTour(MainWindow* window, const QString& dir) : m_window(window), m_dir(dir) {}

    QWidget* mainWindow() const override { return m_window; }

    void wait(int ms) override
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    bool waitFor(const std::function<bool()>& pred, int timeoutMs) override
    {
        QElapsedTimer clock;
        clock.start();
        while (!pred()) {
            if (clock.elapsed() >= timeoutMs)
                return pred();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return true;
    }

    void shoot(const QString& name, QWidget* widget) override
    {
        QPixmap picture;
        QScreen* screen = QGuiApplication::primaryScreen();
        if (QGuiApplication::platformName() != QLatin1String("offscreen") && screen)
            picture = screen->grabWindow(0);
        if (picture.isNull()) {
            QWidget* target = widget ? widget : QApplication::activeModalWidget();
            if (!target)
                target = QApplication::activeWindow();
            if (!target)
                target = m_window;
            picture = target->window()->grab();
        }
        const QString file = m_dir.filePath(name + QStringLiteral(".png"));
        if (!picture.save(file))
            err() << "cannot write " << file << "\n";
        else
            err() << "tour: " << file << "\n";
        err().flush();
    }

    void shootModal(const QString& name, const std::function<void()>& opener) override
    {
        QPointer<QWidget> before = QApplication::activeModalWidget();
        auto* poll = new QTimer;
        QElapsedTimer clock;
        clock.start();
        bool taken = false;
        QObject::connect(poll, &QTimer::timeout, [&, poll] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal != before && !taken) {
                taken = true;
                poll->stop();
                QPointer<QWidget> target = modal;
                QTimer::singleShot(400, [this, target, name] {
                    if (!target)
                        return;
                    shoot(name, target);
                    if (auto* dialog = qobject_cast<QDialog*>(target.data()))
                        dialog->reject();
                    else
                        target->close();
                });
            } else if (clock.elapsed() > 10000) {
                poll->stop();
                err() << "tour: no dialog opened for " << name << "\n";
            }
        });
        poll->start(50);
        opener();
        delete poll;
    }

    void simControl(const QString& line) override
    {
        const QString path = qEnvironmentVariable("CORVID_SIM_CONTROL");
        if (path.isEmpty())
            return;
        QFile pipe(path);
        if (!pipe.open(QIODevice::WriteOnly)) {  // a pipe: no position to keep
            err() << "tour: cannot reach the simulator at " << path << "\n";
            return;
        }
        pipe.write(line.toUtf8() + '\n');
    }

private:
    MainWindow* m_window;
    QDir m_dir;
};
}  // namespace

int main(int argc, char* argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication::setStyle("fusion");
    QApplication app(argc, argv);
    uiScale = 0.75;
    registerScreens();

    QStringList args = app.arguments().mid(1);
    QString out;
    QString tourDir;
    int waitMs = -1;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == "--wait" && i + 1 < args.size())
            waitMs = args[++i].toInt();
        else if (args[i] == "--tour" && i + 1 < args.size())
            tourDir = args[++i];
        else if (args[i] == "--res" && i + 1 < args.size())
            setResourcePathOverride(args[++i]);
        else if (out.isEmpty())
            out = args[i];
    }
    if (out.isEmpty() && tourDir.isEmpty()) {
        err() << "usage: corvid-screenshot OUT.png [--wait MS] [--res FOLDER]\n"
                 "       corvid-screenshot --tour DIR [--wait MS] [--res FOLDER]\n";
        return 2;
    }

    MainWindow window;
    window.show();
    int code = 0;
    if (!tourDir.isEmpty()) {
        QDir().mkpath(tourDir);
        ScreenshotTour tour(&window, tourDir);
        // The tour pictures a connected panel: wait for the mixer (or for --wait ms).
        if (!tour.waitFor([&] { return window.machineSocket() != nullptr; }, waitMs < 0 ? 15000 : waitMs))
            err() << "tour: no mixer connected\n";
        tour.wait(1500);
        tour.shoot(QStringLiteral("main"), &window);
        const QList<Tour::Step> steps = Tour::steps();
        for (const Tour::Step& step : steps) {
            err() << "tour: step " << step.name << "\n";
            err().flush();
            step.run(tour);
            tour.wait(200);
        }
        return code;
    }
    QTimer::singleShot(waitMs < 0 ? 500 : waitMs, &app, [&] {
        if (!window.grab().save(out)) {
            err() << "cannot write " << out << "\n";
            code = 1;
        }
        app.quit();
    });
    app.exec();
    return code;
}
