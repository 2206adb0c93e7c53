#include "screens.h"

#include "app/mainwindow.h"
#include "editor/editorscreens.h"

void registerScreens()
{
    MainWindow::setEditorFactory(registerEditor());
}
