#pragma once
// The records of the machine's song player, song library and recorder, as the machine
// writes them and the panel reads them.  Each decode() takes a payload whole: it is false,
// and the record untouched, when a field is missing.

#include <QByteArray>
#include <QString>

namespace MediaLimits {
// Counts from the machine are bounded before anything loops over them.
constexpr int MaxSongs = 100000;
constexpr int MaxGroups = 4096;
// Song-data text and song lists of one request.
constexpr int MaxSongDataBytes = 4096;
constexpr double MaxVolumeOffset = 20.0;  // dB, either way
}

// Status of the player (reply to 294, notification 299).
struct PlayerStatusRecord {
    enum State : qint8 { Stopped = 0, Playing = 3, Paused = 4, SongError = 7 };
    qint8 songsPresent = 0;
    qint8 mediaPresent = 0;  // bit 0: a USB stick is present
    qint8 state = Stopped;
    qint32 duration = 0;     // ms
    qint32 position = 0;     // ms
    qint32 fade = 0;

    QByteArray encode() const;
    bool decode(const QByteArray& payload);
};

// The current song (reply to 293, notification 298).
struct CurrentSongRecord {
    enum RepeatBits : qint8 { RepeatList = 1, RepeatSong = 2 };
    QString file;
    qint8 repeat = 0;
    bool hasIndex = false;
    qint32 row = 0;        // with an index: the song's row in the current group
    QString title;
    QString indexFile;

    QByteArray encode() const;
    bool decode(const QByteArray& payload);
};

// One song of the current group (reply to 301, notification 327).
struct SongRecord {
    qint32 row = 0;
    QString title;
    QString file;
    QByteArray data;  // song-data text

    QByteArray encode() const;
    bool decode(const QByteArray& payload);
};

// One group (reply to 308), or the current group (reply to 309, notification 312).
struct GroupRecord {
    qint32 row = 0;
    QString file;
    QString name;

    QByteArray encode() const;
    bool decode(const QByteArray& payload);
};

// Status of the recorder (reply to 305, notification 306).
struct RecorderStatusRecord {
    enum State : qint8 { Idle = 0, Recording = 1, RefusedStreaming = 2 };
    qint8 state = Idle;
    qint8 mediaPresent = 0;
    QString file;
    qint32 time = 0;          // ms recorded
    qint8 destination = 0;    // 0 internal memory, otherwise the USB stick
    qint8 selectable = 0;

    QByteArray encode() const;
    bool decode(const QByteArray& payload);
};

// The metadata of a song: period, moment and the two volume offsets, carried as
// "key=value" text with the keys cat1, cat2, volL and volR.
struct SongData {
    QString cat1;
    QString cat2;
    double volL = 0;
    double volR = 0;

    // Unknown keys are ignored; an offset that is not a finite number counts as 0, and
    // offsets are kept within +/-20 dB.
    static SongData fromText(const QByteArray& text);
    QByteArray toText() const;
};

// A 32-bit count reply or notification, bounded by max; false when missing or out of range.
bool decodeCount(const QByteArray& payload, int max, int* count);
