#include "screens.h"

#include "app/mainwindow.h"
#include "media/mediascreens.h"

void registerScreens()
{
    registerMediaScreens<MainWindow>();
}
