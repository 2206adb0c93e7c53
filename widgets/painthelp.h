#pragma once
// Drawing shared by the painted buttons.

#include <QColor>
#include <QString>
class QPainter;

// The caption at pixel size 14, centred on a W x H face (baseline at H/2 + ascent/2),
// with a dark halo so it stays readable over curves and bars.
void drawCaption(QPainter& p, const QString& text, int w, int h, const QColor& colour);
