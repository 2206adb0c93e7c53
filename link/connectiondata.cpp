/*
 * Builds and parses device descriptor datagrams: a four-byte tag selects the kind, and the payload
 * fields of that kind follow it with no length prefix. toDatagram and fromDatagram use the same
 * field order per tag, and isCompatible judges a parsed descriptor against the loaded DSP map.
 */
#include "connectiondata.h"

#include "payload.h"

const QByteArray ConnectionData::DiscoveryTag = QByteArrayLiteral("DSCR");
const QByteArray ConnectionData::MixerTag = QByteArrayLiteral("VEXA");
const QByteArray ConnectionData::StreamerTag = QByteArrayLiteral("ORVO");
const QByteArray ConnectionData::PanelTag = QByteArrayLiteral("PNLO");
const QByteArray ConnectionData::FileTag = QByteArrayLiteral("MODF");

QByteArray ConnectionData::toDatagram() const
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    Payload::prepare(s);
    switch (kind) {
    case Mixer:
        out = MixerTag;
        // The stream's buffer is moved past the tag just copied into out, so the fields are
        // written after it rather than over it.
        s.device()->seek(out.size());
        s << version << type << name << dspVersion << dspName << flag << serial << extra;
        break;
    case Streamer:
        out = StreamerTag;
        s.device()->seek(out.size());
        s << version << type << name << flag << serial;
        break;
    // Every kind other than Mixer and Streamer, Panel included, goes out under the panel tag.
    default:
        out = PanelTag;
        s.device()->seek(out.size());
        s << version << type << name << flag << serial;
        break;
    }
    return out;
}

bool ConnectionData::fromDatagram(const QByteArray& datagram, ConnectionData* out)
{
    if (datagram.size() <= 4)
        return false;
    const QByteArray tag = datagram.left(4);
    ConnectionData cd;
    QDataStream s(datagram.mid(4));
    Payload::prepare(s);
    if (tag == MixerTag) {
        cd.kind = Mixer;
        // address is never on the wire and stays empty here.
        s >> cd.version >> cd.type >> cd.name >> cd.dspVersion >> cd.dspName >> cd.flag >> cd.serial >> cd.extra;
    } else if (tag == StreamerTag || tag == PanelTag) {
        cd.kind = tag == StreamerTag ? Streamer : Panel;
        s >> cd.version >> cd.type >> cd.name >> cd.flag >> cd.serial;
    } else {
        return false;
    }
    if (s.status() != QDataStream::Ok)
        return false;
    if (out)
        *out = cd;
    return true;
}

// Streamers are judged by type text alone and panels are never compatible; each known model
// accepts only its own type strings. Example with a map at version 5: a machine at 3 with the same
// program returns false with verdict 1, at 5 true with verdict 1, at 7 false with verdict -1.
bool ConnectionData::isCompatible(int model, int* verdict, qint32 mapVersion, const QString& mapProgram) const
{
    if (verdict)
        *verdict = -1;
    if (kind == Streamer)
        return type == QLatin1String("Orvo streamer");
    if (kind != Mixer)
        return false;
    bool knownType = false;
    if (model == 128)
        knownType = type == QLatin1String("Vexa Grande");
    else if (model == 82)
        knownType = type == QLatin1String("Vexa Compact-D") || type == QLatin1String("Vexa Compact-ED");
    if (!knownType)
        return false;
    const bool sameProgram = dspName == mapProgram;
    if (dspVersion <= mapVersion && sameProgram && verdict)
        *verdict = 1;
    return dspVersion == mapVersion && sameProgram;
}
