#pragma once
// The machine's backup archives: every file of the data folder in one file.

#include <QByteArray>
#include <QDir>
#include <QMap>
#include <QString>

namespace SimArchive {
// Packs every file below dir except backup archives (*.vxbkp) and the USB stick (usb/),
// which is no part of the machine.
QByteArray pack(const QDir& dir);
// Packs the given files (name below a folder -> content) in the same format.
QByteArray packFiles(const QMap<QString, QByteArray>& files);
// Unpacks an archive: false (and nothing touched) when it is not a valid archive or names a
// file outside the folder.  On success the folder holds exactly the archived files, apart
// from backup archives and the USB stick, which are kept.  *changed receives the names written.
bool unpack(const QByteArray& archive, const QDir& dir, QStringList* changed);
// Parses an archive into name -> content; false when invalid.
bool parse(const QByteArray& archive, QMap<QString, QByteArray>* files);
bool safeName(const QString& name);
}
