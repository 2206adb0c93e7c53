#include "screens.h"

#include "app/mainwindow.h"
#include "editor/editorscreens.h"
#include "presets/presetsscreens.h"

void registerScreens()
{
    registerPresetsScreens<MainWindow>();
    MainWindow::setEditorFactory(registerEditor());
}
