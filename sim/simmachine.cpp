/*
 * Runs the simulated machine: start() prepares the data folder, writes default presets for a mixer
 * that has none, loads the block map, builds the registered command sets and opens TCP and UDP on
 * one port. UDP discovery datagrams are answered with descriptors, and each sender is remembered
 * as a peer for later file notices. Each TCP connection lives in m_connections. socketData sets
 * m_current around RpcService::readFrames, so every code registered through handle() or
 * handleStreamer() reaches dispatch(). dispatch() picks the mixer or streamer handler by admission
 * and applies the drop, refuse, delay, garbage and close-after faults from the options.
 */
#include "simmachine.h"

#include "link/connectiondata.h"
#include "link/streamsettings.h"
#include "sim/simblockstore.h"
#include "sim/simregistry.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QNetworkDatagram>
#include <QSettings>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QUdpSocket>

Q_LOGGING_CATEGORY(lcSim, "corvid.sim")

SimCommandSet::SimCommandSet(SimMachine* machine) : QObject(machine), m_machine(machine) {}
SimCommandSet::~SimCommandSet() = default;

// What a new machine holds, as an installer in a parish church would leave it: a 4 x 4
// preset grid of celebrants and celebrations, 8 list presets, and four quick controls (the
// first two microphones, the first player, the first bus: ids every model's map has).
static QByteArray defaultPresets()
{
    // This content is written only when a mixer's presets.ini is missing, so a file the user
    // edited is never overwritten.
    StreamSettings t;
    t.setValue(QStringLiteral("LeftCnt"), QStringLiteral("4"));
    t.setValue(QStringLiteral("RightCnt"), QStringLiteral("4"));
    t.setValue(QStringLiteral("ListCnt"), QStringLiteral("8"));
    const char* left[] = {"Don Marco", "Don Luigi", "Vescovo", "Diacono"};
    const char* right[] = {"Messa", "Matrimonio", "Funerale", "Concerto"};
    // Grid and list keys count from 1 (Left1..Left4, List1..List8).
    for (int i = 0; i < 4; ++i) {
        t.setValue(QStringLiteral("Left%1").arg(i + 1), QString::fromUtf8(left[i]));
        t.setValue(QStringLiteral("Right%1").arg(i + 1), QString::fromUtf8(right[i]));
    }
    const char* list[] = {"Rosario", "Adorazione", "Battesimo", "Prove coro", "Catechismo", "Conferenza",
                          "Musica d'organo", "Sala teatro"};
    for (int i = 0; i < 8; ++i)
        t.setValue(QStringLiteral("List%1").arg(i + 1), QString::fromUtf8(list[i]));
    t.setValue(QStringLiteral("mixerName"), QStringLiteral("Vexa"));
    t.setValue(QStringLiteral("autoPower"), QStringLiteral("true"));
    t.setValue(QStringLiteral("autoplayOnUsb"), QStringLiteral("false"));
    t.setValue(QStringLiteral("rearLanPoe"), QStringLiteral("true"));
    t.setValue(QStringLiteral("disableAmpPower"), QStringLiteral("false"));
    t.setValue(QStringLiteral("startPreset"), QString());
    const struct {
        int name, vol;
        const char* options;
    } controls[] = {{10101, 10102, ""}, {10201, 10202, "vol6"}, {20101, 20102, "nomute"}, {30101, 30102, ""}};
    t.setValue(QStringLiteral("controlCnt"), QStringLiteral("4"));
    // Unlike the grid and list keys, control keys count from 0: controlName0..controlName3.
    for (int i = 0; i < 4; ++i) {
        t.setValue(QStringLiteral("controlName%1").arg(i), QString::number(controls[i].name));
        t.setValue(QStringLiteral("controlId%1").arg(i), QString::number(controls[i].vol));
        t.setValue(QStringLiteral("controlOpt%1").arg(i), QString::fromLatin1(controls[i].options));
    }
    return t.toByteArray();
}

SimMachine::SimMachine(const SimOptions& options, QObject* parent) : QObject(parent), m_options(options)
{
    // The clock starts at construction, so elapsedMs() also counts the time before start().
    m_clock.start();
    // The same seed always yields the same stray bytes, so fault runs can be repeated; a seed of 0
    // gives state 1.
    m_garbageState = options.seed * 2654435761u + 1;
    // The simulator sends only unanswerable notifications and the "unknown request" fault;
    // whatever comes back is logged for the tests.
    m_rpc.registerCommand(0, this, [this](const RpcHeader& h, const QByteArray&, QByteArray&) {
        log(QStringLiteral("error-reply seq=%1 peer=%2").arg(h.seq).arg(m_current ? m_current->peer : QString()));
        return false;
    });
    m_rpc.registerCommand(RpcHeader::ReplyField, this, [this](const RpcHeader& h, const QByteArray& p, QByteArray&) {
        log(QStringLiteral("reply seq=%1 len=%2 peer=%3").arg(h.seq).arg(p.size()).arg(m_current ? m_current->peer : QString()));
        return false;
    });
}

SimMachine::~SimMachine()
{
    // Command sets save their state in their destructors; they need the machine intact.
    qDeleteAll(m_sets);
    m_sets.clear();
}

void SimMachine::log(const QString& line)
{
    qCDebug(lcSim, "%s", qPrintable(line));
    emit logLine(line);
}

QString SimMachine::mapPath() const
{
    // An explicit map file wins; otherwise the resource folder comes from the options, then
    // CORVID_RES, then a folder beside the executable, and the model's default map name is
    // appended.
    if (!m_options.mapFile.isEmpty())
        return m_options.mapFile;
    QString res = m_options.resDir;
    if (res.isEmpty())
        res = qEnvironmentVariable("CORVID_RES");
    if (res.isEmpty())
        res = QCoreApplication::applicationDirPath() + QStringLiteral("/vexaPanelo-res");
    return QDir(res).filePath(m_options.defaultMapName());
}

bool SimMachine::prepareDataDir(QString* error)
{
    // With no folder given, each mixer model gets its own folder under the generic data location,
    // and a streamer-only machine uses one fixed folder.
    QString dir = m_options.dataDir;
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/vexa-sim/")
              + (m_options.mixer ? m_options.model : QStringLiteral("orvo"));
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(dir)) {
        *error = QStringLiteral("cannot create the data folder %1").arg(dir);
        return false;
    }
    // dataDir() and folder() share this canonical root, so relative names computed against one
    // match the other.
    m_dataDir = QDir(QFileInfo(dir).canonicalFilePath());
    m_folder.setRoot(m_dataDir.path());
    QFile presets(m_dataDir.filePath(QStringLiteral("presets.ini")));
    // Only mixers get defaults, and only when the file is missing; an existing file, even an empty
    // one, is kept.
    if (m_options.mixer && !presets.exists()) {
        if (!presets.open(QIODevice::WriteOnly) || presets.write(defaultPresets()) < 0) {
            *error = QStringLiteral("cannot write %1").arg(presets.fileName());
            return false;
        }
    }
    return true;
}

bool SimMachine::start(QString* error)
{
    // An empty typeName() means the model is unknown; this is checked before any folder is
    // created.
    if (m_options.mixer && m_options.typeName().isEmpty()) {
        *error = QStringLiteral("unknown model %1").arg(m_options.model);
        return false;
    }
    if (!prepareDataDir(error))
        return false;
    if (m_options.mixer) {
        // Presets are loaded first, so presetsValue() already holds the file when the command
        // sets' constructors run.
        reloadPresets();
        m_blocks.reset(SimBlockStore::create(this));
        // A map that fails to load ends start() before any command set is built.
        if (!m_blocks->load(mapPath(), error))
            return false;
        for (const SimCommandSetFactory& factory : simCommandSets())
            m_sets.append(factory(this));
    }
    // A machine may be mixer, streamer or both; with both, each set registers on the same machine
    // and one Route per code holds both handlers.
    if (m_options.streamer) {
        for (const SimCommandSetFactory& factory : simStreamerCommandSets())
            m_sets.append(factory(this));
    }

    m_server = new QTcpServer(this);
    // Port 0 lets the system pick one; m_port takes the actual port, which the UDP socket then
    // binds too.
    if (!m_server->listen(QHostAddress::Any, m_options.port)) {
        *error = QStringLiteral("cannot listen on TCP port %1: %2").arg(m_options.port).arg(m_server->errorString());
        return false;
    }
    m_port = m_server->serverPort();
    connect(m_server, &QTcpServer::newConnection, this, &SimMachine::newConnection);

    m_udp = new QUdpSocket(this);
    // Only IPv4 is bound for discovery; ShareAddress lets other sockets bind the same port.
    if (!m_udp->bind(QHostAddress::AnyIPv4, m_port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
        *error = QStringLiteral("cannot bind UDP port %1: %2").arg(m_port).arg(m_udp->errorString());
        return false;
    }
    connect(m_udp, &QUdpSocket::readyRead, this, &SimMachine::udpData);
    return true;
}

void SimMachine::reloadPresets()
{
    QFile f(m_dataDir.filePath(QStringLiteral("presets.ini")));
    // A missing or unreadable file gives an empty table instead of keeping the old values.
    m_presets = f.open(QIODevice::ReadOnly) ? StreamSettings(f.readAll()).table() : StreamSettings::Table();
}

QString SimMachine::accessPassword() const
{
    // A cleared accessPwd (present and empty) means the machine asks for no password.
    const auto it = m_presets.constFind(QStringLiteral("accessPwd"));
    if (it == m_presets.cend())
        return m_options.password;
    const QString pwd = it->toString();
    // An empty value becomes a null string, the form the header documents for "no password
    // required".
    return pwd.isEmpty() ? QString() : pwd;
}

QString SimMachine::deviceName() const
{
    // The name from the options comes first, then mixerName from presets, then a fixed default
    // when both are empty.
    if (!m_options.name.isEmpty())
        return m_options.name;
    const QString name = m_presets.value(QStringLiteral("mixerName")).toString();
    return name.isEmpty() ? QStringLiteral("Vexa") : name;
}

QByteArray SimMachine::descriptor() const
{
    ConnectionData cd;
    cd.kind = ConnectionData::Mixer;
    cd.version = m_options.version;
    cd.type = m_options.typeName();
    cd.name = deviceName();
    // An explicit DSP version wins, else the loaded map's, else 0 when there is no block store
    // (streamer-only machine).
    cd.dspVersion = m_options.dspVersionSet ? m_options.dspVersion : (m_blocks ? m_blocks->mapVersion() : 0);
    cd.dspName = m_blocks ? m_blocks->programName() : QString();
    cd.serial = m_options.serial;
    cd.extra = m_options.extraSet ? m_options.extra : m_options.defaultExtra();
    return cd.toDatagram();
}

QByteArray SimMachine::streamerDescriptor() const
{
    ConnectionData cd;
    cd.kind = ConnectionData::Streamer;
    cd.version = m_options.streamerVersion;
    cd.type = QStringLiteral("Orvo streamer");
    cd.name = QStringLiteral("Orvo");
    cd.serial = m_options.streamerSerial;
    return cd.toDatagram();
}

void SimMachine::setStreaming(bool on)
{
    // Repeated calls with the same value are ignored, so streamingChanged fires only on a real
    // change.
    if (m_streaming == on)
        return;
    m_streaming = on;
    log(QStringLiteral("streaming %1").arg(on ? "on" : "off"));
    emit streamingChanged(on);
}

QVariant SimMachine::machineValue(const QString& key, const QVariant& def) const
{
    // Each call opens machine.ini anew; QSettings writes the change back when s goes out of scope.
    QSettings s(m_dataDir.filePath(QStringLiteral("machine.ini")), QSettings::IniFormat);
    return s.value(key, def);
}

void SimMachine::setMachineValue(const QString& key, const QVariant& value)
{
    QSettings s(m_dataDir.filePath(QStringLiteral("machine.ini")), QSettings::IniFormat);
    s.setValue(key, value);
}

void SimMachine::fileChanged(const QString& name)
{
    // presets.ini is reloaded at once; only the notice waits.
    if (name == QLatin1String("presets.ini"))
        reloadPresets();
    // One timer per name: a change within 200 ms restarts that timer, so a burst of block writes
    // to one file yields one notice, 200 ms after the last.
    QTimer* t = m_fileTimers.value(name);
    if (!t) {
        t = new QTimer(this);
        t->setSingleShot(true);
        // The name travels on the timer because sendFileNotice only learns it through sender().
        t->setProperty("fname", name);
        connect(t, &QTimer::timeout, this, &SimMachine::sendFileNotice);
        m_fileTimers.insert(name, t);
    }
    t->start(200);
}

void SimMachine::sendFileNotice()
{
    auto* t = qobject_cast<QTimer*>(sender());
    if (!t)
        return;
    const QString name = t->property("fname").toString();
    // The map entry goes before the timer is deleted, so a later change of the same file creates a
    // fresh timer.
    m_fileTimers.remove(name);
    t->deleteLater();
    // The datagram is tag, UTF-8 name and a NUL terminator; it goes to discovering peers over UDP,
    // not to TCP connections.
    const QByteArray datagram = ConnectionData::FileTag + name.toUtf8() + '\0';
    for (const auto& peer : qAsConst(m_peers))
        m_udp->writeDatagram(datagram, peer.first, peer.second);
    log(QStringLiteral("modf %1 peers=%2").arg(name).arg(m_peers.size()));
}

QList<QHostAddress> SimMachine::discoveredPeers() const
{
    QList<QHostAddress> out;
    // Ports are dropped, so a host discovered from two ports appears twice.
    for (const auto& p : m_peers)
        out.append(p.first);
    return out;
}

int SimMachine::admittedCount() const
{
    int n = 0;
    for (const auto& c : m_connections)
        n += c->admitted ? 1 : 0;
    return n;
}

void SimMachine::udpData()
{
    while (m_udp->hasPendingDatagrams()) {
        const QNetworkDatagram d = m_udp->receiveDatagram(ConnectionData::MaxDatagram);
        if (d.data() != ConnectionData::DiscoveryTag)
            continue;
        QHostAddress from = d.senderAddress();
        bool v4 = false;
        // IPv4-mapped IPv6 senders become plain IPv4, so one host is not stored in two forms.
        const quint32 ip4 = from.toIPv4Address(&v4);
        if (v4)
            from = QHostAddress(ip4);
        const QPair<QHostAddress, quint16> peer(from, quint16(d.senderPort()));
        // Peers are unique by address and port; the list holds at most 64, so the 65th new peer
        // evicts the oldest.
        if (!m_peers.contains(peer)) {
            if (m_peers.size() >= 64)
                m_peers.removeFirst();
            m_peers.append(peer);
        }
        // A machine that is both mixer and streamer answers each discovery with two datagrams.
        if (m_options.mixer)
            m_udp->writeDatagram(descriptor(), peer.first, peer.second);
        if (m_options.streamer)
            m_udp->writeDatagram(streamerDescriptor(), peer.first, peer.second);
        log(QStringLiteral("dscr from=%1:%2").arg(from.toString()).arg(peer.second));
    }
}

void SimMachine::newConnection()
{
    while (QTcpSocket* s = m_server->nextPendingConnection()) {
        auto c = std::make_unique<SimConnection>();
        c->socket = s;
        QHostAddress a = s->peerAddress();
        bool v4 = false;
        const quint32 ip4 = a.toIPv4Address(&v4);
        if (v4)
            a = QHostAddress(ip4);
        c->peer = QStringLiteral("%1:%2").arg(a.toString()).arg(s->peerPort());
        // Low delay disables Nagle's algorithm so small replies leave at once.
        s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(s, &QTcpSocket::readyRead, this, &SimMachine::socketData);
        connect(s, &QTcpSocket::disconnected, this, &SimMachine::socketGone);
        log(QStringLiteral("connect peer=%1").arg(c->peer));
        m_connections.push_back(std::move(c));
        emit connectionsChanged();
        // Bytes that arrived before readyRead was connected would otherwise wait for more data; a
        // queued readyRead makes socketData read them.
        if (s->bytesAvailable() > 0)
            QMetaObject::invokeMethod(s, "readyRead", Qt::QueuedConnection);
    }
}

SimConnection* SimMachine::connectionOf(QObject* socket)
{
    for (const auto& c : m_connections) {
        if (c->socket == socket)
            return c.get();
    }
    return nullptr;
}

void SimMachine::socketData()
{
    auto* s = qobject_cast<QTcpSocket*>(sender());
    SimConnection* c = connectionOf(s);
    if (!c)
        return;
    // Saving and restoring keeps m_current right if socketData runs again before readFrames
    // returns; after the outermost read it is null again.
    SimConnection* outer = m_current;
    m_current = c;
    m_rpc.readFrames(s);
    m_current = outer;
}

void SimMachine::socketGone()
{
    QObject* s = sender();
    for (auto it = m_connections.begin(); it != m_connections.end(); ++it) {
        if ((*it)->socket == s) {
            log(QStringLiteral("disconnect peer=%1").arg((*it)->peer));
            // If a handler's connection disconnects during its dispatch, m_current becomes null
            // and dispatch then withholds the reply.
            if (m_current == it->get())
                m_current = nullptr;
            // Erasing destroys the SimConnection; the socket is only deleted later because this
            // slot runs from that socket's own signal.
            m_connections.erase(it);
            break;
        }
    }
    s->deleteLater();
    emit connectionsChanged();
}

void SimMachine::writeFrame(SimConnection* c, const QByteArray& frame)
{
    // Connections marked closing get no further frames, including notifications and delayed
    // replies.
    if (!c || !c->socket || c->closing)
        return;
    if (m_options.garbage > 0) {
        // With garbage set, that many stray bytes precede every frame, each the top byte of the
        // generator's next state; e.g. garbage 3 writes 3 bytes, then the frame.
        QByteArray junk(m_options.garbage, Qt::Uninitialized);
        for (char& b : junk) {
            m_garbageState = m_garbageState * 1664525u + 1013904223u;
            quint8 v = quint8(m_garbageState >> 24);
            b = char(v == 0xAA ? 0x11 : v);  // never the first byte of a frame
        }
        c->socket->write(junk);
    }
    c->socket->write(frame);
    c->socket->flush();
}

void SimMachine::handle(quint16 code, RpcCmdMethod method, bool open)
{
    // operator[] creates the Route when absent, so mixer and streamer handlers of one code may be
    // registered in either order; a second handle() replaces the first.
    Route& r = m_routes[code];
    r.mixer = std::move(method);
    r.open = open;
    route(code);
}

void SimMachine::handleStreamer(quint16 code, RpcCmdMethod method)
{
    m_routes[code].streamer = std::move(method);
    route(code);
}

void SimMachine::route(quint16 code)
{
    // Every registered code goes through dispatch, which looks up the whole Route at call time.
    m_rpc.registerCommand(code, this, [this, code](const RpcHeader& h, const QByteArray& p, QByteArray& r) {
        return dispatch(code, h, p, r);
    });
}

bool SimMachine::dispatch(quint16 code, const RpcHeader& h, const QByteArray& p, QByteArray& r)
{
    // Frames handled outside socketData have no current connection and get no answer.
    SimConnection* c = m_current;
    if (!c || c->closing)
        return false;
    const QString head = QStringLiteral("req code=%1 seq=%2 len=%3 peer=%4").arg(code).arg(h.seq).arg(h.len).arg(c->peer);
    const Route routes = m_routes.value(code);
    RpcCmdMethod method;
    // Order matters: an unadmitted connection gets the streamer handler whenever one exists, even
    // if the mixer's is open; an admitted one gets only the mixer's, so a streamer-only code is
    // refused once admitted.
    if (routes.streamer && !c->admitted) {
        method = routes.streamer;
        // The mark is permanent, so notifyStreamers and streamerPeers include this connection from
        // now on.
        c->streamer = true;
    } else if (routes.mixer && (routes.open || c->admitted)) {
        method = routes.mixer;
    } else {
        log(head + QStringLiteral(" -> refused"));
        return false;
    }
    // Faults are checked after routing: a code refused by routing is logged as refused, and
    // dropped or fault-refused codes never run their handler.
    if (m_options.dropCodes.contains(code)) {
        log(head + QStringLiteral(" -> dropped"));
        return false;
    }
    if (m_options.refuseCodes.contains(code)) {
        log(head + QStringLiteral(" -> refused (empty reply)"));
        r.clear();
        return true;
    }
    const bool answer = method(h, p, r);
    // The handler may have closed or removed its connection; re-reading m_current catches that.
    if (!answer || !m_current || m_current->closing) {
        log(head + QStringLiteral(" -> no reply"));
        return false;
    }
    c = m_current;
    ++c->answered;
    // E.g. with closeAfter 3, the third answered request on a connection is its last: its reply
    // still goes out, then the socket closes.
    const bool closeNow = m_options.closeAfter > 0 && c->answered >= m_options.closeAfter;
    const int delay = m_options.delayMs.value(code, 0);
    if (delay > 0) {
        log(head + QStringLiteral(" -> reply %1 bytes after %2 ms").arg(r.size()).arg(delay));
        // The delayed reply is framed now with the request's seq and written by the timer;
        // connectionOf finds nothing once the connection is gone, and writeFrame ignores null.
        const QPointer<QTcpSocket> socket = c->socket;
        const QByteArray frame = RpcService::frame(h.seq, RpcHeader::ReplyField, r);
        QTimer::singleShot(delay, this, [this, socket, frame, closeNow] {
            SimConnection* conn = connectionOf(socket);
            writeFrame(conn, frame);
            if (conn && closeNow) {
                conn->closing = true;
                conn->socket->disconnectFromHost();
            }
        });
        // False keeps the service from answering now, since the timer sends the reply.
        return false;
    }
    log(head + QStringLiteral(" -> reply %1 bytes").arg(r.size()));
    // Stray bytes (when asked for) go out before the reply the service writes after us.
    if (m_options.garbage > 0)
        writeFrame(c, QByteArray());
    if (closeNow) {
        c->closing = true;
        const QPointer<QTcpSocket> socket = c->socket;
        // The disconnect waits for the event loop, so the reply written after dispatch returns
        // goes out first.
        QTimer::singleShot(0, this, [socket] {
            if (socket)
                socket->disconnectFromHost();
        });
        // The reply is still written: closing is checked only by later frames.
    }
    return true;
}

void SimMachine::notifyAll(quint16 code, const QByteArray& payload, SimConnection* except)
{
    // Notifications share one counter, starting at 0x4000 and wrapping at 16 bits, with NotifyBit
    // set in the code.
    const QByteArray frame = RpcService::frame(m_notifySeq++, quint16(code | RpcHeader::NotifyBit), payload);
    for (const auto& c : m_connections) {
        // Only admitted connections get these; streamer-only connections never do.
        if (c.get() != except && c->admitted)
            writeFrame(c.get(), frame);
    }
}

void SimMachine::notifyStreamers(quint16 code, const QByteArray& payload)
{
    const QByteArray frame = RpcService::frame(m_notifySeq++, quint16(code | RpcHeader::NotifyBit), payload);
    for (const auto& c : m_connections) {
        if (c->streamer && !c->closing)
            writeFrame(c.get(), frame);
    }
}

QList<QHostAddress> SimMachine::streamerPeers() const
{
    QList<QHostAddress> out;
    for (const auto& c : m_connections) {
        if (!c->streamer || c->closing || !c->socket)
            continue;
        QHostAddress a = c->socket->peerAddress();
        bool v4 = false;
        const quint32 ip4 = a.toIPv4Address(&v4);
        if (v4)
            a = QHostAddress(ip4);
        // Several connections from one host yield a single address.
        if (!out.contains(a))
            out.append(a);
    }
    return out;
}

int SimMachine::sendUnknownRequest(quint16 code)
{
    int n = 0;
    for (const auto& c : m_connections) {
        if (!c->admitted || c->closing)
            continue;
        // Sent without NotifyBit but numbered from the notification counter; the return value
        // counts the connections written to.
        writeFrame(c.get(), RpcService::frame(m_notifySeq++, code, QByteArray()));
        ++n;
    }
    return n;
}
