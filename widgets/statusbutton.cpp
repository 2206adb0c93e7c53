/*
 * Keeps the on/off state only in the "cls" property, which isOn reads back. Both constructors
 * start the button off, with the style applied.
 */
#include "widgets/statusbutton.h"

#include "widgets/stylehelp.h"

StatusButton::StatusButton(QWidget* parent)
    : QPushButton(parent)
{
    enableChange(false);
}

StatusButton::StatusButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent)
{
    enableChange(false);
}

bool StatusButton::isOn() const
{
    return property("cls").toString() == QLatin1String("butOn");
}

void StatusButton::enableChange(bool on)
{
    setStyleProperty(this, "cls", on ? QStringLiteral("butOn") : QStringLiteral("butOff"));
}
