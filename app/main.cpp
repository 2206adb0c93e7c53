/*
 * Sets the style and UI scale, calls registerScreens before the window exists, runs the event
 * loop, then deletes window and application.
 */
#include "app/mainwindow.h"
#include "app/screens.h"
#include "panel/panelenv.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication::setStyle("fusion");
    auto* app = new QApplication(argc, argv);
    uiScale = 0.75;
    registerScreens();
    auto* window = new MainWindow;
    window->show();
    const int code = app->exec();
    delete window;
    delete app;
    return code;
}
