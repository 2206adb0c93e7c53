// The network side of the main window: discovery, the connection life cycle, the local
// server and the notify relay.  These slots are reached only through sockets and timers
// that startNetwork() creates.

#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "dsp/dsppar.h"
#include "link/confinedfolder.h"
#include "link/payload.h"
#include "link/remcmd.h"
#include "link/servedsettings.h"
#include "panel/alertdialog.h"
#include "panel/batindicator.h"
#include "panel/panelenv.h"
#include "panel/prompter.h"

#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>

namespace {
// The access password the mixers expect unless the installer stored another in panelo.ini.
const char* const AccessPasswordKey = "accessPwd";
const char* const DefaultAccessPassword = "574209";

// Local clients: how many at once, how much of a frame is buffered from each, and how
// many unsent bytes a client may hold before its requests are no longer read (a client
// that sends requests and never reads would otherwise grow the replies without bound) and
// before it is dropped (relayed notifications it never reads).
constexpr int MaxClients = 16;
constexpr qint64 ClientReadBuffer = 4 * (8 + 0xFFFF);
constexpr qint64 ClientBacklogPause = 1 << 20;
constexpr qint64 ClientBacklogDrop = 8 << 20;

// The seven buttons that need a mixer.
const char* const machineButtons[] = {"presetsButton", "volButton",   "playerButton", "recorderButton",
                                      "settingsButton", "clockButton", "standbyButton"};

// Addresses of dual-stack sockets come as IPv4-mapped IPv6; the mixers speak IPv4.
QString plainAddress(QHostAddress address)
{
    bool v4 = false;
    const quint32 ip4 = address.toIPv4Address(&v4);
    if (v4)
        address = QHostAddress(ip4);
    return address.toString();
}

// Sets a flag for the lifetime of a scope, also on early returns.
struct FlagGuard {
    explicit FlagGuard(bool& f) : flag(f) { flag = true; }
    ~FlagGuard() { flag = false; }
    bool& flag;
};
}  // namespace

void MainWindow::startNetwork()
{
    // 10.
    registerPanelHandlers();

    // 11.
    const quint16 port = quint16(m_settings->value("ioPort", 2304).toInt());
    m_server = new QTcpServer(this);
    if (m_server->listen(QHostAddress::Any, port))
        connect(m_server, &QTcpServer::newConnection, this, &MainWindow::newTcpConnection);
    else
        qCDebug(lcApp, "Cannot start tcp server");

    // 12.
    connect(&m_rpc, &RpcService::notifyData, this, &MainWindow::newNotifyData);

    // 13.
    m_udp = new QUdpSocket(this);
    if (!m_udp->bind(QHostAddress::AnyIPv4, port)) {
        Prompter::critical(this, windowTitle(), tr("Cannot listen on the network"));
    } else {
        connect(m_udp, &QUdpSocket::readyRead, this, &MainWindow::newUdpData);
        if (m_settings->value("autoConnect", true).toBool())
            scan();
    }

    // 14.
    m_udp->writeDatagram(panelDescriptor(), QHostAddress::Broadcast, port);

    // 15.
    m_scanTimer = new QTimer(this);
    connect(m_scanTimer, &QTimer::timeout, this, &MainWindow::autoScan);
    m_scanTimer->start(4000);
}

void MainWindow::stopNetwork()
{
    // Sockets closing during the window's destruction would call back into a half-destroyed
    // window, and the parameter model unregisters itself from the RPC service member.
    if (m_scanTimer)
        m_scanTimer->stop();
    for (QTimer* t : qAsConst(m_fileTimers))
        delete t;
    m_fileTimers.clear();
    QList<QTcpSocket*> sockets = m_clients;
    m_clients.clear();
    m_currentClient = nullptr;
    sockets << m_machineSocket.data() << m_sboxSocket.data() << m_attemptSocket.data();
    for (QTcpSocket* s : qAsConst(sockets)) {
        if (!s)
            continue;
        s->disconnect(this);
        delete s;
    }
    if (m_server)
        m_server->disconnect(this);
    if (m_udp)
        m_udp->disconnect(this);
    delete m_container.data();
    m_rpc.disconnect(this);
    // Whatever is destroyed after this must not reach a window that is going away.
    if (MachineContext::instance() == this)
        MachineContext::setInstance(nullptr);
}

QIODevice* MainWindow::sboxSocket()
{
    return m_sboxSocket.data();
}

QByteArray MainWindow::panelDescriptor() const
{
    ConnectionData cd;
    cd.kind = ConnectionData::Panel;
    cd.version = qint32(PanelVersion);
    cd.type = m_settings->value("srvType", "Corvid Lite").toString();
    cd.name = m_settings->value("srvName", "Corvid Lite").toString();
    cd.flag = false;
    cd.serial = m_settings->value("serial", QString()).toString();
    return cd.toDatagram();
}

bool MainWindow::modelMayBeInUse() const
{
    // The program runs in one event loop; a deeper one is a modal dialog run from inside
    // some call, and a waiting RPC call runs events from inside its caller too.
    return m_rpc.isWaiting() || QThread::currentThread()->loopLevel() > 1;
}

ConfinedFolder MainWindow::servedFolder() const
{
    ConfinedFolder folder(resourcePath());
    folder.protect(m_settings->fileName());
    return folder;
}

// ---------------------------------------------------------------------------------------
// Discovery

void MainWindow::scan()
{
    if (!m_udp)
        return;
    const quint16 port = quint16(m_settings->value("ioPort", 2304).toInt());
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& iface : interfaces) {
        const auto flags = iface.flags();
        if (!(flags & QNetworkInterface::IsUp) || (flags & QNetworkInterface::IsLoopBack))
            continue;
        const auto entries = iface.addressEntries();
        for (const QNetworkAddressEntry& entry : entries) {
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol || entry.broadcast().isNull())
                continue;
            m_udp->writeDatagram(ConnectionData::DiscoveryTag, entry.broadcast(), port);
        }
    }
}

void MainWindow::autoScan()
{
    const QByteArray poll = Payload::make(qint32(-1));
    if (m_machineSocket && m_sboxSocket) {
        m_rpc.queueCommand(m_machineSocket, CmdCode::StatusPoll, poll);
        return;
    }
    scan();
    if (m_machineSocket)
        m_rpc.queueCommand(m_machineSocket, CmdCode::StatusPoll, poll);
}

void MainWindow::newUdpData()
{
    while (m_udp && m_udp->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_udp->receiveDatagram(ConnectionData::MaxDatagram);
        QByteArray data = datagram.data();
        if (data.size() > ConnectionData::MaxDatagram)
            data.truncate(ConnectionData::MaxDatagram);
        if (data.size() < 4)
            continue;
        const QByteArray tag = data.left(4);
        if (data.size() == 4) {
            if (tag == ConnectionData::DiscoveryTag && datagram.senderPort() > 0)
                m_udp->writeDatagram(panelDescriptor(), datagram.senderAddress(), quint16(datagram.senderPort()));
            continue;
        }
        if (tag == ConnectionData::FileTag) {
            QByteArray name = data.mid(4);
            const int nul = name.indexOf('\0');
            if (nul >= 0)
                name.truncate(nul);
            scheduleFileNotice(QString::fromLatin1(name), 200);
            continue;
        }
        if (tag == ConnectionData::MixerTag) {
            ConnectionData cd;
            if (!ConnectionData::fromDatagram(data, &cd))
                continue;
            cd.kind = ConnectionData::Mixer;
            cd.address = plainAddress(datagram.senderAddress());
            // A descriptor that arrives while an attempt waits must leave the model that
            // attempt works on alone.
            if (m_machineSocket || m_connecting)
                continue;
            if (!m_settings->value("autoConnect", true).toBool())
                continue;
            // The model is replaced below.  Code of the model may be what is running events
            // right now (a call waiting for its reply, a question it asked): the descriptor
            // is then left for the next discovery round, which comes while the link is missing.
            if (modelMayBeInUse()) {
                qCDebug(lcApp, "Descriptor deferred: the model is in use");
                continue;
            }
            m_model = 0;
            delete m_container.data();
            auto* container = new DspParContainer(this);
            m_container = container;
            QString map;
            if (cd.type.contains(QLatin1String("Vexa Grande"))) {
                m_model = 128;
                map = m_settings->value("dspMapData", "dspgrande.pmd").toString();
            } else if (cd.type.contains(QLatin1String("Vexa Compact"))) {
                m_model = 82;
                map = m_settings->value("dspMapData", "dsp1.pmd").toString();
            }
            if (m_model == 0)
                continue;
            container->loadMap(resourcePath() + map);
            int verdict = -1;
            if (cd.isCompatible(m_model, &verdict, qint32(container->mapVersion()), container->programName())) {
                connectToMachine(cd, 0);
            } else if (!m_machineWarned) {
                m_machineWarned = true;
                new AlertDialog(verdict > 0 ? tr("Vexa is out of date. Upgrade it from a PC.")
                                            : tr("Unsupported device. Corvid Lite is out of date."),
                                this);
            }
            continue;
        }
        if (tag == ConnectionData::StreamerTag) {
            ConnectionData cd;
            if (!ConnectionData::fromDatagram(data, &cd))
                continue;
            cd.kind = ConnectionData::Streamer;
            cd.address = plainAddress(datagram.senderAddress());
            if (m_sboxSocket || m_sboxConnecting || !m_settings->value("autoConnect", true).toBool())
                continue;
            int verdict = -1;
            if (cd.isCompatible(0, &verdict, 0, QString())) {
                connectToSbox(cd, 0);
            } else if (!m_sboxWarned) {
                m_sboxWarned = true;
                new AlertDialog(tr("Unsupported device. Corvid Lite is out of date."), this);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------
// The mixer link

void MainWindow::discardSocket(QTcpSocket* socket)
{
    if (!socket)
        return;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void MainWindow::showMachineLinked(bool linked)
{
    if (!ui)
        return;
    ui->connectionButton->setIcon(loadIcon(linked ? "connection on.png" : "connection off.png"));
    for (const char* name : machineButtons) {
        if (auto* button = findChild<QToolButton*>(name))
            button->setEnabled(linked && hasScreenFor(name));
    }
}

void MainWindow::connectToMachine(ConnectionData cd, int push)
{
    // One attempt at a time: the waits below run events, and a descriptor handled inside
    // them would otherwise start a second attempt.
    if (m_machineSocket || m_connecting)
        return;
    FlagGuard busy(m_connecting);

    auto* socket = new QTcpSocket(this);
    connect(socket, &QTcpSocket::readyRead, this, &MainWindow::tcpData);
    connect(socket, &QTcpSocket::connected, this, &MainWindow::serverConnect);
    connect(socket, &QTcpSocket::disconnected, this, &MainWindow::serverDisconnect);
    m_machineData = cd;
    m_attemptSocket = socket;

    socket->connectToHost(cd.address, quint16(m_settings->value("ioPort", 2304).toInt()), QIODevice::ReadWrite,
                          QAbstractSocket::AnyIPProtocol);
    if (!socket->waitForConnected(2000)) {
        m_attemptSocket = nullptr;
        discardSocket(socket);
        showMachineLinked(false);
        return;
    }

    // Access check.
    const QString password = m_settings->value(AccessPasswordKey, DefaultAccessPassword).toString();
    QByteArray reply;
    const bool answered = m_rpc.sendCommand(socket, CmdCode::Password, Payload::make(password), reply);
    const bool granted = answered && RemCmd::replyBool(reply);
    const bool stillOpen = m_attemptSocket && socket->state() == QAbstractSocket::ConnectedState;
    if (!granted || !stillOpen) {
        m_attemptSocket = nullptr;
        discardSocket(socket);
        showMachineLinked(false);
        // A link that broke or a machine that never answered is not a wrong password: the
        // next descriptor simply tries again.
        if (answered && stillOpen)
            Prompter::warning(this, tr("Password"), tr("Incorrect password"));
        return;
    }

    // Adopt.
    m_attemptSocket = nullptr;
    m_machineSocket = socket;
    showMachineLinked(true);
    if (ui)  // the power state at once rather than at the next poll
        QMetaObject::invokeMethod(ui->label, "updateStatus", Qt::QueuedConnection);

    if (auto* container = qobject_cast<DspParContainer*>(m_container.data())) {
        if (push)
            container->syncToServer();
        else
            container->syncFromServer(nullptr);
    }
    m_rpc.queueCommand(socket, CmdCode::StatusPoll, Payload::make(qint32(-1)));

    const QByteArray presets = RemCmd::readFile(socket, &m_rpc, "presets.ini", RemCmd::MaxSettingsFile);
    if (m_machineSocket != socket)
        return;  // the link broke while the file was read
    if (!presets.isEmpty())
        m_machineSettings.parse(presets);
    else
        qCDebug(lcApp, "no settings file");

    if (m_settings->value("presetsVisible", 0).toInt())
        presetsOpen();
    if (m_settings->value("controlsVisible", 0).toInt())
        controlsOpen();
    if (m_settings->value("playerVisible", 0).toInt())
        playerOpen();
    if (m_settings->value("recordVisible", 0).toInt())
        recordOpen();
    if (m_settings->value("sboxVisible", 0).toInt()) {
        // The streamer box connects on its own; its screen waits for it rather than
        // reporting it missing.
        if (m_sboxSocket && !m_sboxConnecting)
            openSboxDialog();
        else
            m_sboxReopen = true;
    }
}

void MainWindow::tcpData()
{
    if (auto* socket = qobject_cast<QTcpSocket*>(sender()))
        m_rpc.readFrames(socket);
}

void MainWindow::serverConnect()
{
    // Also reached by a relayed "presets.ini" notice: only a live or connecting link
    // may show the connected look.
    if (!m_machineSocket && !m_attemptSocket)
        return;
    showMachineLinked(true);
}

void MainWindow::serverDisconnect()
{
    if (!m_machineSocket)
        return;
    QTcpSocket* socket = m_machineSocket;
    m_machineSocket = nullptr;
    socket->disconnect(this);
    socket->deleteLater();
    showMachineLinked(false);
    for (Screen s : {PresetsScreen, ControlsScreen, PlayerScreen, RecordScreen}) {
        if (QDialog* dialog = screen(s))
            dialog->accept();
    }
    if (ui)
        QMetaObject::invokeMethod(ui->label, "updateStatus", Qt::QueuedConnection);
}

// ---------------------------------------------------------------------------------------
// The streamer link

void MainWindow::connectToSbox(ConnectionData cd, int)
{
    if (m_sboxSocket || m_sboxConnecting)
        return;
    FlagGuard busy(m_sboxConnecting);
    auto* socket = new QTcpSocket(this);
    m_sboxSocket = socket;
    connect(socket, &QTcpSocket::connected, this, &MainWindow::sboxConnect);
    connect(socket, &QTcpSocket::disconnected, this, &MainWindow::sboxDisconnect);
    connect(socket, &QTcpSocket::readyRead, this, &MainWindow::tcpData);
    socket->connectToHost(cd.address, quint16(m_settings->value("ioPort", 2304).toInt()), QIODevice::ReadWrite,
                          QAbstractSocket::AnyIPProtocol);
    m_sboxData = cd;
    if (!socket->waitForConnected(2000)) {
        m_sboxSocket = nullptr;
        discardSocket(socket);
        if (ui)
            ui->sboxButton->setEnabled(false);
        return;
    }
    if (m_sboxReopen && m_sboxSocket == socket) {
        m_sboxReopen = false;
        openSboxDialog();
    }
}

void MainWindow::sboxConnect()
{
    if (ui)
        ui->sboxButton->setEnabled(hasScreenFor(QStringLiteral("sboxButton")));
}

void MainWindow::sboxDisconnect()
{
    if (!m_sboxSocket)
        return;
    QTcpSocket* socket = m_sboxSocket;
    m_sboxSocket = nullptr;
    socket->disconnect(this);
    socket->deleteLater();
    if (ui)
        ui->sboxButton->setEnabled(false);
    if (QDialog* dialog = screen(SboxScreen)) {
        m_sboxReopen = true;  // back as soon as the box is
        dialog->accept();
    }
}

// ---------------------------------------------------------------------------------------
// File-change notices

void MainWindow::scheduleFileNotice(const QString& name, int ms)
{
    if (QTimer* pending = m_fileTimers.value(name)) {
        pending->start(ms);
        return;
    }
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setProperty("fname", name);
    connect(timer, &QTimer::timeout, this, &MainWindow::fileModificationTimeout);
    m_fileTimers.insert(name, timer);
    timer->start(200);
}

void MainWindow::fileModificationTimeout()
{
    auto* timer = qobject_cast<QTimer*>(sender());
    if (!timer)
        return;
    const QString name = timer->property("fname").toString();
    timer->deleteLater();
    if (m_fileTimers.value(name) == timer)
        m_fileTimers.remove(name);
    m_rpc.sendNotify(CmdCode::FileChanged, Payload::make(name));
}

// ---------------------------------------------------------------------------------------
// Local server

void MainWindow::registerPanelHandlers()
{
    // Files and programs are served only inside the resource folder (names that leave it
    // are answered empty, programs run without a shell, nothing written can be run) and
    // never reach the panel's own settings file.
    m_rpc.registerCommand(CmdCode::ReadFile, this, [this](const RpcHeader&, const QByteArray& p, QByteArray& r) {
        r = servedFolder().readBlock(p);
        return true;
    });
    m_rpc.registerCommand(CmdCode::WriteFile, this, [this](const RpcHeader&, const QByteArray& p, QByteArray& r) {
        QString name;
        r = servedFolder().writeBlock(p, &name);
        if (!r.isEmpty() && !name.isEmpty())
            scheduleFileNotice(name, 200);
        return true;
    });
    m_rpc.registerCommand(CmdCode::RunCommand, this, [this](const RpcHeader&, const QByteArray& p, QByteArray& r) {
        Payload::Reader in(p);
        QString command;
        in >> command;
        const qint32 status = in.ok() ? servedFolder().run(command) : 127;
        r = Payload::make(status);
        return true;
    });
    m_rpc.registerCommand(CmdCode::Describe, this, [this](const RpcHeader&, const QByteArray&, QByteArray& r) {
        r = panelDescriptor();
        return true;
    });
    m_rpc.registerCommand(CmdCode::GetSetting, this, [this](const RpcHeader&, const QByteArray& p, QByteArray& r) {
        r = ServedSettings(m_settings, servedFolder()).read(p);
        return true;
    });
    m_rpc.registerCommand(CmdCode::SetSetting, this, [this](const RpcHeader&, const QByteArray& p, QByteArray& r) {
        r.clear();
        if (ServedSettings(m_settings, servedFolder()).write(p))
            updateCfgMenus();
        return true;
    });
    m_rpc.registerNotify(CmdCode::FileChanged, this, [this](const RpcHeader&, const QByteArray& p, QByteArray&) {
        Payload::Reader in(p);
        QString name;
        in >> name;
        if (in.ok() && name == QLatin1String("presets.ini"))
            QMetaObject::invokeMethod(this, "serverConnect", Qt::QueuedConnection);
        return false;
    });
}

void MainWindow::newTcpConnection()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        if (m_clients.size() >= MaxClients) {
            qCDebug(lcApp, "Too many clients");
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_clients.append(socket);
        // Frames wait in a bounded buffer while the client's output is backed up.
        socket->setReadBufferSize(ClientReadBuffer);
        connect(socket, &QTcpSocket::disconnected, this, &MainWindow::disconnectedTcpConnection);
        connect(socket, &QTcpSocket::readyRead, this, &MainWindow::clientTcpData);
        connect(socket, &QTcpSocket::bytesWritten, this, &MainWindow::clientTcpData);
    }
}

void MainWindow::disconnectedTcpConnection()
{
    if (auto* socket = qobject_cast<QTcpSocket*>(sender()))
        dropClient(socket);
}

void MainWindow::dropClient(QTcpSocket* socket)
{
    if (!m_clients.contains(socket))
        return;
    m_clients.removeAll(socket);
    if (m_currentClient == socket)
        m_currentClient = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void MainWindow::clientTcpData()
{
    auto* socket = qobject_cast<QTcpSocket*>(sender());
    if (!socket || !m_clients.contains(socket))
        return;
    QTcpSocket* outer = m_currentClient;
    m_currentClient = socket;
    // Stops while the client's replies are not being read; its output draining
    // (bytesWritten) brings it back here.
    m_rpc.readFrames(socket, ClientBacklogPause);
    // The socket may have gone during a dispatch that ran events.
    m_currentClient = m_clients.contains(outer) ? outer : nullptr;
}

void MainWindow::newNotifyData(QByteArray frame)
{
    const QList<QTcpSocket*> clients = m_clients;
    for (QTcpSocket* client : clients) {
        if (client == m_currentClient)
            continue;
        if (client->bytesToWrite() > ClientBacklogDrop) {
            // It reads nothing of what it is sent.
            qCDebug(lcApp, "Dropping a client that does not read");
            dropClient(client);
            continue;
        }
        client->write(frame);
        client->flush();
    }
}
