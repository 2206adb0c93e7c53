/*
 * Draws the button's icon as a pixmap filled with the background colour, with a rectangle in the
 * window colour placed by fractional position and size. Each setter and each resize only marks the
 * icon stale. paintEvent then redraws it before the base class paints, so several setter calls in
 * a row cost one redraw.
 */
#include "widgets/navbutton.h"

#include <QPainter>
#include <QPixmap>

NavButton::NavButton(QWidget* parent)
    : QPushButton(parent)
{
}

void NavButton::setPosition(double x, double y)
{
    m_posX = x;
    m_posY = y;
    m_dirty = true;
    update();
}

void NavButton::setSize(double w, double h)
{
    m_sizeX = w;
    m_sizeY = h;
    m_dirty = true;
    update();
}

void NavButton::setBackgroundColour(const QColor& c)
{
    m_backgroundColour = c;
    m_dirty = true;
    update();
}

void NavButton::setWindowColour(const QColor& c)
{
    m_windowColour = c;
    m_dirty = true;
    update();
}

void NavButton::resizeEvent(QResizeEvent* event)
{
    m_dirty = true;
    QPushButton::resizeEvent(event);
}

void NavButton::paintEvent(QPaintEvent* event)
{
    if (m_dirty)
        redrawIcon();
    QPushButton::paintEvent(event);
}

void NavButton::redrawIcon()
{
    // This is cleared first, so a face too small to draw also counts as handled.
    m_dirty = false;
    // Fractions scale by the face less 8 pixels. For example, a 108x48 button with x 0.25 and
    // width 0.5 gives a rectangle from 25 to 75 on a 100x40 pixmap.
    const int w = width() - 8;
    const int h = height() - 8;
    if (w <= 0 || h <= 0) {
        setIcon(QIcon());
        return;
    }
    QPixmap pix(w, h);
    pix.fill(m_backgroundColour);
    {
        QPainter p(&pix);
        p.setPen(Qt::NoPen);
        p.setBrush(QBrush(m_windowColour, Qt::SolidPattern));
        p.drawRect(int(m_posX * w), int(m_posY * h), int(m_sizeX * w), int(m_sizeY * h));
    }
    setIconSize(QSize(w, h));
    setIcon(QIcon(pix));
}
