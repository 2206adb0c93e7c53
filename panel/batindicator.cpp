#include "batindicator.h"

BatIndicator::BatIndicator(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
}
