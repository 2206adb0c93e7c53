#pragma once
// The simulated mixer: TCP and UDP endpoints, connections and their admission, request
// logging, fault injection, the data folder and the machine's small settings files.  The
// requests themselves are served by command sets (one class per set) that register their
// handlers through handle().

#include "link/confinedfolder.h"
#include "link/rpcservice.h"
#include "sim/simoptions.h"

#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <memory>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcSim)

class QTcpServer;
class QTcpSocket;
class QUdpSocket;
class SimBlockStore;

// One panel (or tool) connected over TCP.
struct SimConnection {
    QPointer<QTcpSocket> socket;
    QString peer;        // "address:port"
    bool admitted = false;
    bool streamer = false;   // spoke to the streamer box (which asks for no password)
    bool closing = false;
    int answered = 0;    // requests answered, for the close-after fault
};

// Base of a set of commands.  A set registers its handlers in its constructor.
class SimCommandSet : public QObject {
    Q_OBJECT
public:
    explicit SimCommandSet(class SimMachine* machine);
    ~SimCommandSet() override;

protected:
    SimMachine* m_machine;
};

class SimMachine : public QObject {
    Q_OBJECT
public:
    explicit SimMachine(const SimOptions& options, QObject* parent = nullptr);
    ~SimMachine() override;

    // Prepares the data folder, loads the map and opens the sockets.  False with *error set
    // when anything fails.
    bool start(QString* error);
    quint16 port() const { return m_port; }

    SimOptions& options() { return m_options; }
    RpcService* rpc() { return &m_rpc; }
    const QDir& dataDir() const { return m_dataDir; }
    SimBlockStore* blocks() { return m_blocks.get(); }
    quint32 seed() const { return m_options.seed; }
    // Milliseconds since start: the clock of every simulated process.
    qint64 elapsedMs() const { return m_clock.elapsed(); }
    // True while the simulated Orvo streams: the recorder refuses to start meanwhile.
    bool isStreaming() const { return m_streaming; }
    void setStreaming(bool on);

    // Registers a request handler.  Unless open, a connection that has not passed the access
    // check gets no answer.  The handler may read currentConnection().
    void handle(quint16 code, RpcCmdMethod method, bool open = false);
    // Registers a request handler of the streamer box.  The box asks for no password: a
    // connection that has not passed the mixer's access check is served by these handlers
    // and becomes a streamer connection; the mixer's handler of the same code serves the
    // admitted ones.
    void handleStreamer(quint16 code, RpcCmdMethod method);
    // The connection whose frame is being dispatched (null outside a dispatch).
    SimConnection* currentConnection() const { return m_current; }

    // Notification to every admitted connection except `except`.
    void notifyAll(quint16 code, const QByteArray& payload, SimConnection* except = nullptr);
    // Notification to every streamer connection.
    void notifyStreamers(quint16 code, const QByteArray& payload);
    // Addresses of the streamer connections' peers, each once.
    QList<QHostAddress> streamerPeers() const;
    // Sends a request the panels do not know to every admitted connection.
    int sendUnknownRequest(quint16 code);

    // The data folder as served to peers (names confined to it).
    const ConfinedFolder& folder() const { return m_folder; }
    // Maps a file name of a request into the data folder (the file may be missing); empty
    // when the name would leave the folder.
    QString dataPath(const QString& name) const { return m_folder.resolve(name, true); }
    // A file of the data folder changed: "MODF" notice to the discovering peers after 200 ms
    // of quiet, and the settings are reloaded when it was presets.ini.
    void fileChanged(const QString& name);

    // presets.ini as the machine reads it.
    QVariant presetsValue(const QString& key, const QVariant& def = QVariant()) const { return m_presets.value(key, def); }
    void reloadPresets();
    // The access password in force; a null string when none is required.
    QString accessPassword() const;
    QString deviceName() const;
    QByteArray descriptor() const;
    // The Orvo's "ORVO" descriptor.
    QByteArray streamerDescriptor() const;

    // The machine's own settings (machine.ini in the data folder).
    QVariant machineValue(const QString& key, const QVariant& def = QVariant()) const;
    void setMachineValue(const QString& key, const QVariant& value);

    int connectionCount() const { return int(m_connections.size()); }
    int admittedCount() const;
    QList<QHostAddress> discoveredPeers() const;

    void log(const QString& line);

signals:
    void logLine(const QString& line);
    void connectionsChanged();
    // Before an archive of the data folder is made: state kept in memory goes to its files.
    void saveState();
    // After a restore replaced the data folder: state is read again from the files.
    void restored();
    void streamingChanged(bool on);

private slots:
    void newConnection();
    void socketData();
    void socketGone();
    void udpData();
    void sendFileNotice();

private:
    // Handlers of one code: the mixer's (open: also before the access check) and the
    // streamer box's.
    struct Route {
        RpcCmdMethod mixer;
        bool open = false;
        RpcCmdMethod streamer;
    };
    void route(quint16 code);
    bool dispatch(quint16 code, const RpcHeader& h, const QByteArray& p, QByteArray& r);
    SimConnection* connectionOf(QObject* socket);
    void writeFrame(SimConnection* c, const QByteArray& frame);
    bool prepareDataDir(QString* error);
    QString mapPath() const;

    SimOptions m_options;
    RpcService m_rpc;
    QDir m_dataDir;
    quint16 m_port = 0;
    QTcpServer* m_server = nullptr;
    QUdpSocket* m_udp = nullptr;
    std::vector<std::unique_ptr<SimConnection>> m_connections;
    SimConnection* m_current = nullptr;
    ConfinedFolder m_folder;
    QMap<QString, QVariant> m_presets;
    QList<QPair<QHostAddress, quint16>> m_peers;
    QMap<QString, QTimer*> m_fileTimers;
    std::unique_ptr<SimBlockStore> m_blocks;
    QList<SimCommandSet*> m_sets;
    QHash<quint16, Route> m_routes;
    bool m_streaming = false;
    QElapsedTimer m_clock;
    quint16 m_notifySeq = 0x4000;
    quint32 m_garbageState = 0;
};
