// Presets: 257 stores the whole DSP state under a file name, 256 recalls such a file (with
// flag 1 its ".d.vexa" companion, when there is one, is applied over it), 258 names the
// current preset.  A recall notifies 264 for every changed block and 259 to every panel.

#include "sim/simpresets.h"

#include "sim/simblockstore.h"
#include "sim/simmachine.h"
#include "sim/simregistry.h"
#include "link/payload.h"

#include <QFile>
#include <QSaveFile>

namespace {
// Resolves the name through the machine's folder and decodes the whole file into block id to data
// pairs; an empty resolved path, a file that does not open or undecodable contents all give false,
// and the open is only tried once the path is known to be non-empty.
bool readState(SimMachine* machine, const QString& name, QMap<quint16, QByteArray>* state)
{
    const QString path = machine->folder().resolve(name);
    QFile f(path);
    return !path.isEmpty() && f.open(QIODevice::ReadOnly) && SimBlockStore::decodeState(f.readAll(), state);
}

// Every preset command answers with this single byte after the payload preamble: 1 when the
// operation went through, 0 otherwise.
void replyFlag(QByteArray& reply, bool done)
{
    QDataStream out(&reply, QIODevice::WriteOnly);
    Payload::prepare(out) << qint8(done ? 1 : 0);
}
}  // namespace

// The test is case-sensitive and exact; companion names ending in ".d.vexa" also pass, so they can
// be stored and recalled directly.
bool SimPresetOps::validName(const QString& name)
{
    return name.endsWith(QLatin1String(".vexa")) && name != QLatin1String("state.vexa");
}

bool SimPresetOps::store(SimMachine* machine, const QString& name)
{
    // An invalid name never reaches dataPath, and an empty path from either cause is treated as a
    // refusal.
    const QString path = validName(name) ? machine->dataPath(name) : QString();
    if (path.isEmpty())
        return false;
    // QSaveFile writes to a temporary file and only replaces the preset on commit, so a failed
    // store leaves any earlier preset of that name intact.
    QSaveFile f(path);
    // Each step runs only if the previous one succeeded, so done is true only after the write and
    // the commit both succeeded.
    const bool done = f.open(QIODevice::WriteOnly) && f.write(SimBlockStore::encodeState(machine->blocks()->state())) >= 0
                      && f.commit();
    if (done)
        machine->fileChanged(machine->dataDir().relativeFilePath(path));
    machine->log(QStringLiteral("store %1 %2").arg(name, done ? QStringLiteral("done") : QStringLiteral("failed")));
    return done;
}

bool SimPresetOps::recall(SimMachine* machine, const QString& name, int flag)
{
    QMap<quint16, QByteArray> state;
    if (!validName(name) || !readState(machine, name, &state))
        return false;
    // For "live.vexa" with flag 1 the companion is "live.d.vexa"; a name that already is a
    // companion is not extended again.
    if (flag != 0 && !name.endsWith(QLatin1String(".d.vexa"))) {
        QString extra = name;
        extra.replace(QLatin1String(".vexa"), QLatin1String(".d.vexa"));
        QMap<quint16, QByteArray> companion;
        // A missing or unreadable companion is ignored and the preset alone is applied.
        if (readState(machine, extra, &companion)) {
            for (auto it = companion.cbegin(); it != companion.cend(); ++it)
                state.insert(it.key(), it.value());
        }
    }
    SimBlockStore* blocks = machine->blocks();
    // Only the ids that setState reports as changed get a 264 notification; blocks whose data
    // stayed equal are not sent.
    const QList<quint16> changed = blocks->setState(state);
    for (quint16 id : changed)
        machine->notifyAll(264, SimBlockStore::envelope(id, blocks->blockData(id)));
    // The name is set before saveState is emitted, so anything reacting to that signal already
    // sees the new current preset.
    machine->setMachineValue(QStringLiteral("currentPreset"), name);
    emit machine->saveState();
    machine->notifyAll(259, Payload::make(name));
    machine->log(QStringLiteral("recall %1 flag=%2 changed=%3").arg(name).arg(flag).arg(changed.size()));
    return true;
}

class SimPresets : public SimCommandSet {
public:
    explicit SimPresets(SimMachine* m) : SimCommandSet(m)
    {
        // A payload that does not decode leaves recall uncalled and answers 0.
        m->handle(256, [this](const RpcHeader&, const QByteArray& p, QByteArray& r) {
            Payload::Reader in(p);
            QString name;
            qint32 flag = 0;
            in >> name >> flag;
            replyFlag(r, in.ok() && SimPresetOps::recall(m_machine, name, flag));
            return true;
        });
        m->handle(257, [this](const RpcHeader&, const QByteArray& p, QByteArray& r) {
            Payload::Reader in(p);
            QString name;
            in >> name;
            replyFlag(r, in.ok() && SimPresetOps::store(m_machine, name));
            return true;
        });
        m->handle(258, [this](const RpcHeader&, const QByteArray&, QByteArray& r) {
            // Answers with an empty name when no preset has been recalled yet.
            r = Payload::make(m_machine->machineValue(QStringLiteral("currentPreset"), QString()).toString());
            return true;
        });
    }
};

SIM_COMMAND_SET(SimPresets)
