#include "screens.h"

#include "app/mainwindow.h"
#include "streamer/sboxscreen.h"

void registerScreens()
{
    MainWindow::setScreenFactory(MainWindow::SboxScreen, sboxScreenFactory());
}
