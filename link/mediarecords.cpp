/*
 * Encodes and decodes the player, library and recorder records as payload streams, field by field
 * in declaration order. Each decode reads into a fresh record and copies it over *this only when
 * every field was found. SongData turns song metadata into key=value text and back through
 * StreamSettings, and decodeCount bounds counts before callers loop over them.
 */
#include "mediarecords.h"

#include "link/payload.h"
#include "link/streamsettings.h"

#include <cmath>

QByteArray PlayerStatusRecord::encode() const
{
    return Payload::make(songsPresent, mediaPresent, state, duration, position, fade);
}

bool PlayerStatusRecord::decode(const QByteArray& payload)
{
    PlayerStatusRecord r;
    Payload::Reader in(payload);
    in >> r.songsPresent >> r.mediaPresent >> r.state >> r.duration >> r.position >> r.fade;
    if (!in.ok())
        return false;
    *this = r;
    return true;
}

QByteArray CurrentSongRecord::encode() const
{
    // hasIndex travels as a qint8 flag, and the row, title and index file follow only when it is
    // set, so the record's length varies.
    QByteArray out = Payload::make(file, repeat, qint8(hasIndex ? 1 : 0));
    if (hasIndex)
        Payload::Writer(out) << row << title << indexFile;
    return out;
}

bool CurrentSongRecord::decode(const QByteArray& payload)
{
    CurrentSongRecord r;
    Payload::Reader in(payload);
    qint8 index = 0;
    in >> r.file >> r.repeat >> index;
    // Any non-zero flag counts as an index.
    r.hasIndex = index != 0;
    if (r.hasIndex)
        in >> r.row >> r.title >> r.indexFile;
    if (!in.ok())
        return false;
    *this = r;
    return true;
}

QByteArray SongRecord::encode() const
{
    return Payload::make(row, title, file, data);
}

bool SongRecord::decode(const QByteArray& payload)
{
    SongRecord r;
    Payload::Reader in(payload);
    in >> r.row >> r.title >> r.file >> r.data;
    if (!in.ok())
        return false;
    *this = r;
    return true;
}

QByteArray GroupRecord::encode() const
{
    return Payload::make(row, file, name);
}

bool GroupRecord::decode(const QByteArray& payload)
{
    GroupRecord r;
    Payload::Reader in(payload);
    in >> r.row >> r.file >> r.name;
    if (!in.ok())
        return false;
    *this = r;
    return true;
}

QByteArray RecorderStatusRecord::encode() const
{
    return Payload::make(state, mediaPresent, file, time, destination, selectable);
}

bool RecorderStatusRecord::decode(const QByteArray& payload)
{
    RecorderStatusRecord r;
    Payload::Reader in(payload);
    in >> r.state >> r.mediaPresent >> r.file >> r.time >> r.destination >> r.selectable;
    if (!in.ok())
        return false;
    *this = r;
    return true;
}

static double offset(const QVariant& value)
{
    bool ok = false;
    // Values are read back as text; "abc", "inf" or "nan" give 0, while 35 becomes 20 and -30
    // becomes -20.
    const double v = value.toString().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return 0;
    return qBound(-MediaLimits::MaxVolumeOffset, v, MediaLimits::MaxVolumeOffset);
}

SongData SongData::fromText(const QByteArray& text)
{
    const StreamSettings table(text);
    SongData d;
    // Missing keys leave empty categories and offsets of 0.
    d.cat1 = table.value(QStringLiteral("cat1"), QString()).toString();
    d.cat2 = table.value(QStringLiteral("cat2"), QString()).toString();
    d.volL = offset(table.value(QStringLiteral("volL"), 0));
    d.volR = offset(table.value(QStringLiteral("volR"), 0));
    return d;
}

QByteArray SongData::toText() const
{
    StreamSettings table;
    table.setValue(QStringLiteral("cat1"), cat1);
    table.setValue(QStringLiteral("cat2"), cat2);
    // One decimal is kept: 3.14 is written as "3.1", so a round trip can lose precision.
    table.setValue(QStringLiteral("volL"), QString::number(volL, 'f', 1));
    table.setValue(QStringLiteral("volR"), QString::number(volR, 'f', 1));
    return table.toByteArray();
}

bool decodeCount(const QByteArray& payload, int max, int* count)
{
    qint32 n = 0;
    Payload::Reader in(payload);
    in >> n;
    // *count is written only when the value is within 0 to max.
    if (!in.ok() || n < 0 || n > max)
        return false;
    *count = n;
    return true;
}
