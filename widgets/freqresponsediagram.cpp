/*
 * Draws an equaliser's combined frequency response on a logarithmic frequency and linear gain
 * grid, and lets the user drag band handles. It reads bands and extraBands through pointers, and
 * on each paint it rewrites their coefficients, traces the response once per pixel column and,
 * while enabled, draws a numbered handle per visible band plus two Q handles for bands that are
 * on. A press picks a handle, a move turns the pointer back into frequency and gain or into Q and
 * emits it through handleMoved or handledQMoved without writing the band, and a release ends the
 * drag. Frequency f is placed at toDb(f) * m_xScale, that is 20·log10(f) scaled.
 */
#include "widgets/freqresponsediagram.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

FreqResponseDiagram::FreqResponseDiagram(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void FreqResponseDiagram::enableChange(bool on)
{
    m_enabled = on;
    // Disabling drops any drag in progress.
    if (!on)
        m_draggedBand = m_draggedQBand = -1;
    update();
}

void FreqResponseDiagram::resizeEvent(QResizeEvent* event)
{
    dirty = true;
    QWidget::resizeEvent(event);
}

void FreqResponseDiagram::updateScales()
{
    // The x scale is per toDb unit of frequency: fMin 20 and fMax 20000 span 60, so a 600-pixel
    // plot gives 10 pixels.
    const double span = toDb(fMax) - toDb(fMin);
    m_xScale = span > 0 ? (width() - leftMargin) / span : 1.0;
    m_yScale = gMax > gMin ? (height() - bottomMargin) / (gMax - gMin) : 1.0;
}

int FreqResponseDiagram::handleStep() const
{
    // TwoHalves steps through the bands by half the list: with 10 bands the step is 5 and handles
    // go on bands 0 and 5. The max keeps the step at least 1 for a list of 0 or 1.
    if ((flags & TwoHalves) && bands)
        return std::max(1, int(bands->size()) / 2);
    return 1;
}

int FreqResponseDiagram::visibleCount() const
{
    if (!bands)
        return 0;
    // Counts every band without PeqHidden, including those that the step skips.
    return int(std::count_if(bands->cbegin(), bands->cend(), [](const PeqBand& b) { return !(b.type & PeqHidden); }));
}

QList<int> FreqResponseDiagram::handleBands() const
{
    QList<int> list;
    if (!bands)
        return list;
    const int step = handleStep();
    for (int i = 0; i < bands->size(); i += step) {
        if (!((*bands)[i].type & PeqHidden))
            list << i;
    }
    return list;
}

QColor FreqResponseDiagram::handleColour(int i, int k) const
{
    const int visible = visibleCount();
    // Hues spread from 0 to 300 over the visible count: 4 visible bands give 0, 100, 200 and 300.
    const int hue = visible > 1 ? k * 300 / (visible - 1) : 0;
    const PeqBand& b = (*bands)[i];
    // A band that is off is dark (20), and the dragged band is brighter (128) than the rest (80).
    const int lightness = b.type == 0 ? 20 : (i == m_draggedBand ? 128 : 80);
    return QColor::fromHsl(hue, 255, lightness, 255);
}

double FreqResponseDiagram::bandHx(const PeqBand& b) const
{
    // This is in the frame of paintEvent's second shift, where the leftMargin and toDb(fMin)
    // offsets are already removed.
    return toDb(b.freq) * m_xScale;
}

QPointF FreqResponseDiagram::handlePosition(int band)
{
    updateScales();
    const PeqBand& b = (*bands)[band];
    // Adds the offsets back to give widget coordinates; the scales are refreshed because this can
    // be called before any paint.
    return QPointF(bandHx(b) + leftMargin - toDb(fMin) * m_xScale, -b.gain * m_yScale + gMax * m_yScale);
}

double FreqResponseDiagram::qHandleOffset(int band)
{
    updateScales();
    const double q = std::max((*bands)[band].q, 0.001);
    // Q handles move closer as q grows: q 1 gives toDb(11.2), about 21 units, and q 10 gives
    // toDb(2.2), about 6.8, each times m_xScale / 4.
    return toDb(10.0 / q + 1.2) * m_xScale * 0.25;
}

QPointF FreqResponseDiagram::toHandleSpace(const QPointF& widgetPos) const
{
    // Inverse of the offsets in handlePosition, after rounding the pointer to whole pixels.
    return QPointF(qRound(widgetPos.x()) - leftMargin + toDb(fMin) * m_xScale, qRound(widgetPos.y()) - gMax * m_yScale);
}

void FreqResponseDiagram::rebuildBackground()
{
    dirty = false;
    updateScales();
    m_background = QPixmap(std::max(1, width()), std::max(1, height()));
    m_background.fill(backgroundColour);
    QPainter p(&m_background);
    QFont font;
    font.setPointSize(8);
    p.setFont(font);
    const QFontMetrics fm(font);
    const int half = fm.height() / 2;

    // Gain grid and labels.
    p.translate(0, gMax * m_yScale);
    p.setPen(gridColour);
    // Lines every 5 dB from int(gMin), stopping below gMax.
    for (int g = int(gMin); g < gMax; g += 5)
        p.drawLine(QPointF(leftMargin, -g * m_yScale), QPointF(width(), -g * m_yScale));
    p.setPen(textColour);
    // Labels start one step above gMin, so the bottom line has no label.
    for (int g = int(gMin) + 5; g < gMax; g += 5) {
        const QString label = QString::number(g);
        p.drawText(QPointF(leftMargin - 3 - fm.horizontalAdvance(label), -g * m_yScale + half), label);
    }
    // 0 dB is the reference: a little brighter than the rest of the grid.
    if (gMin < 0 && gMax > 0) {
        p.setPen(gridColour.lighter(170));
        p.drawLine(QPointF(leftMargin, 0), QPointF(width(), 0));
    }

    // Frequency grid: 1-2-3...9 per decade.
    p.resetTransform();
    p.translate(leftMargin - toDb(fMin) * m_xScale, 0);
    p.setPen(gridColour);
    const double top = 0;
    const double bottom = (gMax - gMin) * m_yScale;
    int step = 10;
    // When f reaches ten times the step, the step grows tenfold. From 20 this gives 20, 30 ... 90,
    // then 100, 200 ... and 1000, 2000 ... up to fMax.
    for (int f = int(fMin); f <= fMax && step > 0; f += step) {
        if (f == 10 * step)
            step = f;
        const double x = toDb(f) * m_xScale;
        p.drawLine(QPointF(x, top), QPointF(x, bottom));
    }
    p.setPen(textColour);
    step = 10;
    // At five times the step, f doubles and becomes the new step. From fMin 20 this gives 30, 40,
    // 50, 100, 200 ... 500, 1k ... 5k, 10k; the k labels use integer thousands.
    for (int f = int(fMin + 10); f < fMax && step > 0;) {
        const QString label = f < 1000 ? QString::number(f) : QStringLiteral("%1k").arg(f / 1000);
        const double x = toDb(f) * m_xScale;
        p.drawText(QPointF(x - fm.horizontalAdvance(label) / 2.0, height() - 1), label);
        if (f == 5 * step) {
            f *= 2;
            step = f;
        } else {
            f += step;
        }
    }
}

void FreqResponseDiagram::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (dirty || m_background.size() != size())
        rebuildBackground();
    p.drawPixmap(0, 0, m_background);
    // Gain g is drawn at -g * m_yScale, which puts gMax at the top edge.
    p.translate(leftMargin, gMax * m_yScale);
    if (!bands)
        return;

    p.setRenderHint(QPainter::Antialiasing);
    // Coefficients are recomputed on every paint, so a parameter change shows on the next update
    // without any other call.
    computeBiquads(bands, extraBands);
    const int plotWidth = width() - leftMargin;
    const double f0 = toDb(fMin);
    QPolygonF curve;
    curve.reserve(plotWidth + 3);
    // Each pixel column maps back to a frequency: x = 0 gives fMin. The clamp keeps the curve
    // inside the grid.
    for (int x = 0; x <= plotWidth; ++x) {
        const double f = fromDb(x / m_xScale + f0);
        const double level = std::clamp(responseDb(bands, extraBands, f), gMin, gMax);
        curve << QPointF(x, -level * m_yScale);
    }
    if (m_enabled) {
        QPolygonF area = curve;
        // Closing along the gMin floor fills the area under the curve.
        area << QPointF(plotWidth, -gMin * m_yScale) << QPointF(0, -gMin * m_yScale);
        // Red at the left edge, running through yellow, green, cyan and blue to magenta at the
        // right.
        QLinearGradient gradient(0, 0, plotWidth, 0);
        gradient.setColorAt(0.0, QColor(255, 0, 0, 80));
        gradient.setColorAt(0.2, QColor(255, 255, 0, 80));
        gradient.setColorAt(0.4, QColor(0, 255, 0, 80));
        gradient.setColorAt(0.6, QColor(0, 255, 255, 80));
        gradient.setColorAt(0.8, QColor(0, 0, 255, 80));
        gradient.setColorAt(1.0, QColor(255, 0, 255, 80));
        p.setPen(Qt::NoPen);
        p.setBrush(gradient);
        p.drawPolygon(area);
    }
    p.setPen(QPen(curveColour, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(curve);

    if (!m_enabled)
        return;
    // Handle x values from bandHx apply directly after this shift.
    p.translate(-f0 * m_xScale, 0);
    QFont font;
    font.setPointSize(8);
    font.setBold(true);
    p.setFont(font);
    const QFontMetrics fm(font);
    const int step = handleStep();
    int k = 0;
    for (int i : handleBands()) {
        const PeqBand& b = (*bands)[i];
        const double hx = bandHx(b);
        const double hy = -b.gain * m_yScale;
        const QColor fill = handleColour(i, k);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(QPointF(hx, hy), handleRadius, handleRadius);
        // Dividing by the step numbers the handles 1, 2, ... even when TwoHalves skips bands.
        const QString number = QString::number(i / step + 1);
        p.setPen(Qt::black);
        p.drawText(QPointF(hx - fm.horizontalAdvance(number) / 2.0, hy - 2 + fm.height() / 2), number);
        if (b.type != 0) {
            const double w = qHandleOffset(i);
            p.setPen(i == m_draggedQBand ? QColor(Qt::white) : QColor(128, 128, 128));
            p.setBrush(fill);
            p.drawEllipse(QPointF(hx - w, hy), qHandleRadius, qHandleRadius);
            p.drawEllipse(QPointF(hx + w, hy), qHandleRadius, qHandleRadius);
        }
        ++k;
    }
}

void FreqResponseDiagram::mousePressEvent(QMouseEvent* event)
{
    if (!m_enabled || !bands)
        return;
    updateScales();
    // Converts the press into the same frame as hx and hy.
    const QPointF pos = toHandleSpace(event->localPos());
    // Only handles that are drawn can be taken: hidden bands have none, and bands that
    // are off show no Q handles.
    for (int i : handleBands()) {
        const PeqBand& b = (*bands)[i];
        const double hx = bandHx(b);
        const double hy = -b.gain * m_yScale;
        // The hit area is a square of twice the radius each side of the centre. A band's main
        // handle is tested before its Q handles, and the first band in list order wins where
        // handles overlap.
        if (std::abs(pos.x() - hx) < 2 * handleRadius && std::abs(pos.y() - hy) < 2 * handleRadius) {
            m_draggedBand = i;
            update();
            return;
        }
        if (b.type == 0)
            continue;
        const double w = qHandleOffset(i);
        const bool nearQ = std::abs(pos.x() - (hx - w)) < 2 * qHandleRadius
            || std::abs(pos.x() - (hx + w)) < 2 * qHandleRadius;
        // The vertical tolerance for a Q handle is handleRadius, tighter than its horizontal
        // tolerance.
        if (nearQ && std::abs(pos.y() - hy) < handleRadius) {
            m_draggedQBand = i;
            update();
            return;
        }
    }
}

void FreqResponseDiagram::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_enabled || !bands)
        return;
    // A Q drag takes precedence, and the index is checked against the current list size before
    // use.
    const int band = m_draggedQBand >= 0 ? m_draggedQBand : m_draggedBand;
    if (band < 0 || band >= bands->size())
        return;
    updateScales();
    // Clamping to the widget keeps values at the edge while the pointer is outside.
    const QPointF clamped(std::clamp(event->localPos().x(), 0.0, double(width())),
                          std::clamp(event->localPos().y(), 0.0, double(height())));
    const QPointF pos = toHandleSpace(clamped);
    const PeqBand& b = (*bands)[band];
    if (m_draggedQBand >= 0) {
        const double d = std::abs(bandHx(b) - pos.x());
        // Inverse of qHandleOffset: since 4d / m_xScale = toDb(10/q + 1.2), t = 10/q + 1.2 and q =
        // 10/(t - 1.2). When t is 1.2 or less, q takes qMax: 5 for shelves and 50 otherwise, never
        // below 0.1.
        const double t = fromDb(4 * d / m_xScale);
        const int code = b.type & PeqCodeMask;
        const double qMax = (code == PeqLowShelf || code == PeqHighShelf) ? 5.0 : 50.0;
        double q = t > 1.2 ? 10.0 / (t - 1.2) : qMax;
        q = std::clamp(q, 0.1, qMax);
        emit handledQMoved(band, q);
    } else {
        // Gain comes from the truncated pixel row and is held to ±24 dB, whatever the grid range.
        double gain = std::clamp(-int(pos.y()) / m_yScale, -24.0, 24.0);
        // A handle taken to the label margin stays on the axis.
        const double freq = std::clamp(fromDb(int(pos.x()) / m_xScale), fMin, fMax);
        // With FreqOnly, only the frequency follows the pointer.
        if (flags & FreqOnly)
            gain = b.gain;
        // The band is not changed here; the receiver must update it and trigger a repaint.
        emit handleMoved(band, freq, gain);
    }
}

void FreqResponseDiagram::mouseReleaseEvent(QMouseEvent*)
{
    // Always ends a drag, so no stale handle survives a disable during the drag.
    if (m_draggedBand < 0 && m_draggedQBand < 0)
        return;
    // Both indices are cleared, so a later move emits nothing until the next press.
    m_draggedBand = m_draggedQBand = -1;
    update();
}
