#pragma once
// How the program reaches this module's screens: the factories of the preset chooser and the
// quick controls, and their tour steps.  The application installs them with
//     registerPresetsScreens<MainWindow>();

class QDialog;
class QWidget;

namespace PresetsScreens {
QDialog* createPresetsDialog(QWidget* parent);
QDialog* createControlsDialog(QWidget* parent);
// The tour steps of the chooser, the preset column and setup, the mixer setup, the quick
// controls and the backup prompt.
void addTourSteps();
}  // namespace PresetsScreens

template <class Window>
void registerPresetsScreens()
{
    Window::setScreenFactory(Window::PresetsScreen, &PresetsScreens::createPresetsDialog);
    Window::setScreenFactory(Window::ControlsScreen, &PresetsScreens::createControlsDialog);
    PresetsScreens::addTourSteps();
}
