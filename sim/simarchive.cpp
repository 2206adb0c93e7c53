/*
 * Builds and reads backup archives: four magic bytes, a version number, then a qCompress'ed stream
 * holding a file count and name/content pairs. pack walks a folder, leaving out kept and unsafe
 * names, and packFiles writes the format. parse checks magic, version, every name and the stream's
 * end before returning anything. unpack uses parse, writes each file through QSaveFile and then
 * deletes files that the archive does not list.
 */
#include "simarchive.h"

#include "link/payload.h"

#include <QDirIterator>
#include <QFile>
#include <QSaveFile>

static const char Magic[] = "VXBK";
static const quint32 FormatVersion = 1;

// Accepts only relative paths with forward slashes and non-empty parts other than "." and "..":
// "presets/a.vexa" passes, while "../x", "a//b" and "a/" fail.
bool SimArchive::safeName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return false;
    for (const QString& part : name.split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    }
    return true;
}

static bool isArchive(const QString& name)
{
    return name.endsWith(QLatin1String(".vxbkp"));
}

// Files of the folder that a machine backup leaves alone.
static bool kept(const QString& name)
{
    // Archives match by suffix anywhere in the tree; everything under usb/ is kept as well.
    return isArchive(name) || name.startsWith(QLatin1String("usb/"));
}

QByteArray SimArchive::pack(const QDir& dir)
{
    QMap<QString, QByteArray> files;
    // Hidden files are included and symbolic links skipped, each reported with its path relative
    // to dir.
    QDirIterator it(dir.path(), QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = dir.relativeFilePath(path);
        if (kept(name) || !safeName(name))
            continue;
        QFile f(path);
        // A file that cannot be opened is left out without notice.
        if (f.open(QIODevice::ReadOnly))
            files.insert(name, f.readAll());
    }
    return packFiles(files);
}

QByteArray SimArchive::packFiles(const QMap<QString, QByteArray>& files)
{
    QByteArray body;
    QDataStream out(&body, QIODevice::WriteOnly);
    // The count comes first, then the pairs in QMap order, i.e. sorted by name.
    Payload::prepare(out) << quint32(files.size());
    for (auto f = files.cbegin(); f != files.cend(); ++f)
        out << f.key() << f.value();
    QByteArray archive(Magic, 4);
    QDataStream head(&archive, QIODevice::Append);
    // The version stays outside the compressed part, so parse can reject other versions before
    // uncompressing.
    Payload::prepare(head) << FormatVersion << qCompress(body);
    return archive;
}

bool SimArchive::parse(const QByteArray& archive, QMap<QString, QByteArray>* files)
{
    if (!archive.startsWith(Magic))
        return false;
    QDataStream head(archive.mid(4));
    Payload::prepare(head);
    quint32 version = 0;
    QByteArray packed;
    head >> version >> packed;
    if (head.status() != QDataStream::Ok || version != FormatVersion)
        return false;
    const QByteArray body = qUncompress(packed);
    // qUncompress gives an empty result for corrupt data; a valid body is never empty since it
    // holds at least the count.
    if (body.isEmpty())
        return false;
    QDataStream in(body);
    Payload::prepare(in);
    quint32 count = 0;
    in >> count;
    QMap<QString, QByteArray> out;
    // The loop stops as soon as the stream fails; a bad name or a nested archive rejects the whole
    // archive.
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QString name;
        QByteArray data;
        in >> name >> data;
        if (in.status() != QDataStream::Ok || !safeName(name) || isArchive(name))
            return false;
        out.insert(name, data);
    }
    // Trailing bytes also reject, and *files is assigned only on full success.
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return false;
    *files = out;
    return true;
}

bool SimArchive::unpack(const QByteArray& archive, const QDir& dir, QStringList* changed)
{
    QMap<QString, QByteArray> files;
    if (!parse(archive, &files))
        return false;
    // Stale names are gathered before any write; they are removed only after every archived file
    // has been written.
    QStringList stale;
    QDirIterator it(dir.path(), QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = dir.relativeFilePath(it.next());
        if (!kept(name) && !files.contains(name))
            stale.append(name);
    }
    for (auto f = files.cbegin(); f != files.cend(); ++f) {
        const QString path = dir.filePath(f.key());
        // Creates any subfolders a name needs.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QSaveFile out(path);
        // QSaveFile writes to a temporary file and replaces the target only on commit.
        if (!out.open(QIODevice::WriteOnly) || out.write(f.value()) != f.value().size() || !out.commit())
            return false;
        changed->append(f.key());
    }
    for (const QString& name : qAsConst(stale)) {
        // The result of the removal is not checked; the name is listed as changed either way.
        QFile::remove(dir.filePath(name));
        changed->append(name);
    }
    return true;
}
