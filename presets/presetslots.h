#pragma once
// The machine's preset slots as presets.ini describes them: a grid of left x right presets
// ("Preset<l>x<r>.vexa") and a list ("List<k>.vexa"), their counts and names, and the
// options of the quick-control rows.  Plain functions over the settings table, no widgets.

#include <QString>

class StreamSettings;

namespace PresetSlots {

constexpr int MaxLeft = 16;
constexpr int MinRight = 2;
constexpr int MaxRight = 4;
constexpr int MaxList = 64;

// Slot counts as the screens use them: LeftCnt (default 4) within 0..16, RightCnt (default 4)
// within 2..4, ListCnt (default 8) within 0..64.
struct Counts {
    int left = 4;
    int right = 4;
    int list = 8;
};
Counts counts(const StreamSettings& settings);

// Name stems and file names: "Preset2x3", "List5"; the file name is the stem plus ".vexa".
QString gridStem(int left, int right);   // 1-based
QString listStem(int index);             // 1-based
QString fileName(const QString& stem);
// The stem of a file name (".vexa" removed).
QString stemOf(const QString& fileName);
// Exact matches of "Preset<l>x<r>.vexa" and "List<k>.vexa"; the numbers as written (1-based).
bool parseGrid(const QString& fileName, int* left, int* right);
bool parseList(const QString& fileName, int* index);
// The companion file that holds the quick-control values of a preset: every ".vexa"
// replaced by ".d.vexa".
QString companion(const QString& fileName);

// The stored display name under key ("Left2", "List1" ...), or def when absent.
QString name(const StreamSettings& settings, const QString& key, const QString& def = QString());

// Options of a quick-control row: chooser index 0..4 <-> stored keywords.
//   0 "" (mute and volume), 1 "vol6", 2 "novol", 3 "nomute", 4 "nomute vol6"
int optionIndex(const QString& keywords);
QString optionKeywords(int index);
constexpr int OptionCount = 5;

}  // namespace PresetSlots
