/*
 * Holds the process-wide scale factor and the resource folder override, and builds icons and
 * version text from them.
 */
#include "panelenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>

double uiScale = 1.0;

static QString g_resourceOverride;

int scaled(int n)
{
    // At 0.75, scaled(1066) is int(799.5), which is 799.
    return int(n * uiScale);
}

void setResourcePathOverride(const QString& path)
{
    g_resourceOverride = path;
    // Normalised to end in "/" so file names can be appended directly; an empty path turns the
    // override off.
    if (!g_resourceOverride.isEmpty() && !g_resourceOverride.endsWith('/'))
        g_resourceOverride += '/';
}

QString resourcePath()
{
    if (!g_resourceOverride.isEmpty())
        return g_resourceOverride;
    const QString app = QCoreApplication::applicationDirPath();
    const QString local = app + "/vexaPanelo-res/";
    if (QDir(local).exists())
        return local;
    return app + "/../../vexa-win/vexaPanelo-res/";
}

QIcon loadIcon(const QString& name)
{
    QString file = name;
    file.replace(' ', '_');
    QImage image(resourcePath() + file);
    if (image.isNull())
        return QIcon();
    // Resized by uiScale from the file's own pixel size, keeping the aspect ratio; a missing or
    // unreadable file gives a null QIcon.
    image = image.scaled(scaled(image.width()), scaled(image.height()), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return QIcon(QPixmap::fromImage(image));
}

QString versionText(quint32 v)
{
    // Bits 16-23 give the major number, bits 8-15 the minor and bits 0-7 the patch: 0x020300 gives
    // "v2.3" and 0x020301 gives "v2.3.1". Bits above 23 are ignored.
    QString text = QStringLiteral("v%1.%2").arg((v >> 16) & 0xFF).arg((v >> 8) & 0xFF);
    if (v & 0xFF)
        text += QStringLiteral(".%1").arg(v & 0xFF);
    return text;
}
