#pragma once
// The media screens (the song player and the recorder) as the main window builds them,
// and their steps of the guided tour.

class QDialog;
class QWidget;

namespace MediaScreens {
QDialog* createPlayer(QWidget* parent);
QDialog* createRecorder(QWidget* parent);
void addTourSteps();
}  // namespace MediaScreens

// Installs the two screens in the main window class W (it is above this module, so it
// names itself at the call).
template <class W>
void registerMediaScreens()
{
    W::setScreenFactory(W::PlayerScreen, &MediaScreens::createPlayer);
    W::setScreenFactory(W::RecordScreen, &MediaScreens::createRecorder);
    MediaScreens::addTourSteps();
}
