#pragma once
// Decodes the camera preview's JPEG pictures straight to the size they are shown at: the
// JPEG decoder then skips the detail a full-size decode would throw away, and no full-size
// picture is made at all.

#include <QImage>
#include <QSize>

class PreviewDecoder {
public:
    // Decodes size bytes at data so that the picture covers target with its aspect ratio
    // kept (it may overhang target in one direction).  False when the bytes are not a
    // picture; the last good picture stays in image().
    bool decode(const char* data, int size, const QSize& target);
    const QImage& image() const { return m_image; }

    // The size of source scaled, aspect ratio kept, to cover target.
    static QSize coverSize(const QSize& source, const QSize& target);

private:
    QImage m_image;
    QImage m_next;  // decoded into; keeps its memory while the size stays the same
};
