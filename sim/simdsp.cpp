// The DSP state of the machine (every block of the map, through the panel's own parameter
// classes, which define the data layouts), commands 262 and 263 with notification 264, the
// persistence of the state, and the simulated signals behind meters and status LEDs.

#include "dsp/dsplevel.h"
#include "dsp/dspfilter.h"
#include "dsp/dsppar.h"
#include "link/machinecontext.h"
#include "sim/simblockstore.h"
#include "sim/simmachine.h"
#include "sim/simmedia.h"
#include "sim/simregistry.h"
#include "link/payload.h"

#include <QFile>
#include <QSaveFile>
#include <cmath>

SimBlockStore::~SimBlockStore() = default;

QByteArray SimBlockStore::envelope(quint16 id, const QByteArray& data)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    Payload::prepare(s) << qint16(id);
    return out + data;
}

QByteArray SimBlockStore::encodeState(const QMap<quint16, QByteArray>& state)
{
    QByteArray out("VXPS");
    QDataStream s(&out, QIODevice::Append);
    Payload::prepare(s) << quint32(state.size());
    for (auto it = state.cbegin(); it != state.cend(); ++it)
        s << it.key() << it.value();
    return out;
}

bool SimBlockStore::decodeState(const QByteArray& bytes, QMap<quint16, QByteArray>* state)
{
    if (!bytes.startsWith("VXPS"))
        return false;
    QDataStream s(bytes.mid(4));
    Payload::prepare(s);
    quint32 n = 0;
    s >> n;
    QMap<quint16, QByteArray> out;
    for (quint32 i = 0; i < n && s.status() == QDataStream::Ok; ++i) {
        quint16 id = 0;
        QByteArray data;
        s >> id >> data;
        out.insert(id, data);
    }
    if (s.status() != QDataStream::Ok || !s.atEnd())
        return false;
    *state = out;
    return true;
}

namespace {

constexpr double Silence = -144.0;    // dB: no signal at all
constexpr double SenseFloor = -50.0;  // dB: input level sensed with a threshold of 0 (auto-sense off)
constexpr double Sensed = 1.0, NotSensed = -1.0;  // the auto-sense status readback
constexpr double FeedbackOnset = 38.0; // dB of loop gain where the lowest onset lies

// A small deterministic hash for the simulated signals.
quint32 mix(quint32 a, quint32 b, quint32 c = 0)
{
    quint32 h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

double dbSum(const QList<double>& levels)
{
    double p = 0;
    for (double l : levels)
        p += std::pow(10.0, l / 10.0);
    return p > 0 ? 10.0 * std::log10(p) : Silence;
}

}  // namespace

class SimDspStore : public SimBlockStore {
public:
    explicit SimDspStore(SimMachine* machine) : m_machine(machine)
    {
        // The parameter classes reach the machine through the process context; here it has
        // no socket, so they never try to send anything.
        if (!MachineContext::instance()) {
            m_context.reset(new BasicMachineContext);
            MachineContext::setInstance(m_context.get());
        }
    }

    ~SimDspStore() override
    {
        delete m_container;
        if (MachineContext::instance() == m_context.get())
            MachineContext::setInstance(nullptr);
    }

    bool load(const QString& mapFile, QString* error) override
    {
        if (!QFile::exists(mapFile)) {
            *error = QStringLiteral("DSP map %1 not found").arg(mapFile);
            return false;
        }
        m_container = new DspParContainer;
        if (!m_container->loadMap(mapFile)) {
            *error = QStringLiteral("cannot load the DSP map %1").arg(mapFile);
            return false;
        }
        collect(m_container);
        buildChannels();
        factoryRouting();
        return true;
    }

    QString programName() const override { return m_container ? m_container->programName() : QString(); }
    qint32 mapVersion() const override { return m_container ? qint32(m_container->mapVersion()) : 0; }
    bool contains(quint16 id) const override { return m_container && m_container->findPar(id); }

    QByteArray blockData(quint16 id) override
    {
        DspPar* par = m_container ? m_container->findPar(id) : nullptr;
        if (!par)
            return QByteArray();
        updateSignals();
        QByteArray out;
        QDataStream s(&out, QIODevice::WriteOnly);
        s.setVersion(DspStreamVersion);
        write(par, s);
        return out;
    }

    bool applyWrite(quint16 id, const QByteArray& data) override
    {
        DspPar* par = m_container ? m_container->findPar(id) : nullptr;
        if (!par || qobject_cast<DspParReadback*>(par))
            return false;  // meters are the machine's own
        par->applyData(data);
        return true;
    }

    QMap<quint16, QByteArray> state() const override
    {
        QMap<quint16, QByteArray> out;
        for (DspPar* par : m_blocks)
            out.insert(par->id(), par->data());
        return out;
    }

    QList<quint16> setState(const QMap<quint16, QByteArray>& state) override
    {
        QList<quint16> changed;
        for (DspPar* par : qAsConst(m_blocks)) {
            const auto it = state.constFind(par->id());
            if (it == state.cend())
                continue;
            const QByteArray before = par->data();
            par->applyData(*it);
            if (par->data() != before)
                changed.append(par->id());
        }
        return changed;
    }

    bool forceTalk(int mic, int mode) override
    {
        if (mic < 0 || mic >= m_mics.size())
            return false;
        m_mics[mic].forced = mode;
        m_signalsAt = -1;
        return true;
    }

private:
    // One channel of the signal model: a group with its level-related blocks.
    struct Channel {
        DspPar* group = nullptr;
        DspParVolume* vol = nullptr;
        DspParGain* gain = nullptr;
        DspParMatrix* matrix = nullptr;  // BusMatrix of inputs, OutMatrix of buses
        DspParReadback* level = nullptr;
        DspParReadback* freq = nullptr;
        DspParReadback* sense = nullptr;
        DspParReadback* senseLevel = nullptr;
        DspParReadback* amix = nullptr;
        DspParVolume* threshold = nullptr;
        int forced = -1;
        double input = Silence;  // before the fader
        double output = Silence; // after the fader
    };

    void collect(QObject* node)
    {
        for (QObject* child : node->children()) {
            auto* par = qobject_cast<DspPar*>(child);
            if (!par)
                continue;
            if (par->hasParChildren())
                collect(par);
            else if (auto* rb = qobject_cast<DspParReadback*>(par)) {
                rb->pollTimer()->stop();  // the machine supplies meter values, nobody polls here
                m_meters.insert(rb, Silence);
            } else if (par->metaObject() != &DspPar::staticMetaObject)
                m_blocks.append(par);
        }
    }

    Channel channel(DspPar* group)
    {
        Channel c;
        c.group = group;
        c.vol = group->findChild<DspParVolume*>(QStringLiteral("Vol"), Qt::FindDirectChildrenOnly);
        c.gain = group->findChild<DspParGain*>(QStringLiteral("Gain"), Qt::FindDirectChildrenOnly);
        c.matrix = group->findChild<DspParMatrix*>(QStringLiteral("BusMatrix"), Qt::FindDirectChildrenOnly);
        if (!c.matrix)
            c.matrix = group->findChild<DspParMatrix*>(QStringLiteral("OutMatrix"), Qt::FindDirectChildrenOnly);
        c.level = group->findChild<DspParReadback*>(QStringLiteral("Level"), Qt::FindDirectChildrenOnly);
        c.freq = group->findChild<DspParReadback*>(QStringLiteral("Freq"), Qt::FindDirectChildrenOnly);
        c.sense = group->findChild<DspParReadback*>(QStringLiteral("SenseStatus"), Qt::FindDirectChildrenOnly);
        c.senseLevel = group->findChild<DspParReadback*>(QStringLiteral("SenseLevel"), Qt::FindDirectChildrenOnly);
        c.amix = group->findChild<DspParReadback*>(QStringLiteral("AmixStatus"), Qt::FindDirectChildrenOnly);
        c.threshold = group->findChild<DspParVolume*>(QStringLiteral("SenseThreshold"), Qt::FindDirectChildrenOnly);
        return c;
    }

    QList<Channel> channels(const QString& path, const QString& prefix)
    {
        QList<Channel> out;
        DspPar* family = findParPath(m_container, path);
        if (!family)
            return out;
        for (QObject* child : family->children()) {
            auto* group = qobject_cast<DspPar*>(child);
            if (group && group->hasParChildren() && group->objectName().startsWith(prefix))
                out.append(channel(group));
        }
        return out;
    }

    void buildChannels()
    {
        m_mics = channels(QStringLiteral("In"), QStringLiteral("Mic"));
        m_players = channels(QStringLiteral("In"), QStringLiteral("Player"));
        m_buses = channels(QStringLiteral("Bus"), QStringLiteral("Bus"));
        m_outs = channels(QStringLiteral("Out"), QStringLiteral("Out"));
    }

    // A new machine plays its songs on the main buses (the first player on the first, the
    // second on the next) and every bus on the output of the same number; the microphones
    // wait for the installer.  A saved state replaces this.
    void factoryRouting()
    {
        QList<int> mains;
        for (int b = 0; b < m_buses.size(); ++b) {
            const auto* name = m_buses[b].group->findChild<DspParName*>(QStringLiteral("Name"), Qt::FindDirectChildrenOnly);
            if (name && name->text().startsWith(QLatin1String("Main")))
                mains << b;
        }
        auto route = [](DspParMatrix* matrix, int point) {
            if (!matrix || point < 0 || point >= matrix->count())
                return;
            QByteArray data;
            QDataStream s(&data, QIODevice::WriteOnly);
            s.setVersion(DspStreamVersion);
            s << qint32(point) << 0.0 << true;
            matrix->applyData(data);
        };
        for (int p = 0; p < m_players.size() && !mains.isEmpty(); ++p)
            route(m_players[p].matrix, mains.at(qMin(p, mains.size() - 1)));
        for (int b = 0; b < m_buses.size(); ++b)
            route(m_buses[b].matrix, b);
    }

    double fader(const Channel& c, double in) const
    {
        if (!c.vol)
            return in;
        if (c.vol->mute())
            return Silence;
        return in + c.vol->volume() - (c.vol->attenuation() ? 20.0 : 0.0);
    }

    // Speech: each microphone talks in bursts of a few seconds, placed by the seed.
    bool talking(int mic, qint64 ms) const
    {
        const quint32 seed = m_machine->seed();
        const qint64 period = 7000 + mix(seed, mic) % 6000;
        const quint32 k = quint32(ms / period);
        const qint64 at = ms % period;
        const qint64 start = mix(seed, mic, k) % (period / 2);
        const qint64 length = 1500 + mix(seed + 1, mic, k) % (period / 2);
        return at >= start && at < start + length;
    }

    // Jitter of a level in 100 ms steps, up to +/- range dB.
    double jitter(int ch, qint64 ms, double range) const
    {
        const quint32 h = mix(m_machine->seed() + 7, ch, quint32(ms / 100));
        return (double(h % 2001) / 1000.0 - 1.0) * range;
    }

    void setMeter(DspParReadback* rb, double v)
    {
        if (rb)
            m_meters[rb] = v;
    }

    void updateSignals()
    {
        const qint64 ms = m_machine->elapsedMs();
        if (m_signalsAt >= 0 && ms - m_signalsAt < 40)
            return;
        m_signalsAt = ms;

        double loudest = Silence;
        for (int i = 0; i < m_mics.size(); ++i) {
            Channel& c = m_mics[i];
            const bool talks = c.forced >= 0 ? c.forced == 1 : talking(i, ms);
            const double source = talks ? -30.0 + jitter(i, ms, 6.0) : -78.0 + jitter(i, ms, 2.0);
            c.input = source + (c.gain ? c.gain->gainDb() : 0.0);
            c.output = fader(c, c.input);
            // Auto-sense compares the input (the microphone's noise while nobody talks) with
            // the threshold; a threshold of 0 dB switches it off and leaves a fixed floor.
            const double set = c.threshold ? c.threshold->volume() : 0.0;
            const double threshold = set < 0.0 ? set : SenseFloor;
            setMeter(c.sense, c.input > threshold ? Sensed : NotSensed);
            setMeter(c.senseLevel, c.input);
            if (talks && c.output > loudest)
                loudest = c.output;
        }
        // The automixer opens the loudest talking microphone and those within 6 dB of it.
        for (Channel& c : m_mics)
            setMeter(c.amix, c.output > Silence && c.output >= loudest - 6.0 && loudest > Silence ? 1.0 : 0.0);
        const bool music = SimMedia::of(m_machine)->playing();
        for (int i = 0; i < m_players.size(); ++i) {
            Channel& c = m_players[i];
            c.input = music ? -18.0 + jitter(100 + i, ms, 3.0) : Silence;  // the song player's music
            c.output = fader(c, c.input);
        }

        QList<Channel*> inputs;
        for (Channel& c : m_mics)
            inputs.append(&c);
        for (Channel& c : m_players)
            inputs.append(&c);
        for (int b = 0; b < m_buses.size(); ++b) {
            Channel& bus = m_buses[b];
            bus.input = dbSum(routed(inputs, b));
            bus.output = fader(bus, bus.input);
        }
        QList<Channel*> buses;
        for (Channel& c : m_buses)
            buses.append(&c);
        for (int o = 0; o < m_outs.size(); ++o) {
            Channel& out = m_outs[o];
            out.input = dbSum(routed(buses, o));
            out.output = fader(out, out.input);
        }

        for (QList<Channel>* family : {&m_mics, &m_players, &m_buses, &m_outs}) {
            for (Channel& c : *family)
                setMeter(c.level, c.output);
        }
        for (int b = 0; b < m_buses.size(); ++b) {
            if (m_buses[b].freq)
                feedback(m_buses[b], b, ms);
        }
        recordMeters();
    }

    // Levels of the sources routed to crosspoint `index` of their matrices.
    static QList<double> routed(const QList<Channel*>& sources, int index)
    {
        QList<double> levels;
        for (const Channel* s : sources) {
            if (s->matrix && index < s->matrix->count() && s->matrix->isOn(index) && s->output > Silence)
                levels.append(s->output + s->matrix->level(index));
        }
        return levels;
    }

    // Acoustic feedback: a microphone routed to a bus hears the loudspeakers that bus
    // feeds.  When the loop gain (the microphone's gain, fader and crosspoint level plus the
    // bus fader) passes an onset chosen by the seed, the loop rings at one of a few
    // frequencies: the levels of the bus and of the microphones in the loop read high and the
    // bus's "Freq" reports the frequency as a fraction of the Nyquist frequency.  A notch on
    // the bus placed on a ringing frequency moves the onset up by 6 dB and the ringing to the
    // next frequency.
    void feedback(Channel& bus, int index, qint64 ms)
    {
        static const double rings[] = {630, 1250, 2500, 3150, 800, 4000, 1600, 2000};
        const quint32 h = mix(m_machine->seed() + 3, bus.group->id());
        double onset = FeedbackOnset + h % 7;
        double ring = 0;
        const DspParPeq* notch = bus.group->findChild<DspParPeq*>(QStringLiteral("Peq"), Qt::FindDirectChildrenOnly);
        for (int k = 0; k < 4; ++k) {
            ring = rings[(h / 7 + k) % 8];
            if (!notched(notch, ring))
                break;
            onset += 6.0;
        }
        double loop = Silence;
        QList<Channel*> ringing;
        const bool busOpen = bus.vol && !bus.vol->mute();
        for (Channel& mic : m_mics) {
            if (!busOpen || !mic.matrix || index >= mic.matrix->count() || !mic.matrix->isOn(index))
                continue;
            if (fader(mic, 0.0) <= Silence)
                continue;  // muted
            const double gain = (mic.gain ? mic.gain->gainDb() : 0.0) + fader(mic, 0.0) + mic.matrix->level(index)
                                + bus.vol->volume();
            if (gain >= onset)
                ringing.append(&mic);
            loop = qMax(loop, gain);
        }
        if (loop < onset) {
            setMeter(bus.freq, 0.0);
            return;
        }
        const double level = qMin(0.0, -24.0 + 3.0 * (loop - onset) + jitter(200 + bus.group->id(), ms, 1.0));
        setMeter(bus.level, level);
        for (Channel* mic : qAsConst(ringing))
            setMeter(mic->level, qMax(m_meters.value(mic->level, Silence), level));
        setMeter(bus.freq, ring / 24000.0);
    }

    static bool notched(const DspParPeq* peq, double freq)
    {
        if (!peq || !peq->enable())
            return false;
        for (int b = 0; b < peq->bandCount(); ++b) {
            if ((peq->band(b).type & 0xFFF) != 0 && std::abs(peq->band(b).freq - freq) <= freq * 0.06)
                return true;
        }
        return false;
    }

    // The recorder's inputs are every channel in turn: microphones, players, buses, outputs.
    void recordMeters()
    {
        QList<const Channel*> inputs;
        for (const QList<Channel>* family : {&m_mics, &m_players, &m_buses, &m_outs}) {
            for (const Channel& c : *family)
                inputs.append(&c);
        }
        const char* sides[] = {"L", "R"};
        for (const char* side : sides) {
            auto* rb = qobject_cast<DspParReadback*>(findParPath(m_container, QStringLiteral("RecLevel") + QLatin1String(side)));
            auto* mx = qobject_cast<DspParMatrix*>(findParPath(m_container, QStringLiteral("RecMatrix") + QLatin1String(side)));
            if (!rb)
                continue;
            QList<double> levels;
            for (int i = 0; mx && i < inputs.size() && i < mx->count(); ++i) {
                if (mx->isOn(i) && inputs[i]->output > Silence)
                    levels.append(inputs[i]->output + mx->level(i));
            }
            double level = dbSum(levels);
            auto* vol = qobject_cast<DspParVolume*>(findParPath(m_container, QStringLiteral("RecVol")));
            if (vol)
                level = vol->mute() ? Silence : level + vol->volume();
            setMeter(rb, level);
        }
    }

    // A block's data: the class's own for settings blocks, the simulated value for meters
    // (a double), groups as the concatenation of their children in creation order.
    void write(DspPar* par, QDataStream& s)
    {
        if (auto* rb = qobject_cast<DspParReadback*>(par)) {
            s << m_meters.value(rb, Silence);
            return;
        }
        if (!par->hasParChildren()) {
            par->writeData(s, -1);
            return;
        }
        for (QObject* child : par->children()) {
            if (auto* p = qobject_cast<DspPar*>(child))
                write(p, s);
        }
    }

    SimMachine* m_machine;
    std::unique_ptr<BasicMachineContext> m_context;
    DspParContainer* m_container = nullptr;
    QList<DspPar*> m_blocks;                  // settings blocks, in tree order
    QHash<DspParReadback*, double> m_meters;  // simulated readings
    QList<Channel> m_mics, m_players, m_buses, m_outs;
    qint64 m_signalsAt = -1;
};

SimBlockStore* SimBlockStore::create(SimMachine* machine)
{
    return new SimDspStore(machine);
}

// Commands 262 and 263, notification 264, and the saved state ("state.vexa").
class SimDspCommands : public SimCommandSet {
public:
    static constexpr int SaveDelayMs = 1000;

    explicit SimDspCommands(SimMachine* m) : SimCommandSet(m)
    {
        m->handle(262, [this](const RpcHeader&, const QByteArray& p, QByteArray& r) { return read(p, r); });
        m->handle(263, [this](const RpcHeader&, const QByteArray& p, QByteArray&) { return write(p); });
        m_saveTimer.setSingleShot(true);
        connect(&m_saveTimer, &QTimer::timeout, this, &SimDspCommands::save);
        connect(m, &SimMachine::saveState, this, &SimDspCommands::save);
        connect(m, &SimMachine::restored, this, [this] { restore(true); });
        restore(false);
    }

    ~SimDspCommands() override
    {
        if (m_saveTimer.isActive())
            save();
    }

private:
    bool read(const QByteArray& payload, QByteArray& reply)
    {
        QDataStream in(payload);
        Payload::prepare(in);
        qint16 id = 0;
        in >> id;
        if (in.status() != QDataStream::Ok || !m_machine->blocks()->contains(quint16(id)))
            return true;  // empty reply: no such block
        reply = SimBlockStore::envelope(quint16(id), m_machine->blocks()->blockData(quint16(id)));
        return true;
    }

    bool write(const QByteArray& payload)
    {
        QDataStream in(payload);
        Payload::prepare(in);
        qint16 id = 0;
        in >> id;
        if (in.status() != QDataStream::Ok || !m_machine->blocks()->applyWrite(quint16(id), payload.mid(2)))
            return true;
        // The other panels learn the change in the form it was made (whole block or element).
        m_machine->notifyAll(264, payload, m_machine->currentConnection());
        m_saveTimer.start(SaveDelayMs);
        return true;
    }

    void save()
    {
        m_saveTimer.stop();
        QSaveFile f(m_machine->dataDir().filePath(QStringLiteral("state.vexa")));
        if (f.open(QIODevice::WriteOnly)) {
            f.write(SimBlockStore::encodeState(m_machine->blocks()->state()));
            f.commit();
        }
    }

    void restore(bool notify)
    {
        QFile f(m_machine->dataDir().filePath(QStringLiteral("state.vexa")));
        QMap<quint16, QByteArray> state;
        if (!f.open(QIODevice::ReadOnly) || !SimBlockStore::decodeState(f.readAll(), &state))
            return;
        const QList<quint16> changed = m_machine->blocks()->setState(state);
        if (!notify)
            return;
        for (quint16 id : changed)
            m_machine->notifyAll(264, SimBlockStore::envelope(id, m_machine->blocks()->blockData(id)));
    }

    QTimer m_saveTimer;
};

SIM_COMMAND_SET(SimDspCommands)
