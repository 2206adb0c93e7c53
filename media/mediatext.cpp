/*
 * Text and size helpers for the media screens: time stamps, the number-column width, the fade
 * table and its reverse lookup, file and group names, and the song-list line built from a file
 * name and its song data. Only the fade table holds state, built once on first use.
 */
#include "mediatext.h"

#include <QFileInfo>

namespace MediaText {

QString timeText(qint64 ms)
{
    if (ms < 1)
        return QStringLiteral("--:--");
    const qint64 seconds = ms / 1000;
    // Seconds past the minute are padded to two digits, minutes are not: 125000 ms gives 2:05 and
    // 999 ms gives 0:00.
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

int numberColumnWidth(int count)
{
    if (count <= 9)
        return 28;
    if (count <= 99)
        return 44;
    if (count <= 999)
        return 60;
    return 92;
}

const QList<FadeEntry>& fadeEntries()
{
    static const QList<FadeEntry> entries = {{QT_TRANSLATE_NOOP("PlayerDialog", "Fade 0"), 100},
                                             {QT_TRANSLATE_NOOP("PlayerDialog", "Fade 1"), 5},
                                             {QT_TRANSLATE_NOOP("PlayerDialog", "Fade 2"), 4},
                                             {QT_TRANSLATE_NOOP("PlayerDialog", "Fade 3"), 3},
                                             {QT_TRANSLATE_NOOP("PlayerDialog", "Fade 4"), 2},
                                             {QT_TRANSLATE_NOOP("PlayerDialog", "Fade 5"), 1}};
    return entries;
}

int fadeIndex(int value)
{
    if (value <= 0)
        return -1;
    // Reverse of the table above: 1 to 5 give index 6 - value, so 5 gives 1 ("Fade 1" sends 5),
    // and anything above 5 gives 0.
    return value > 5 ? 0 : 6 - value;
}

QString completeBaseName(const QString& file)
{
    // Machines name files with either separator.
    QString name = file;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QFileInfo(name).completeBaseName();
}

QString groupName(const QString& displayName)
{
    if (displayName.endsWith(QLatin1String(".vgrp")))
        return displayName.left(displayName.size() - 5);
    return displayName;
}

QString songText(const QString& file, const SongData& data)
{
    QString text = completeBaseName(file);
    if (!data.cat1.isEmpty())
        text += QStringLiteral(" - ") + data.cat1;
    if (!data.cat2.isEmpty())
        text += QStringLiteral(" - ") + data.cat2;
    if (data.volL != 0)
        text += QStringLiteral(" - L:") + QString::number(data.volL, 'f', 1);
    if (data.volR != 0)
        text += QStringLiteral(" - R:") + QString::number(data.volR, 'f', 1);
    return text;
}

QString groupKind(const QString& fileName)
{
    return fileName.startsWith(QLatin1String("$$$")) ? fileName.left(6) : QString();
}

}  // namespace MediaText
