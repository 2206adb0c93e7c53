#pragma once
// Style-class switching: a dynamic property that the style sheet selects on, followed by
// clearing the widget's own style sheet so the toolkit evaluates the rules again.

#include <QVariant>
class QWidget;

// Clears the widget's own style sheet and polishes it again, so its look follows changed
// properties.
void reapplyStyle(QWidget* w);
// setProperty(name, value) followed by reapplyStyle.
void setStyleProperty(QWidget* w, const char* name, const QVariant& value);
