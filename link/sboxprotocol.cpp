/*
 * Encodes and decodes the streamer box's value payloads, and cuts camera preview pictures into
 * datagrams and puts them back together. parseValue reads kind and value, then, for FullStatus
 * only, has Status::read take the record with the value as its camera count; valuePayload and
 * Status::write build the same layout in the other direction. On the sending side fragments cuts a
 * picture into fragment datagrams; on the receiving side PreviewAssembler::feed copies them in
 * order into one preallocated buffer, checking each one's frame number and offset against the
 * frame it is assembling.
 */
#include "sboxprotocol.h"

#include "link/payload.h"

#include <QtEndian>
#include <cstring>

Q_LOGGING_CATEGORY(lcPreview, "corvid.preview")

Sbox::State Sbox::stateOf(int flags)
{
    if ((flags & 3) == 3)
        return State::Ok;
    if (!(flags & 1))
        return State::Stop;
    return State::Connecting;
}

void Sbox::Status::write(QDataStream& out) const
{
    // Reserved fields are written as zeros so the field order stays exactly the one read()
    // expects.
    const qint32 unused = 0;
    out << unused << unused << outFlags << outWidth << outHeight << fps << unused;
    out << audioFlag << sampleRate << channels << unused;
    for (const Camera& c : cameras)
        out << c.flags << c.width << c.height << unused << unused << unused;
}

bool Sbox::Status::read(QDataStream& in, qint32 count)
{
    qint32 unused = 0;
    in >> unused >> unused >> outFlags >> outWidth >> outHeight >> fps >> unused;
    in >> audioFlag >> sampleRate >> channels >> unused;
    cameras.clear();
    // The count comes from the network: it bounds the loop only as far as data follows.
    qint32 records = 0;
    // Each record is counted even past MaxCameras so the stream is consumed fully: count 20 with
    // 20 records reads all 20, keeps 16 and returns true.
    while (records < count && in.status() == QDataStream::Ok && !in.atEnd()) {
        Camera c;
        in >> c.flags >> c.width >> c.height >> unused >> unused >> unused;
        if (in.status() != QDataStream::Ok)
            break;
        ++records;
        if (cameras.size() < MaxCameras)
            cameras.append(c);
    }
    // A negative count reads no records and still succeeds, because 0 == qMax(count, 0); a count
    // larger than the records present fails.
    return in.status() == QDataStream::Ok && records == qMax(count, 0);
}

bool Sbox::parseValue(const QByteArray& payload, Value* out)
{
    Payload::Reader in(payload);
    Value v;
    in >> v.kind >> v.value;
    if (!in.ok())
        return false;
    // Here the value is the camera count; on any failure *out is left untouched.
    if (v.kind == FullStatus && !v.status.read(in, v.value))
        return false;
    *out = v;
    return true;
}

QByteArray Sbox::valuePayload(qint32 kind, qint32 value, const Status* status)
{
    QByteArray out;
    Payload::Writer w(out);
    w << kind << value;
    if (status)
        status->write(w);
    return out;
}

QByteArray SboxPreview::fragment(int frame, int offset, const char* data, int size, bool last)
{
    QByteArray out(HeaderSize + size, Qt::Uninitialized);
    // The frame number keeps 15 bits (0x8001 becomes 1) and bit 15 marks the last fragment.
    const quint16 word = quint16((frame & FrameMask) | (last ? LastFragment : 0));
    qToLittleEndian<quint16>(word, out.data());
    // Offsets wrap at 16 bits: 70000 goes out as 4464.
    qToLittleEndian<quint16>(quint16(offset & 0xFFFF), out.data() + 2);
    if (size > 0)
        std::memcpy(out.data() + HeaderSize, data, size_t(size));
    return out;
}

QList<QByteArray> SboxPreview::fragments(const QByteArray& picture, int frame, int maxData)
{
    QList<QByteArray> out;
    int offset = 0;
    // A do-while always emits at least one datagram, so an empty picture gives one header-only
    // datagram marked last. A 2500-byte picture with maxData 1020 gives offsets 0, 1020 and 2040,
    // with 460 bytes in the last.
    do {
        const int n = qMin(maxData, picture.size() - offset);
        out.append(fragment(frame, offset, picture.constData() + offset, n, offset + n >= picture.size()));
        offset += n;
    } while (offset < picture.size());
    return out;
}

PreviewAssembler::PreviewAssembler(int bufferSize)
    : m_buffer(new char[size_t(qMax(bufferSize, 1))]), m_capacity(qMax(bufferSize, 1))
{
}

PreviewAssembler::Result PreviewAssembler::feed(const char* data, int size)
{
    using namespace SboxPreview;
    // A datagram without a whole header carries nothing to place.
    if (size < HeaderSize)
        return Ignored;
    // Clamping the size keeps n at 1020 bytes or fewer per datagram.
    size = qMin(size, MaxDatagram);
    const int n = size - HeaderSize;
    const quint16 word = qFromLittleEndian<quint16>(data);
    const int offset = qFromLittleEndian<quint16>(data + 2);
    const int frame = word & FrameMask;
    // m_expected starts at -1, so the first datagram ever fed always resets the frame.
    if (frame != m_expected) {
        m_expected = frame;
        m_fill = 0;
        qCDebug(lcPreview, "pts skip");
    }
    // A fragment counts only if it starts where the frame's bytes end; once one is lost, the rest
    // of that frame is dropped until a new frame number arrives.
    if (offset != m_fill) {
        qCDebug(lcPreview, "ptr err %d %d", m_fill, offset);
        return Dropped;
    }
    // One byte of the buffer is never filled, so a 102400-byte buffer holds at most 102399 bytes
    // of a picture.
    if (m_fill + n > m_capacity - 1) {
        qCDebug(lcPreview, "Buffer overflow");
        return Dropped;
    }
    if (n > 0)
        std::memcpy(m_buffer.get() + m_fill, data + HeaderSize, size_t(n));
    m_fill += n;
    if (!(word & LastFragment))
        return Accepted;
    // m_frameSize and the buffer's bytes stay valid only until the next feed writes into the
    // buffer again.
    m_frameSize = m_fill;
    // The number wraps with its 15 bits, so the frame after 0x7FFF is 0.
    m_expected = (frame + 1) & FrameMask;
    m_fill = 0;
    return FrameComplete;
}
