/*
 * Resolves a peer's file name to a path inside one root folder, then reads or writes a block of
 * that file or runs it as a program. resolve() is the single gate that readBlock, writeBlock and
 * run each pass the peer's name through, and an empty result refuses the request. Paths are
 * compared in canonical form, so links are followed before the inside check. Protected files are
 * matched by device and inode, so any name or link reaching them is refused.
 */
#include "confinedfolder.h"

#include "payload.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <sys/stat.h>

namespace {
constexpr QFile::Permissions RunBits = QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther;

// The path that names the file itself: links resolved, also for a file not yet created.
QString identityPath(const QString& path)
{
    // An existing file gives its canonical path; for a missing one the parent folder is made
    // canonical and the name appended, or the plain absolute folder is used when the folder is
    // missing too.
    const QFileInfo info(path);
    const QString real = info.canonicalFilePath();
    if (!real.isEmpty())
        return real;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? info.absolutePath() : folder) + '/' + info.fileName();
}

// Whether two paths name one file (through any links, hard ones included).
bool sameFile(const QString& a, const QString& b)
{
    // Matching device and inode catches hard links, which no path comparison can; when either stat
    // fails, as for a file not yet created, the resolved paths are compared instead.
    struct stat sa {}, sb {};
    if (::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return identityPath(a) == identityPath(b);
}
}  // namespace

ConfinedFolder::ConfinedFolder(const QString& root)
{
    setRoot(root);
}

void ConfinedFolder::setRoot(const QString& root)
{
    const QString canonical = QFileInfo(root).canonicalFilePath();
    m_root = canonical.isEmpty() ? QDir::cleanPath(root) : canonical;
}

void ConfinedFolder::protect(const QString& path)
{
    if (!path.isEmpty())
        m_protected.append(QFileInfo(path).absoluteFilePath());
}

bool ConfinedFolder::isProtected(const QString& path) const
{
    for (const QString& p : m_protected) {
        if (sameFile(p, path))
            return true;
    }
    return false;
}

// The '/' suffix keeps a sibling such as "/r2" from counting as inside "/r"; an empty root
// contains nothing.
static bool inside(const QString& root, const QString& path)
{
    return !root.isEmpty() && (path == root || path.startsWith(root + '/'));
}

QString ConfinedFolder::resolve(const QString& name, bool forWriting) const
{
    if (m_root.isEmpty() || name.isEmpty() || QDir::isAbsolutePath(name) || name.contains(QChar(0)))
        return QString();
    // Backslashes become '/' and empty parts vanish, so "a//b/" joins to "a/b"; any ".." part
    // refuses the whole name, even one that would stay inside.
    const QStringList parts = QDir::fromNativeSeparators(name).split('/', Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.contains(QStringLiteral("..")))
        return QString();
    const QString path = m_root + '/' + parts.join('/');
    const QFileInfo info(path);
    // isSymLink catches a dangling link, which exists() reports as missing; it is then refused
    // below instead of being created as a new file wherever the link points.
    if (info.exists() || info.isSymLink()) {
        const QString real = info.canonicalFilePath();  // empty for a dangling link
        if (real.isEmpty() || !inside(m_root, real) || info.isDir() || isProtected(real))
            return QString();
        return real;
    }
    if (!forWriting)
        return QString();
    // For a new file only the parent folder must resolve inside the root; the last part holds no
    // '/', so the name cannot climb out of that folder.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (folder.isEmpty() || !inside(m_root, folder))
        return QString();
    const QString created = folder + '/' + info.fileName();
    return isProtected(created) ? QString() : created;
}

QByteArray ConfinedFolder::readBlock(const QByteArray& request) const
{
    QDataStream in(request);
    Payload::prepare(in);
    QString name;
    qint64 pos = 0;
    quint16 count = 0;
    in >> name >> pos >> count;
    if (in.status() != QDataStream::Ok)
        return QByteArray();
    QFile file(resolve(name));
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
        return QByteArray();
    // A position equal to the size is accepted and answers an empty block, so a reader learns the
    // size of an empty file.
    if (pos < 0 || pos > file.size() || !file.seek(pos))
        return QByteArray();
    // A requested count of 65535 is cut to 65515.
    const QByteArray data = file.read(qMin(int(count), MaxReadCount));
    QByteArray reply;
    QDataStream out(&reply, QIODevice::WriteOnly);
    Payload::prepare(out);
    out << qint64(file.size()) << pos << data;
    return reply;
}

QByteArray ConfinedFolder::writeBlock(const QByteArray& request, QString* writtenName) const
{
    QDataStream in(request);
    Payload::prepare(in);
    QString name;
    bool append = false;
    qint64 pos = 0;
    QByteArray data;
    in >> name >> append >> pos >> data;
    if (in.status() != QDataStream::Ok)
        return QByteArray();
    QFile file(resolve(name, true));
    if (file.fileName().isEmpty())
        return QByteArray();
    // Programs of the folder can be run by peers: none may be replaced, and nothing
    // written becomes one (a file created here carries no run bit).
    if (file.exists() && (file.permissions() & RunBits))
        return QByteArray();
    // Everything is checked before the file is opened: a refused write leaves it as it
    // was.  A replacing write truncates the file, so only position 0 lies within reach.
    if (!append && pos != 0)
        return QByteArray();
    // Appending writes at the end whatever pos says; pos is only echoed in the reply.
    const QIODevice::OpenMode mode = append ? (QIODevice::WriteOnly | QIODevice::Append)
                                            : (QIODevice::WriteOnly | QIODevice::Truncate);
    if (!file.open(mode))
        return QByteArray();
    const qint64 written = file.write(data);
    // Flushed so that size() below includes the bytes just written.
    file.flush();
    if (written < 0)
        return QByteArray();
    if (writtenName)
        *writtenName = name;
    QByteArray reply;
    QDataStream out(&reply, QIODevice::WriteOnly);
    Payload::prepare(out);
    out << qint64(file.size()) << pos << qint64(written);
    return reply;
}

int ConfinedFolder::run(const QString& commandText, int timeoutMs) const
{
    // Words split with shell quoting; the first word is resolved like a file name, not for
    // writing, so the program must already exist inside the folder.
    QStringList words = QProcess::splitCommand(commandText);
    if (words.isEmpty())
        return 127;
    const QString program = resolve(words.takeFirst());
    if (program.isEmpty() || !QFileInfo(program).isExecutable())
        return 127;
    QProcess process;
    process.setWorkingDirectory(m_root);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, words, QIODevice::NotOpen);
    if (!process.waitForStarted())
        return 127;
    // On a timeout the child is killed and waited for before returning, so it does not outlive the
    // call.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}
