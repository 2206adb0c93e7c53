// corvid-screenshot OUT.png [--wait MS]
// Builds the panel's main window as the program does, lets it settle, and saves a picture
// of the window as a user sees it.  Works on the offscreen platform, without a display.

#include "app/mainwindow.h"
#include "panel/panelenv.h"

#include <QApplication>
#include <QPixmap>
#include <QTextStream>
#include <QTimer>

int main(int argc, char* argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication::setStyle("fusion");
    QApplication app(argc, argv);
    uiScale = 0.75;

    QStringList args = app.arguments().mid(1);
    QString out;
    int waitMs = 500;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == "--wait" && i + 1 < args.size())
            waitMs = args[++i].toInt();
        else if (out.isEmpty())
            out = args[i];
    }
    QTextStream err(stderr);
    if (out.isEmpty()) {
        err << "usage: corvid-screenshot OUT.png [--wait MS]\n";
        return 2;
    }

    MainWindow window;
    window.show();
    int code = 0;
    QTimer::singleShot(waitMs, &app, [&] {
        if (!window.grab().save(out)) {
            err << "cannot write " << out << "\n";
            code = 1;
        }
        app.quit();
    });
    app.exec();
    return code;
}
