#pragma once
// One discovered device and the UDP descriptor datagrams that announce it.

#include <QByteArray>
#include <QMetaType>
#include <QString>

struct ConnectionData {
    enum Kind { Mixer = 0, Panel = 1, Streamer = 2 };

    qint32 kind = Mixer;
    qint32 version = 0;
    QString type;
    QString name;
    qint32 dspVersion = 0;
    QString dspName;
    QString address;
    bool flag = false;
    QString serial;
    qint16 extra = 0;

    // Datagram tags.
    static const QByteArray DiscoveryTag;  // "DSCR"
    static const QByteArray MixerTag;      // "VEXA"
    static const QByteArray StreamerTag;   // "ORVO"
    static const QByteArray PanelTag;      // "PNLO"
    static const QByteArray FileTag;       // "MODF"
    static constexpr int MaxDatagram = 2048;

    // The descriptor datagram of this device, tag included ("VEXA", "ORVO" or "PNLO" by kind).
    QByteArray toDatagram() const;
    // Parses a descriptor datagram (tag included); kind follows the tag.  False for any other
    // tag or a truncated body.
    static bool fromDatagram(const QByteArray& datagram, ConnectionData* out);

    // Whether this panel can work with the device; see the .cpp for the rules.  verdict > 0
    // means the machine needs an upgrade, -1 that this panel does.  mapVersion and mapProgram
    // describe the loaded DSP map of the model.
    bool isCompatible(int model, int* verdict, qint32 mapVersion, const QString& mapProgram) const;
};

Q_DECLARE_METATYPE(ConnectionData)
