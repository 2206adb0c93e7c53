// Presets: 257 stores the whole DSP state under a file name, 256 recalls such a file (with
// flag 1 its ".d.vexa" companion, when there is one, is applied over it), 258 names the
// current preset.  A recall notifies 264 for every changed block and 259 to every panel.

#include "sim/simblockstore.h"
#include "sim/simmachine.h"
#include "sim/simregistry.h"
#include "link/payload.h"

#include <QFile>
#include <QSaveFile>

class SimPresets : public SimCommandSet {
public:
    explicit SimPresets(SimMachine* m) : SimCommandSet(m)
    {
        m->handle(256, [this](const RpcHeader&, const QByteArray& p, QByteArray& r) { return recall(p, r); });
        m->handle(257, [this](const RpcHeader&, const QByteArray& p, QByteArray& r) { return store(p, r); });
        m->handle(258, [this](const RpcHeader&, const QByteArray&, QByteArray& r) {
            QDataStream out(&r, QIODevice::WriteOnly);
            Payload::prepare(out) << current();
            return true;
        });
    }

private:
    QString current() const { return m_machine->machineValue(QStringLiteral("currentPreset"), QString()).toString(); }

    static void replyFlag(QByteArray& reply, bool done)
    {
        QDataStream out(&reply, QIODevice::WriteOnly);
        Payload::prepare(out) << qint8(done ? 1 : 0);
    }

    // Only names of preset files are accepted, so a preset never overwrites another file.
    static bool presetName(const QString& name)
    {
        return name.endsWith(QLatin1String(".vexa")) && name != QLatin1String("state.vexa");
    }

    bool readState(const QString& name, QMap<quint16, QByteArray>* state) const
    {
        const QString path = m_machine->folder().resolve(name);
        QFile f(path);
        return !path.isEmpty() && f.open(QIODevice::ReadOnly) && SimBlockStore::decodeState(f.readAll(), state);
    }

    bool store(const QByteArray& payload, QByteArray& reply)
    {
        QDataStream in(payload);
        Payload::prepare(in);
        QString name;
        in >> name;
        const QString path = presetName(name) ? m_machine->dataPath(name) : QString();
        QSaveFile f(path);
        const bool done = in.status() == QDataStream::Ok && !path.isEmpty() && f.open(QIODevice::WriteOnly)
                          && f.write(SimBlockStore::encodeState(m_machine->blocks()->state())) >= 0 && f.commit();
        if (done)
            m_machine->fileChanged(m_machine->dataDir().relativeFilePath(path));
        replyFlag(reply, done);
        return true;
    }

    bool recall(const QByteArray& payload, QByteArray& reply)
    {
        QDataStream in(payload);
        Payload::prepare(in);
        QString name;
        qint32 flag = 0;
        in >> name >> flag;
        QMap<quint16, QByteArray> state;
        if (in.status() != QDataStream::Ok || !presetName(name) || !readState(name, &state)) {
            replyFlag(reply, false);
            return true;
        }
        QMap<quint16, QByteArray> companion;
        if (flag != 0 && !name.endsWith(QLatin1String(".d.vexa"))) {
            QString extra = name;
            extra.replace(QLatin1String(".vexa"), QLatin1String(".d.vexa"));
            if (readState(extra, &companion)) {
                for (auto it = companion.cbegin(); it != companion.cend(); ++it)
                    state.insert(it.key(), it.value());
            }
        }
        SimBlockStore* blocks = m_machine->blocks();
        QList<quint16> changed = blocks->setState(state);
        for (quint16 id : qAsConst(changed))
            m_machine->notifyAll(264, SimBlockStore::envelope(id, blocks->blockData(id)));
        m_machine->setMachineValue(QStringLiteral("currentPreset"), name);
        emit m_machine->saveState();
        QByteArray note;
        QDataStream out(&note, QIODevice::WriteOnly);
        Payload::prepare(out) << name;
        m_machine->notifyAll(259, note);
        m_machine->log(QStringLiteral("recall %1 flag=%2 changed=%3").arg(name).arg(flag).arg(changed.size()));
        replyFlag(reply, true);
        return true;
    }
};

SIM_COMMAND_SET(SimPresets)
