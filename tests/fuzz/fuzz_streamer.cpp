// The streamer box's input: the camera preview datagrams put back together into pictures
// (preview), and the values of replies 513 and notifications 515 (sbox-value).
//
// preview: the input is a run of datagrams, each a 16-bit big-endian length and that many
// bytes; every datagram goes to a small assembler (so its overflow path is reached) and to
// one of the panel's size.

#include "fuzzsupport.h"

#include "link/sboxprotocol.h"

#include <QtEndian>

namespace {
void checkAssembler(const PreviewAssembler& a, PreviewAssembler::Result r, int capacity)
{
    FUZZ_CHECK(a.fill() >= 0 && a.fill() < capacity);
    FUZZ_CHECK(a.expected() >= -1 && a.expected() <= SboxPreview::FrameMask);
    if (r == PreviewAssembler::FrameComplete)
        FUZZ_CHECK(a.frameSize() >= 0 && a.frameSize() < capacity && a.frameData());
}

int fuzzPreview(const QByteArray& input)
{
    constexpr int SmallBuffer = 3000;
    PreviewAssembler small(SmallBuffer);
    PreviewAssembler full;
    int pos = 0;
    while (pos + 2 <= input.size()) {
        const int length = qFromBigEndian<quint16>(input.constData() + pos) % (SboxPreview::MaxDatagram + 200);
        pos += 2;
        const int n = qMin(length, input.size() - pos);
        // A copy of just the datagram, so a read past its end is a finding.
        const QByteArray datagram = input.mid(pos, n);
        pos += n;
        checkAssembler(small, small.feed(datagram.constData(), datagram.size()), SmallBuffer);
        checkAssembler(full, full.feed(datagram.constData(), datagram.size()), SboxPreview::BufferSize);
    }
    return 0;
}

int fuzzValue(const QByteArray& payload)
{
    Sbox::Value v;
    if (!Sbox::parseValue(payload, &v))
        return 0;
    FUZZ_CHECK(v.status.cameras.size() <= Sbox::MaxCameras);
    if (v.kind != Sbox::FullStatus)
        return 0;
    // What was read is written back to a record that reads the same.
    Sbox::Value again;
    const qint32 count = qint32(v.status.cameras.size());
    FUZZ_CHECK(Sbox::parseValue(Sbox::valuePayload(v.kind, count, &v.status), &again));
    FUZZ_CHECK(again.status.cameras.size() == v.status.cameras.size());
    FUZZ_CHECK(again.status.outWidth == v.status.outWidth && again.status.fps == v.status.fps
               && again.status.channels == v.status.channels);
    for (int i = 0; i < count; ++i) {
        const Sbox::Camera& a = v.status.cameras.at(i);
        const Sbox::Camera& b = again.status.cameras.at(i);
        FUZZ_CHECK(a.flags == b.flags && a.width == b.width && a.height == b.height);
    }
    return 0;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApplication();
    const QByteArray input = fuzz::bytes(data, size);
#ifdef FUZZ_SBOX_VALUE
    return fuzzValue(input);
#else
    return fuzzPreview(input);
#endif
}
