#include "widgets/stylehelp.h"

#include <QWidget>

#include <QStyle>

void reapplyStyle(QWidget* w)
{
    w->setStyleSheet(QString());
    // Clearing an already empty style sheet does not make the toolkit evaluate the rules
    // again (the widget uses the application's style); polishing anew does.
    QStyle* style = w->style();
    style->unpolish(w);
    style->polish(w);
    w->update();
}

void setStyleProperty(QWidget* w, const char* name, const QVariant& value)
{
    w->setProperty(name, value);
    reapplyStyle(w);
}
