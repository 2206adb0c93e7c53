#pragma once
// Payload encoding shared by every module: QDataStream at the 5.4 format, big-endian.
//
//   QByteArray data;
//   Payload::Writer w(data);          // or: auto w = Payload::writer(data);
//   w << QString("name") << qint32(1);
//   Payload::Reader r(reply);
//   qint32 v; r >> v;

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QVariant>
#include <QtEndian>
#include <initializer_list>

namespace Payload {

constexpr QDataStream::Version StreamVersion = QDataStream::Qt_5_4;

// Sets any stream to the payload format; returns it for chaining.
inline QDataStream& prepare(QDataStream& s)
{
    s.setVersion(StreamVersion);
    s.setByteOrder(QDataStream::BigEndian);
    return s;
}

// Appends to the given array.
class Writer : public QDataStream {
public:
    explicit Writer(QByteArray& buffer) : QDataStream(&buffer, QIODevice::WriteOnly | QIODevice::Append)
    {
        prepare(*this);
    }
};

// Reads a copy of the given array (temporaries are fine).
class Reader : public QDataStream {
public:
    explicit Reader(const QByteArray& data) : QDataStream(data)
    {
        prepare(*this);
    }
    // True when every read so far found its bytes.
    bool ok() const { return status() == QDataStream::Ok; }
};

inline Writer writer(QByteArray& buffer) { return Writer(buffer); }

// Reads a QVariant of a plain type: a number, a flag, text or bytes, what a settings value
// holds.  Any other type marks the stream corrupt and is left unread: the decoders of lists,
// maps and the like reserve whatever element count the data announces, so a peer could
// make them exhaust memory.
inline QDataStream& readPlainVariant(QDataStream& in, QVariant& value)
{
    const QByteArray head = in.device() ? in.device()->peek(4) : QByteArray();
    if (in.status() != QDataStream::Ok)
        return in;
    if (head.size() < 4) {
        in.setStatus(QDataStream::ReadPastEnd);
        return in;
    }
    const quint32 type = in.byteOrder() == QDataStream::BigEndian ? qFromBigEndian<quint32>(head.constData())
                                                                  : qFromLittleEndian<quint32>(head.constData());
    switch (type) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QString:
    case QMetaType::QByteArray:
        in >> value;
        break;
    default:
        in.setStatus(QDataStream::ReadCorruptData);
        break;
    }
    return in;
}
inline Reader reader(const QByteArray& data) { return Reader(data); }

// Builds a payload from values in one call: Payload::make(QString("a"), qint32(1)).
template <class... Args>
QByteArray make(const Args&... args)
{
    QByteArray out;
    Writer w(out);
    (void)std::initializer_list<int>{((w << args), 0)...};
    return out;
}

}  // namespace Payload
