/*
 * Draws the static transfer curve of a dynamics processor over a cached grid pixmap, with a filled
 * overlay for the current level. The setter slots store a value and schedule a repaint. A resize
 * marks the cache dirty, and paintEvent rebuilds it, which also recomputes the pixel-per-dB scales
 * that the foreground depends on. curvePoints and levelPoints build their shapes in dB; paintEvent
 * maps them to pixels, negating y so that higher levels appear higher.
 */
#include "widgets/dynamicsdiagram.h"

#include <QPainter>
#include <algorithm>

DynamicsDiagram::DynamicsDiagram(QWidget* parent)
    : QWidget(parent)
{
    // paintEvent covers the whole widget with the pixmap, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void DynamicsDiagram::enableChange(bool on)
{
    m_enabled = on;
    update();
}

void DynamicsDiagram::thresholdChange(double v)
{
    m_threshold = v;
    update();
}

void DynamicsDiagram::ratioChange(double v)
{
    m_ratio = v;
    update();
}

void DynamicsDiagram::volumeChange(double v)
{
    m_volume = v;
    update();
}

void DynamicsDiagram::reductionChange(double v)
{
    m_reduction = v;
    update();
}

void DynamicsDiagram::resizeEvent(QResizeEvent* event)
{
    // The next paint rebuilds the grid and the scales for the new size.
    dirty = true;
    QWidget::resizeEvent(event);
}

// Output level for an input above the threshold; a ratio of 0 is a hard limit.
double DynamicsDiagram::outputAt(double input) const
{
    // Above the threshold, the level rises 1/ratio dB per input dB: threshold -10, ratio 2 and
    // input 0 give -10 + 10/2 = -5.
    if (m_ratio == 0.0)
        return m_threshold;
    return m_threshold + (input - m_threshold) / m_ratio;
}

QPolygonF DynamicsDiagram::curvePoints() const
{
    // The curve follows unity up to the threshold and then slopes by outputAt. With the defaults
    // (threshold 6, maxDb 6), the last two points coincide at (6, 6).
    return QPolygonF() << QPointF(minDb, minDb) << QPointF(m_threshold, m_threshold) << QPointF(maxDb, outputAt(maxDb));
}

QPolygonF DynamicsDiagram::levelPoints(QColor* colour) const
{
    // The indicator's input level is volume plus reduction, capped at maxDb: -20 and 6 give -14.
    const double level = std::min(m_volume + m_reduction, maxDb);
    QPolygonF poly;
    // The negated test also catches NaN; the default volume of -144 gives an empty indicator.
    if (!(level > minDb))
        return poly;
    poly << QPointF(minDb, minDb);
    // Above the threshold, the shape follows the curve's bend and is red; otherwise it rises along
    // unity and is blue. The last point brings it back to the floor, so it fills the area under
    // the curve up to the level.
    if (m_threshold < level) {
        poly << QPointF(m_threshold, m_threshold) << QPointF(level, outputAt(level));
        if (colour)
            *colour = QColor(255, 0, 0, 80);
    } else {
        poly << QPointF(level, level);
        if (colour)
            *colour = QColor(0, 150, 255, 80);
    }
    poly << QPointF(level, minDb);
    return poly;
}

void DynamicsDiagram::rebuildBackground()
{
    dirty = false;
    const double span = maxDb - minDb;
    // Pixels per dB: a width of 350 with leftMargin 20 over a 66 dB span gives 5. A span of zero
    // or less uses 1 so that nothing is divided by it.
    m_xScale = span > 0 ? (width() - leftMargin) / span : 1.0;
    m_yScale = span > 0 ? (height() - bottomMargin) / span : 1.0;
    // The pixmap is at least 1x1, so a widget with no size still gets a valid pixmap to fill and
    // draw.
    m_background = QPixmap(std::max(1, width()), std::max(1, height()));
    m_background.fill(backgroundColour);
    if (!(span > 0))
        return;
    QPainter p(&m_background);
    QFont font;
    font.setPointSize(8);
    p.setFont(font);
    const QFontMetrics fm(font);
    // After this shift, a level d sits at pixel -d * m_yScale, which puts maxDb at the top edge
    // and minDb just above the bottom margin.
    p.translate(0, maxDb * m_yScale);
    p.setPen(gridColour);
    // Lines every 6 dB in both directions; from -60 to 6 that makes 12 of each.
    for (double d = minDb; d <= maxDb; d += 6) {
        p.drawLine(QPointF(leftMargin, -d * m_yScale), QPointF(width(), -d * m_yScale));
        const double x = leftMargin + (d - minDb) * m_xScale;
        p.drawLine(QPointF(x, -minDb * m_yScale), QPointF(x, -maxDb * m_yScale));
    }
    // The unity line (output = input) as a faint reference.
    p.setPen(QPen(gridColour.lighter(160), 1, Qt::DashLine));
    p.drawLine(QPointF(leftMargin, -minDb * m_yScale), QPointF(leftMargin + span * m_xScale, -maxDb * m_yScale));
    p.setPen(textColour);
    // Labels every 12 dB, excluding maxDb itself: -60, -48, ... 0. The x labels sit in the bottom
    // margin, and the y labels end 3 pixels before the left margin.
    for (double d = minDb; d < maxDb; d += 12) {
        const QString label = QString::number(d);
        const double x = leftMargin + (d - minDb) * m_xScale;
        p.drawText(QPointF(x - fm.horizontalAdvance(label) / 2.0, bottomMargin - minDb * m_yScale - 1), label);
        p.drawText(QPointF(leftMargin - 3 - fm.horizontalAdvance(label), fm.height() / 2 - d * m_yScale), label);
    }
}

void DynamicsDiagram::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (dirty || m_background.size() != size())
        rebuildBackground();
    p.drawPixmap(0, 0, m_background);
    // With no span there are no valid scales, so only the background is shown.
    if (!(maxDb > minDb))
        return;
    // This shift makes (dB * m_xScale, -dB * m_yScale) land on the grid: minDb maps to leftMargin.
    p.translate(leftMargin - minDb * m_xScale, maxDb * m_yScale);
    p.setRenderHint(QPainter::Antialiasing);
    const auto toPixels = [this](const QPolygonF& dbPoints) {
        QPolygonF poly;
        for (const QPointF& pt : dbPoints)
            poly << QPointF(pt.x() * m_xScale, -pt.y() * m_yScale);
        return poly;
    };
    const QPolygonF curve = toPixels(curvePoints());
    if (m_enabled) {
        QPolygonF area = curve;
        // The bottom-right corner closes the fill under the curve; the polygon closes back to its
        // first point, (minDb, minDb).
        area << QPointF(maxDb * m_xScale, -minDb * m_yScale);
        p.setPen(Qt::NoPen);
        p.setBrush(activeFill);
        p.drawPolygon(area);
    }
    QColor levelColour;
    const QPolygonF level = levelPoints(&levelColour);
    if (!level.isEmpty()) {
        p.setPen(Qt::NoPen);
        p.setBrush(levelColour);
        p.drawPolygon(toPixels(level));
    }
    // The curve is drawn last so that it stays on top of both fills.
    p.setPen(QPen(curveColour, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(curve);
}
