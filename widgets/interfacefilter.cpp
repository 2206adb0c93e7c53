/*
 * An event filter that acts by the watched object's type: for a QDoubleSpinBox it handles focus-in
 * and Shift+Up/Down, for a QSlider it handles Shift with the four arrow keys, and any other event
 * or object goes on to QObject::eventFilter. It only acts on objects it has been installed on with
 * installEventFilter.
 */
#include "widgets/interfacefilter.h"

#include <QDoubleSpinBox>
#include <QEvent>
#include <QKeyEvent>
#include <QMetaObject>
#include <QSlider>

InterfaceFilter::InterfaceFilter(QObject* parent)
    : QObject(parent)
{
}

bool InterfaceFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (auto* box = qobject_cast<QDoubleSpinBox*>(watched)) {
        if (event->type() == QEvent::FocusIn) {
            QObject::eventFilter(watched, event);
            // The queued call makes selectAll run once control is back in the event loop, after
            // this event has been handled.
            QMetaObject::invokeMethod(box, "selectAll", Qt::QueuedConnection);
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // The modifiers must equal Shift alone, so Shift+Ctrl+Up or a keypad arrow, which also
            // carries the keypad modifier, falls through to normal handling.
            if (key->modifiers() == Qt::ShiftModifier) {
                if (key->key() == Qt::Key_Up) {
                    // stepBy(10) moves ten single steps, so with a single step of 0.5 the value
                    // moves by 5.
                    box->stepBy(10);
                    return true;
                }
                if (key->key() == Qt::Key_Down) {
                    box->stepBy(-10);
                    return true;
                }
            }
        }
    } else if (auto* slider = qobject_cast<QSlider*>(watched)) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->modifiers() == Qt::ShiftModifier) {
                switch (key->key()) {
                case Qt::Key_Up:
                case Qt::Key_Right:
                    // QSlider::setValue clamps to the slider's range, so paging past either end
                    // stops at the limit.
                    slider->setValue(slider->value() + slider->pageStep());
                    return true;
                case Qt::Key_Left:
                case Qt::Key_Down:
                    slider->setValue(slider->value() - slider->pageStep());
                    return true;
                default:
                    break;
                }
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
