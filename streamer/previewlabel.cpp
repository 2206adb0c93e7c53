#include "previewlabel.h"

#include <QPaintEvent>
#include <QPainter>

PreviewLabel::PreviewLabel(QWidget* parent) : QLabel(parent)
{
    // A picture covers the whole area: what lies below need not be painted first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PreviewLabel::setPicture(const QImage& picture)
{
    m_picture = picture;
    update(contentsRect());
}

void PreviewLabel::paintEvent(QPaintEvent* event)
{
    const QRect area = contentsRect();
    const bool covered = m_picture.width() >= area.width() && m_picture.height() >= area.height();
    // The style sheet's background and border only where no picture goes: a new picture
    // repaints the picture alone.
    if (!covered || !area.contains(event->rect())) {
        QPainter background(this);
        background.fillRect(event->rect(), Qt::black);
        background.end();
        QFrame::paintEvent(event);
    }
    if (m_picture.isNull())
        return;
    QPainter p(this);
    p.setClipRect(area);
    const QPoint origin(area.x() + (area.width() - m_picture.width()) / 2, area.y() + (area.height() - m_picture.height()) / 2);
    p.drawImage(origin, m_picture);
}
