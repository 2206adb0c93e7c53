#pragma once
// The preview's picture area: shows the last picture centred and cut to the area.  Unlike a
// label's pixmap, a new picture costs no copy and no layout pass, only a repaint.

#include <QImage>
#include <QLabel>

class PreviewLabel : public QLabel {
    Q_OBJECT
public:
    explicit PreviewLabel(QWidget* parent = nullptr);

    void setPicture(const QImage& picture);
    const QImage& picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
};
