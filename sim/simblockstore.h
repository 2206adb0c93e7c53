#pragma once
// The machine's DSP state: every block of the map with its full wire data, plus the simulated
// signals behind the level meters and status LEDs.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

class SimMachine;

class SimBlockStore {
public:
    virtual ~SimBlockStore();

    virtual bool load(const QString& mapFile, QString* error) = 0;
    virtual QString programName() const = 0;
    virtual qint32 mapVersion() const = 0;

    virtual bool contains(quint16 id) const = 0;
    // A block's full data (what a read reply carries after the id); meters are brought up to
    // date first.  Empty for an unknown id.
    virtual QByteArray blockData(quint16 id) = 0;
    // Applies a write of the whole block or of one element.  False for an unknown id.
    virtual bool applyWrite(quint16 id, const QByteArray& data) = 0;

    // The stored state: full data of every block that holds settings (meters excluded),
    // keyed by id.  setState applies such a map and returns the ids whose data changed.
    virtual QMap<quint16, QByteArray> state() const = 0;
    virtual QList<quint16> setState(const QMap<quint16, QByteArray>& state) = 0;

    // Forces a microphone (0-based) to talk (1), stay silent (0) or follow its script (-1).
    virtual bool forceTalk(int mic, int mode) = 0;

    static SimBlockStore* create(SimMachine* machine);

    // A block message: the id (signed 16-bit) followed by the data.
    static QByteArray envelope(quint16 id, const QByteArray& data);
    // Serialised form of a state map, as stored in preset files.
    static QByteArray encodeState(const QMap<quint16, QByteArray>& state);
    static bool decodeState(const QByteArray& bytes, QMap<quint16, QByteArray>* state);
};
