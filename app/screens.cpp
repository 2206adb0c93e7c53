#include "screens.h"

#include "app/mainwindow.h"
#include "media/mediascreens.h"
#include "presets/presetsscreens.h"

void registerScreens()
{
    registerPresetsScreens<MainWindow>();
    registerMediaScreens<MainWindow>();
}
