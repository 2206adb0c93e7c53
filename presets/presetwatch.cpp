/*
 * Turns the RPC service's PresetChanged notification into a Qt signal. of() gives each service one
 * watch, found again as its direct child by object name and created with its notify handler on
 * first use, so every screen connects to the same object.
 */
#include "presets/presetwatch.h"

#include "link/cmdcodes.h"
#include "link/machinecontext.h"
#include "link/payload.h"
#include "link/rpcservice.h"

PresetWatch::PresetWatch(RpcService* service) : QObject(service)
{
    setObjectName(QStringLiteral("presetWatch"));
    // The payload holds one string; one that does not decode emits nothing.
    service->registerNotify(CmdCode::PresetChanged, this, [this](const RpcHeader&, const QByteArray& payload, QByteArray&) {
        QString name;
        Payload::Reader in(payload);
        in >> name;
        if (in.ok())
            emit presetChanged(name);
        return false;
    });
}

PresetWatch* PresetWatch::of(RpcService* service)
{
    if (!service)
        return nullptr;
    // Being a child of the service, the watch is found again here on later calls and is deleted
    // with the service.
    auto* watch = service->findChild<PresetWatch*>(QStringLiteral("presetWatch"), Qt::FindDirectChildrenOnly);
    if (!watch)
        watch = new PresetWatch(service);
    return watch;
}

PresetWatch* PresetWatch::instance()
{
    MachineContext* context = MachineContext::instance();
    return context ? of(context->rpcService()) : nullptr;
}
