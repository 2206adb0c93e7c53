#pragma once
// The narrow view of the application that screens and parameter blocks use to reach the
// machine: the RPC service, the machine socket, the local settings and the machine's
// settings table.  The main window implements it; tests and the simulator use
// BasicMachineContext.  Nothing below the application knows the main window itself.

#include "link/connectiondata.h"

#include <QIODevice>
#include <QPointer>
#include <QSettings>
#include <QString>

class RpcService;
class StreamSettings;
struct ConnectionData;

class MachineContext {
public:
    virtual ~MachineContext();
    virtual RpcService* rpcService() = 0;
    // The socket to the connected mixer; null while no mixer is connected.
    virtual QIODevice* machineSocket() = 0;
    // The panel's local settings (panelo.ini).
    virtual QSettings* settings() = 0;
    // The machine's presets.ini as read after the last connection.
    virtual StreamSettings* machineSettings() = 0;
    // The socket to the connected streamer box; null while none is connected.
    virtual QIODevice* sboxSocket() { return nullptr; }
    // The descriptor of the connected streamer box (version, address ...).
    virtual ConnectionData sboxData() const { return ConnectionData(); }
    // Writes a whole file on the connected mixer and waits for its answers: true only when
    // every block was written.  False while no mixer is connected.
    virtual bool writeFile(const QString& name, const QByteArray& data);
    // The type named in the connected mixer's descriptor ("Vexa Compact-D" ...); empty while
    // no mixer is connected.
    virtual QString machineType() { return QString(); }
    // The parameter model built from the connected mixer's map (a DspParContainer); null
    // before the first map.  It survives a disconnection.
    virtual QObject* dspContainer() { return nullptr; }
    // Model number of that mixer: 128 large, 82 compact, 0 unknown.
    virtual int machineModel() { return 0; }
    // The connected mixer's descriptor; null while no mixer is connected.
    virtual const ConnectionData* machineDescriptor() { return nullptr; }
    // The object whose slots open the long-lived screens (playerOpen(), recordOpen() ...);
    // null where there is none.
    virtual QObject* screenHost() { return nullptr; }
    // Whether the screen behind the main window's navigation button of that name
    // ("playerButton", "recorderButton" ...) exists in this build.
    virtual bool hasScreen(const QString& /*buttonName*/) { return false; }

    // The process-wide context; null until one is installed.
    static MachineContext* instance();
    static void setInstance(MachineContext* context);
};

// A context made of plain members, for tests, tools and the simulator.
class BasicMachineContext : public MachineContext {
public:
    BasicMachineContext();
    ~BasicMachineContext() override;
    RpcService* rpcService() override { return rpc; }
    QIODevice* machineSocket() override { return socket; }
    QSettings* settings() override { return localSettings; }
    StreamSettings* machineSettings() override { return table; }
    QIODevice* sboxSocket() override { return sbox; }
    ConnectionData sboxData() const override { return sboxDescriptor; }
    QString machineType() override { return socket ? type : QString(); }
    QObject* dspContainer() override { return container; }
    int machineModel() override { return model; }
    const ConnectionData* machineDescriptor() override { return socket ? descriptor : nullptr; }
    QObject* screenHost() override { return host; }

    RpcService* rpc = nullptr;
    QPointer<QIODevice> socket;
    QSettings* localSettings = nullptr;
    StreamSettings* table = nullptr;
    QPointer<QIODevice> sbox;
    ConnectionData sboxDescriptor;
    QString type;
    QPointer<QObject> container;
    int model = 0;
    const ConnectionData* descriptor = nullptr;  // reported only while socket is set
    QPointer<QObject> host;
};
