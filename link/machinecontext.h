#pragma once
// The narrow view of the application that screens and parameter blocks use to reach the
// machine: the RPC service, the machine socket, the local settings and the machine's
// settings table.  The main window implements it; tests and the simulator use
// BasicMachineContext.  Nothing below the application knows the main window itself.

#include <QIODevice>
#include <QPointer>
#include <QSettings>

class DspParContainer;
class RpcService;
class StreamSettings;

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
    // The parameter blocks of the connected mixer's map; null before a map was loaded.
    virtual DspParContainer* dspContainer() { return nullptr; }
    // Model code of the connected mixer: 128 large, 82 compact, 0 unknown.
    virtual int mixerModel() { return 0; }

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
    DspParContainer* dspContainer() override { return container; }
    int mixerModel() override { return model; }

    RpcService* rpc = nullptr;
    QPointer<QIODevice> socket;
    QSettings* localSettings = nullptr;
    StreamSettings* table = nullptr;
    DspParContainer* container = nullptr;
    int model = 0;
};
