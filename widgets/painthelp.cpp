/*
 * Paints a centred caption over a translucent dark halo.
 */
#include "widgets/painthelp.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

void drawCaption(QPainter& p, const QString& text, int w, int h, const QColor& colour)
{
    if (text.isEmpty())
        return;
    QFont font = p.font();
    font.setPixelSize(14);
    p.setFont(font);
    const QFontMetrics fm(font);
    // Integer halving centres the text horizontally. Placing the baseline half the ascent below
    // mid-height puts the letters' middle near the face's centre.
    const QPointF base(w / 2 - fm.horizontalAdvance(text) / 2, h / 2 + fm.ascent() / 2);
    QPainterPath path;
    path.addText(base, font, text);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    // The halo is the text outline stroked 3 pixels wide; the plain text is then drawn over it at
    // the same baseline. save/restore returns the caller's brush and hints, but the font stays
    // changed.
    p.setPen(QPen(QColor(0, 0, 0, 160), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.restore();
    p.setPen(colour);
    p.drawText(base, text);
}
