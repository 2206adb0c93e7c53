// Machine commands of the panel: the machine's own scripts (6), settings by key (9, 10,
// 14, 15), slide-show time (11), storage (13) and the status poll (321).

#include "sim/simarchive.h"
#include "sim/simmachine.h"
#include "sim/simmedia.h"
#include "sim/simregistry.h"
#include "link/payload.h"

#include <QDirIterator>
#include <QFile>
#include <QSaveFile>

class SimSystem : public SimCommandSet {
public:
    // Exit statuses of the simulated scripts, as a shell reports them.
    enum { Ok = 0, Failed = 1, Usage = 2, NotFound = 127 };

    explicit SimSystem(SimMachine* m) : SimCommandSet(m)
    {
        // Each handler fills the reply and returns true, including for malformed payloads.
        m->handle(6, [this](const RpcHeader&, const QByteArray& p, QByteArray& r) { return run(p, r); });
        m->handle(9, [this](const RpcHeader&, const QByteArray& p, QByteArray& r) { return getSetting("settings/", p, r); });
        m->handle(10, [this](const RpcHeader&, const QByteArray& p, QByteArray& r) { return setSetting("settings/", p, r); });
        m->handle(14, [this](const RpcHeader&, const QByteArray& p, QByteArray& r) { return getSetting("values/", p, r); });
        m->handle(15, [this](const RpcHeader&, const QByteArray& p, QByteArray& r) { return setSetting("values/", p, r); });
        m->handle(11, [this](const RpcHeader&, const QByteArray&, QByteArray& r) {
            // The stored machine value wins; the options' slideshow time is used only when none is
            // stored.
            writeInts(r, {m_machine->machineValue(QStringLiteral("settings/slideshowTime"), m_machine->options().slideshowTime).toInt()});
            return true;
        });
        m->handle(13, [this](const RpcHeader&, const QByteArray&, QByteArray& r) { return storage(r); });
        m->handle(321, [this](const RpcHeader&, const QByteArray&, QByteArray& r) {
            writeInts(r, {m_machine->options().status});
            return true;
        });
    }

private:
    static void writeInts(QByteArray& reply, std::initializer_list<qint32> values)
    {
        QDataStream out(&reply, QIODevice::WriteOnly);
        // The stream gets the link's shared setup before any value is written.
        Payload::prepare(out);
        for (qint32 v : values)
            out << v;
    }

    bool run(const QByteArray& payload, QByteArray& reply)
    {
        QDataStream in(payload);
        Payload::prepare(in);
        QString text;
        in >> text;
        // An unreadable payload answers Usage without looking for a script.
        const int status = in.status() == QDataStream::Ok ? script(text) : Usage;
        m_machine->log(QStringLiteral("run \"%1\" status=%2").arg(text).arg(status));
        // The reply is always a single int, the script's exit status.
        writeInts(reply, {status});
        return true;
    }

    // Only the machine's own two scripts exist; nothing is handed to a real shell.
    int script(const QString& text)
    {
        // For "./backup.sh  a.tar" the words are "./backup.sh" and "a.tar"; the "./" is dropped
        // below, so program is "backup.sh".
        QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            return NotFound;
        QString program = words.takeFirst();
        if (program.startsWith(QLatin1String("./")))
            program = program.mid(2);
        if (program != QLatin1String("backup.sh") && program != QLatin1String("restore.sh"))
            return NotFound;
        // Exactly one argument, the file name in the data folder; none or two give Usage.
        if (words.size() != 1)
            return Usage;
        const QString path = m_machine->dataPath(words.first());
        // A name the machine maps to no path fails without touching any file.
        if (path.isEmpty())
            return Failed;
        if (program == QLatin1String("backup.sh")) {
            // Emitted first so listeners store their current state into the data folder before it
            // is packed.
            emit m_machine->saveState();
            // QSaveFile replaces the target only on commit, so a failed write leaves any earlier
            // file as it was.
            QSaveFile out(path);
            if (!out.open(QIODevice::WriteOnly) || out.write(SimArchive::pack(m_machine->dataDir())) < 0 || !out.commit())
                return Failed;
            m_machine->fileChanged(words.first());
            return Ok;
        }
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            return Failed;
        QStringList changed;
        // changed collects the names of the files that were unpacked.
        if (!SimArchive::unpack(in.readAll(), m_machine->dataDir(), &changed))
            return Failed;
        // Presets are reloaded before restored is emitted, so its listeners already see the
        // unpacked presets.
        m_machine->reloadPresets();
        emit m_machine->restored();
        for (const QString& name : qAsConst(changed))
            m_machine->fileChanged(name);
        return Ok;
    }

    bool getSetting(const char* group, const QByteArray& payload, QByteArray& reply)
    {
        QDataStream in(payload);
        Payload::prepare(in);
        QString key;
        in >> key;
        // A missing, empty or unreadable key also answers with an empty string, never an invalid
        // variant.
        QVariant value = QString();  // an absent key reads as an empty string
        if (in.status() == QDataStream::Ok && !key.isEmpty())
            value = m_machine->machineValue(QLatin1String(group) + key, QString());
        QDataStream out(&reply, QIODevice::WriteOnly);
        Payload::prepare(out) << value;
        return true;
    }

    bool setSetting(const char* group, const QByteArray& payload, QByteArray&)
    {
        QDataStream in(payload);
        Payload::prepare(in);
        QString key;
        QVariant value;
        in >> key;
        Payload::readPlainVariant(in, value);
        // Nothing is stored for an empty key, a failed read or an invalid value; the reply stays
        // empty and the command still reports success.
        if (in.status() == QDataStream::Ok && !key.isEmpty() && value.isValid())
            m_machine->setMachineValue(QLatin1String(group) + key, value);
        return true;
    }

    // Megabytes (rounded up) of the files below path.
    static qint32 usedMb(const QString& path, const QString& skip = QString())
    {
        qint64 used = 0;
        // Hidden files are counted; symbolic links are not followed.
        QDirIterator it(path, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            // Files whose path begins with skip are left out of the total.
            if (skip.isEmpty() || !it.filePath().startsWith(skip))
                used += it.fileInfo().size();
        }
        // Rounded up to whole megabytes: 0 bytes gives 0, 1 byte gives 1, and 1048577 bytes gives
        // 2.
        return qint32((used + (1 << 20) - 1) >> 20);
    }

    bool storage(QByteArray& reply)
    {
        // Internal memory used and total, then the USB stick's (zero while it is out).
        const QString stick = SimMedia::of(m_machine)->usbFolder();
        const QString root = m_machine->dataDir().path();
        // The stick's folder inside the data folder is skipped so its files do not count as
        // internal memory.
        const qint32 internal = usedMb(root, root + QStringLiteral("/usb/"));
        // A null folder path means no stick, and its two values are sent as zero.
        if (stick.isNull())
            writeInts(reply, {internal, m_machine->options().storageTotalMb, 0, 0});
        else
            writeInts(reply, {internal, m_machine->options().storageTotalMb, usedMb(stick), UsbStickMb});
        return true;
    }

    static constexpr qint32 UsbStickMb = 14910;  // a 16 GB stick
};

SIM_COMMAND_SET(SimSystem)
