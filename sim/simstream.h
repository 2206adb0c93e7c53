#pragma once
// Data streams in the payload format of the protocol: version 16, big-endian.

#include <QDataStream>

inline QDataStream& simPayload(QDataStream& s)
{
    s.setVersion(QDataStream::Qt_5_4);
    s.setByteOrder(QDataStream::BigEndian);
    return s;
}
