/*
 * Paints the equaliser response from the band lists into a pixmap used as the icon, with the
 * caption drawn on it. Slots and resizes mark the icon stale, and paintEvent rebuilds it before
 * the base class paints; setText rebuilds at once. When no response can be drawn, the icon is
 * cleared and the caption becomes ordinary button text.
 */
#include "widgets/spectrumbutton.h"

#include "widgets/painthelp.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>

SpectrumButton::SpectrumButton(QWidget* parent)
    : QPushButton(parent)
{
}

void SpectrumButton::setText(const QString& text)
{
    m_caption = text;
    dirty = true;
    rebuildIcon();
}

QSize SpectrumButton::sizeHint() const
{
    // Width -1 leaves the width to the layout; only the height comes from the base class.
    return QSize(-1, QPushButton::sizeHint().height());
}

void SpectrumButton::enableChange(bool on)
{
    m_enabled = on;
    dirty = true;
    update();
}

void SpectrumButton::dataChange()
{
    dirty = true;
    update();
}

bool SpectrumButton::event(QEvent* event)
{
    // Only Shift alone counts, so Shift+Ctrl goes to the base class. Returning true keeps the base
    // from pressing the button.
    if (event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(event)->modifiers() == Qt::ShiftModifier) {
        event->accept();
        emit shiftClicked();
        return true;
    }
    return QPushButton::event(event);
}

void SpectrumButton::resizeEvent(QResizeEvent* event)
{
    dirty = true;
    QPushButton::resizeEvent(event);
}

void SpectrumButton::paintEvent(QPaintEvent* event)
{
    if (dirty)
        rebuildIcon();
    QPushButton::paintEvent(event);
}

void SpectrumButton::rebuildIcon()
{
    dirty = false;
    const int w = width() - 6;
    const int h = height() - 6;
    // gMax <= gMin would make yScale zero, negative or a division by zero.
    if (!m_enabled || !bands || w <= 0 || h <= 0 || gMax <= gMin) {
        setIcon(QIcon());
        QPushButton::setText(m_caption);
        return;
    }
    QPixmap pix(w, h);
    pix.fill(backgroundColour);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    // For example, h 44 with -25..25 gives 0.88 px per dB. The translate of 22 puts 25 dB at y 0
    // and -25 dB at y 44.
    const double yScale = h / (gMax - gMin);
    p.translate(0, gMax * yScale);
    p.setPen(QPen(filterMode ? fillColour : curveColour, 2));
    computeBiquads(bands, extraBands);
    // Pixel columns are spread evenly between toDb(fMin) and toDb(fMax), and each column is
    // evaluated at fromDb of its position.
    const double xScale = w / (toDb(fMax) - toDb(fMin));
    const double f0 = toDb(fMin);
    QPolygonF curve;
    curve.reserve(w + 3);
    for (int x = 0; x <= w; ++x) {
        const double level = responseDb(bands, extraBands, fromDb(x / xScale + f0));
        double y = -level;
        // In filter mode anything below -3 dB is drawn as -45 dB, below the default -25 dB floor.
        if (filterMode && level < -3.0)
            y = 45.0;
        // Far outside the face the shape no longer matters; keeps the painter's numbers sane.
        y = std::clamp(y, -gMax - 100.0, -gMin + 100.0);
        curve << QPointF(x, y * yScale);
    }
    p.drawPolyline(curve);
    if (!filterMode) {
        // Closing along the gMin line turns the curve into an area filled down to the bottom edge.
        curve << QPointF(w, -gMin * yScale) << QPointF(0, -gMin * yScale);
        p.setPen(Qt::NoPen);
        p.setBrush(fillColour);
        p.drawPolygon(curve);
    }
    // The caption is drawn in plain pixmap coordinates, and painting ends before the pixmap
    // becomes the icon.
    p.resetTransform();
    drawCaption(p, m_caption, w, h, textColour);
    p.end();
    setIconSize(QSize(w, h));
    setIcon(QIcon(pix));
    // The base text is cleared so the caption is not shown twice.
    QPushButton::setText(QString());
}
