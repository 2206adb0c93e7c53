#include "widgets/stylehelp.h"

#include <QWidget>

void reapplyStyle(QWidget* w)
{
    w->setStyleSheet(QString());
    w->update();
}

void setStyleProperty(QWidget* w, const char* name, const QVariant& value)
{
    w->setProperty(name, value);
    reapplyStyle(w);
}
