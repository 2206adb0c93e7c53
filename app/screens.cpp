/*
 * Installs on MainWindow the presets screens, the SboxScreen factory, the media screens and the
 * editor factory, in that order.
 */
#include "screens.h"

#include "app/mainwindow.h"
#include "editor/editorscreens.h"
#include "media/mediascreens.h"
#include "presets/presetsscreens.h"
#include "streamer/sboxscreen.h"

void registerScreens()
{
    registerPresetsScreens<MainWindow>();
    MainWindow::setScreenFactory(MainWindow::SboxScreen, sboxScreenFactory());
    registerMediaScreens<MainWindow>();
    MainWindow::setEditorFactory(registerEditor());
}
