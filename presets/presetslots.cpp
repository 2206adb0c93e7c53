/*
 * Maps between slot indexes, name stems and ".vexa" file names, reads slot counts and display
 * names from a StreamSettings table, and converts quick-control option indexes to stored keyword
 * strings and back. The functions keep no state besides two function-local static regular
 * expressions.
 */
#include "presets/presetslots.h"

#include "link/streamsettings.h"

#include <QRegularExpression>

namespace PresetSlots {

Counts counts(const StreamSettings& settings)
{
    Counts c;
    // Absent keys take the defaults 4, 4 and 8; out-of-range values are clamped, e.g. LeftCnt 20
    // gives 16 and RightCnt 1 gives 2; a non-numeric value reads as 0, which gives left 0 but
    // right 2.
    c.left = qBound(0, settings.value(QStringLiteral("LeftCnt"), 4).toInt(), MaxLeft);
    c.right = qBound(MinRight, settings.value(QStringLiteral("RightCnt"), 4).toInt(), MaxRight);
    c.list = qBound(0, settings.value(QStringLiteral("ListCnt"), 8).toInt(), MaxList);
    return c;
}

QString gridStem(int left, int right)
{
    return QStringLiteral("Preset%1x%2").arg(left).arg(right);
}

QString listStem(int index)
{
    return QStringLiteral("List%1").arg(index);
}

QString fileName(const QString& stem)
{
    return stem + QStringLiteral(".vexa");
}

QString stemOf(const QString& fileName)
{
    // Every ".vexa" in the name is removed, not only a trailing one.
    return QString(fileName).remove(QStringLiteral(".vexa"));
}

bool parseGrid(const QString& fileName, int* left, int* right)
{
    // Anchored, so only whole names match; "Preset02x3.vexa" yields left 2, right 3, and a number
    // too large for int reads as 0. The outputs stay untouched when there is no match.
    static const QRegularExpression grid(QStringLiteral("^Preset(\\d+)x(\\d+)\\.vexa$"));
    const QRegularExpressionMatch m = grid.match(fileName);
    if (!m.hasMatch())
        return false;
    *left = m.captured(1).toInt();
    *right = m.captured(2).toInt();
    return true;
}

bool parseList(const QString& fileName, int* index)
{
    static const QRegularExpression list(QStringLiteral("^List(\\d+)\\.vexa$"));
    const QRegularExpressionMatch m = list.match(fileName);
    if (!m.hasMatch())
        return false;
    *index = m.captured(1).toInt();
    return true;
}

QString companion(const QString& fileName)
{
    // E.g. "Preset1x1.vexa" becomes "Preset1x1.d.vexa".
    return QString(fileName).replace(QStringLiteral(".vexa"), QStringLiteral(".d.vexa"));
}

QString name(const StreamSettings& settings, const QString& key, const QString& def)
{
    return settings.value(key, def).toString();
}

int optionIndex(const QString& keywords)
{
    // Substring tests in a fixed precedence: vol6 with nomute gives 4, nomute alone 3, then novol
    // 2 (so "novol vol6" gives 2), vol6 alone 1. optionIndex(optionKeywords(i)) returns i for
    // 0..4.
    const bool vol6 = keywords.contains(QLatin1String("vol6"));
    const bool nomute = keywords.contains(QLatin1String("nomute"));
    if (vol6 && nomute)
        return 4;
    if (nomute)
        return 3;
    if (keywords.contains(QLatin1String("novol")))
        return 2;
    if (vol6)
        return 1;
    return 0;
}

QString optionKeywords(int index)
{
    switch (index) {
    case 1: return QStringLiteral("vol6");
    case 2: return QStringLiteral("novol");
    case 3: return QStringLiteral("nomute");
    case 4: return QStringLiteral("nomute vol6");
    // Any index outside 1..4 gets the same empty keywords as index 0.
    default: return QString();
    }
}

}  // namespace PresetSlots
