#include "previewdecoder.h"

#include <QBuffer>
#include <QImageReader>

namespace {
// Below 50 the JPEG reader uses its fast integer transform, skips smooth chroma upsampling
// and scales the rest of the way with a fast transformation: right for a moving preview.
constexpr int PreviewQuality = 40;
}  // namespace

QSize PreviewDecoder::coverSize(const QSize& source, const QSize& target)
{
    if (source.isEmpty() || target.isEmpty())
        return target;
    return source.scaled(target, Qt::KeepAspectRatioByExpanding);
}

bool PreviewDecoder::decode(const char* data, int size, const QSize& target)
{
    if (!data || size <= 0)
        return false;
    // The bytes stay where they are: the reader works on the caller's buffer.
    QByteArray bytes = QByteArray::fromRawData(data, size);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpg");
    const QSize source = reader.size();
    if (source.isEmpty())
        return false;
    reader.setScaledSize(coverSize(source, target));
    reader.setQuality(PreviewQuality);
    if (!reader.read(&m_next))
        return false;
    m_image.swap(m_next);
    return true;
}
