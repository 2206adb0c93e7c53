#pragma once
// How the program builds the streamer screen; also adds the screen's tour steps.

#include <QDialog>
#include <functional>

std::function<QDialog*(QWidget* parent)> sboxScreenFactory();
