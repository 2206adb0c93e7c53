#pragma once
// The streamer box's values (commands 513, 514 and notification 515) and its camera
// preview datagrams.  Shared by the panel's streamer screen and the simulated Orvo.

#include <QByteArray>
#include <QList>
#include <QLoggingCategory>
#include <QVector>
#include <memory>

class QDataStream;

Q_DECLARE_LOGGING_CATEGORY(lcPreview)

namespace Sbox {

// Value kinds of commands 513 (read), 514 (write) and notification 515.
enum Kind : qint32 {
    CameraCount = 0x2000,   // number of cameras
    Streaming = 0x2001,     // output stream: 1 running, 0 stopped
    AutoSelect = 0x2002,    // camera selection: 1 automatic, 0 manual
    ActiveCamera = 0x2003,  // index of the camera on the output, from 0
    FullStatus = 0x2004,    // value: number of camera records in the status record that follows
    CameraNames = 0x2005,   // reply carries key-value text with "cam%1name" keys
};

// More cameras than this are never shown or read; a larger count from the box is cut.
constexpr int MaxCameras = 16;

// State of a source from its flag byte.
enum class State { Ok, Stop, Connecting };
// Bits 0 and 1 set: running; bit 0 clear: stopped; bit 0 alone: still connecting.
State stateOf(int flags);

struct Camera {
    qint8 flags = 0;
    qint32 width = 0;
    qint32 height = 0;
};

// The full status record that follows kind 0x2004 and its camera count.
struct Status {
    qint8 outFlags = 0;
    qint32 outWidth = 0;
    qint32 outHeight = 0;
    qint32 fps = 0;
    qint8 audioFlag = 0;
    qint32 sampleRate = 0;
    qint32 channels = 0;
    QVector<Camera> cameras;

    void write(QDataStream& out) const;
    // Reads a record with `count` camera records; records beyond MaxCameras are read and
    // dropped.  False when the record is cut short.
    bool read(QDataStream& in, qint32 count);
};

// A reply to 513 or a notification 515: kind, value and, for kind 0x2004, the record.
struct Value {
    qint32 kind = 0;
    qint32 value = 0;
    Status status;
};
// False when the payload is cut short (nothing of it is then to be applied).
bool parseValue(const QByteArray& payload, Value* out);
QByteArray valuePayload(qint32 kind, qint32 value, const Status* status = nullptr);

}  // namespace Sbox

// The camera preview: each JPEG picture is sent as UDP datagrams to port 1818 of the panel,
// each datagram a 4-byte header (two little-endian 16-bit words) and up to 1020 bytes of
// the picture.  First word: frame number in bits 0-14, bit 15 on the frame's last
// fragment; second word: the fragment's byte offset inside the picture.
namespace SboxPreview {
constexpr quint16 Port = 1818;
constexpr int HeaderSize = 4;
constexpr int MaxDatagram = 1024;                // bytes read of one datagram
constexpr int MaxData = MaxDatagram - HeaderSize;
constexpr int FrameMask = 0x7FFF;
constexpr quint16 LastFragment = 0x8000;
constexpr int BufferSize = 102400;               // the panel's frame buffer

// One datagram; offset is written modulo 65536, as the field is 16 bits wide.
QByteArray fragment(int frame, int offset, const char* data, int size, bool last);
// The picture cut into datagrams of at most maxData bytes each (at least one datagram).
QList<QByteArray> fragments(const QByteArray& picture, int frame, int maxData = MaxData);
}  // namespace SboxPreview

// Puts the preview's pictures back together from their datagrams.  Fragments must come in
// order: a lost, repeated or misplaced fragment loses its frame ("ptr err"), and a fragment
// of another frame number abandons the frame being assembled ("pts skip").  The buffer is
// allocated once; each datagram is copied into it without further allocation.
class PreviewAssembler {
public:
    enum Result {
        Ignored,        // shorter than its header
        Dropped,        // did not fit the frame being assembled
        Accepted,       // part of the frame, more to come
        FrameComplete,  // frameData() / frameSize() hold a whole picture until the next feed
    };

    explicit PreviewAssembler(int bufferSize = SboxPreview::BufferSize);

    // Takes one datagram (at most MaxDatagram bytes of it are used).
    Result feed(const char* data, int size);

    const char* frameData() const { return m_buffer.get(); }
    int frameSize() const { return m_frameSize; }
    // Number of the frame being assembled (-1 before the first datagram) and its bytes so far.
    int expected() const { return m_expected; }
    int fill() const { return m_fill; }

private:
    std::unique_ptr<char[]> m_buffer;
    int m_capacity;
    int m_expected = -1;
    int m_fill = 0;
    int m_frameSize = 0;
};
