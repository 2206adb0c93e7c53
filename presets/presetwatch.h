#pragma once
// The machine's notification 259 (the current preset changed) for every screen that
// follows the current preset.  The RPC service keeps one handler per code; the watch is that
// handler and passes each new name on as a signal, so the chooser and the preset column
// (and any later screen) follow the machine side by side.

#include <QObject>
#include <QString>

class RpcService;

class PresetWatch : public QObject {
    Q_OBJECT
public:
    // The watch of that service, created (and registered for 259) on first use; it lives as
    // long as the service.  Null without a service.
    static PresetWatch* of(RpcService* service);
    // The watch of the process-wide context's service.
    static PresetWatch* instance();

signals:
    // The machine's new current preset file name ("Preset2x1.vexa", "List3.vexa" ...).
    void presetChanged(const QString& fileName);

private:
    explicit PresetWatch(RpcService* service);
};
