#include "confinedfolder.h"

#include "payload.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

ConfinedFolder::ConfinedFolder(const QString& root)
{
    setRoot(root);
}

void ConfinedFolder::setRoot(const QString& root)
{
    const QString canonical = QFileInfo(root).canonicalFilePath();
    m_root = canonical.isEmpty() ? QDir::cleanPath(root) : canonical;
}

static bool inside(const QString& root, const QString& path)
{
    return !root.isEmpty() && (path == root || path.startsWith(root + '/'));
}

QString ConfinedFolder::resolve(const QString& name, bool forWriting) const
{
    if (m_root.isEmpty() || name.isEmpty() || QDir::isAbsolutePath(name) || name.contains(QChar(0)))
        return QString();
    const QStringList parts = QDir::fromNativeSeparators(name).split('/', Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.contains(QStringLiteral("..")))
        return QString();
    const QString path = m_root + '/' + parts.join('/');
    const QFileInfo info(path);
    if (info.exists() || info.isSymLink()) {
        const QString real = info.canonicalFilePath();  // empty for a dangling link
        if (real.isEmpty() || !inside(m_root, real) || info.isDir())
            return QString();
        return real;
    }
    if (!forWriting)
        return QString();
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (folder.isEmpty() || !inside(m_root, folder))
        return QString();
    return folder + '/' + info.fileName();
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
    if (pos < 0 || pos > file.size() || !file.seek(pos))
        return QByteArray();
    const QByteArray data = file.read(count);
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
    const QIODevice::OpenMode mode = append ? (QIODevice::WriteOnly | QIODevice::Append)
                                            : (QIODevice::WriteOnly | QIODevice::Truncate);
    if (!file.open(mode))
        return QByteArray();
    if (!append && (pos < 0 || pos > file.size() || !file.seek(pos)))
        return QByteArray();
    const qint64 written = file.write(data);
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
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}
