#pragma once
// Keyboard helpers for spin boxes and sliders: a focused double spin box selects its
// text, Shift+Up/Down steps a spin box by ten, Shift+arrows page a slider.

#include <QObject>

class InterfaceFilter : public QObject {
    Q_OBJECT
public:
    explicit InterfaceFilter(QObject* parent = nullptr);
    bool eventFilter(QObject* watched, QEvent* event) override;
};
