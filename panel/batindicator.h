#pragma once
// The mixer's power state at the left of the main window's title bar.  For now an empty
// label that holds its place in the window; the power polling joins it later.

#include <QLabel>

class BatIndicator : public QLabel {
    Q_OBJECT
public:
    explicit BatIndicator(QWidget* parent = nullptr);
};
