#pragma once
// Process-wide helpers every screen and widget uses: the UI scale factor, the resource
// folder, icons from it, and the version text.

#include <QIcon>
#include <QString>

// 1.0 until the entry point sets the panel's factor (0.75).
extern double uiScale;

// n times uiScale, truncated toward zero.
int scaled(int n);

// The resource folder, always ending in "/": "<app dir>/vexaPanelo-res/" when it exists,
// otherwise "<app dir>/../../vexa-win/vexaPanelo-res/" (a desktop build tree).
// setResourcePathOverride() lets tests and tools point it elsewhere.
QString resourcePath();
void setResourcePathOverride(const QString& path);

// An icon from the resource folder; spaces in the name stand for "_" on disk.
QIcon loadIcon(const QString& name);

// "v<major>.<minor>" plus ".<patch>" when the patch byte is not zero.
QString versionText(quint32 v);

// The panel's own version number.
constexpr quint32 PanelVersion = 0x1314A;
