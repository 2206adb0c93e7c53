#pragma once
// The texts and small layout rules of the media screens, without widgets.

#include "link/mediarecords.h"

#include <QList>
#include <QString>

namespace MediaText {

// "--:--" below 1 ms, otherwise whole minutes and the remaining seconds as two digits.
QString timeText(qint64 ms);

// Width in pixels of the song-number column for a list of count songs.
int numberColumnWidth(int count);

// The fade selector: its entries in order and the value each sends to the machine.
struct FadeEntry {
    const char* text;  // "Fade 0" ... "Fade 5"
    int value;
};
const QList<FadeEntry>& fadeEntries();
// The selector index that shows a fade value reported by the machine; -1 when the value
// leaves the selector as it is (0 or below).
int fadeIndex(int value);

// The file name without its folders and its last extension.
QString completeBaseName(const QString& file);
// A group's display name without its ".vgrp" extension.
QString groupName(const QString& displayName);
// One line of the song list: the song's name followed by its period, moment and the
// offsets that are not 0.
QString songText(const QString& file, const SongData& data);

// The first six characters of a group's file name when it begins with "$$$" (the USB stick
// "$$$DEV", a folder "$$$DIR"), otherwise an empty string.
QString groupKind(const QString& fileName);
inline const QString& usbKind()
{
    static const QString kind = QStringLiteral("$$$DEV");
    return kind;
}
inline const QString& folderKind()
{
    static const QString kind = QStringLiteral("$$$DIR");
    return kind;
}

}  // namespace MediaText
