#include "screens.h"

#include "app/mainwindow.h"
#include "presets/presetsscreens.h"

void registerScreens()
{
    registerPresetsScreens<MainWindow>();
}
