/*
 * Gives the media screens one place to reach the mixer. Each call looks up the RPC service and
 * machine socket from the process context anew, so a missing context, service or socket makes
 * calls return false or do nothing. Calls, asynchronous requests and notification handlers all go
 * through that one service, with the receiver object handed on for its lifetime checks.
 */
#include "medialink.h"

#include "dsp/dsplevel.h"
#include "dsp/dsppar.h"
#include "link/machinecontext.h"
#include "link/remcmd.h"
#include "link/rpcservice.h"
#include "link/streamsettings.h"
#include "widgets/doubleslider.h"

#include <QAbstractButton>
#include <QDoubleSpinBox>

Q_LOGGING_CATEGORY(lcMedia, "corvid.media")

namespace {
RpcService* service()
{
    MachineContext* context = MachineContext::instance();
    return context ? context->rpcService() : nullptr;
}

QIODevice* socket()
{
    MachineContext* context = MachineContext::instance();
    return context ? context->machineSocket() : nullptr;
}
}  // namespace

bool MediaLink::connected()
{
    return service() && socket();
}

bool MediaLink::call(quint16 code, const QByteArray& request, QByteArray* reply)
{
    RpcService* rpc = service();
    QIODevice* dev = socket();
    if (!rpc || !dev)
        return false;
    QByteArray answer;
    const bool ok = rpc->sendCommand(dev, code, request, answer);
    // The reply is copied out even when the call failed.
    if (reply)
        *reply = answer;
    return ok;
}

bool MediaLink::callBool(quint16 code, const QByteArray& request)
{
    QByteArray reply;
    // The reply is decoded only after a successful call; a failed call is false.
    return call(code, request, &reply) && RemCmd::replyBool(reply);
}

void MediaLink::send(quint16 code, const QByteArray& request)
{
    // Only the service is checked; the socket is passed on as found, and queueCommand's result is
    // not returned.
    if (RpcService* rpc = service())
        rpc->queueCommand(socket(), code, request);
}

void MediaLink::request(quint16 code, const QByteArray& request, QObject* receiver,
                        std::function<void(const QByteArray&)> handler)
{
    RpcService* rpc = service();
    if (!rpc)
        return;
    // The sequence number is discarded, so the caller cannot tell whether the request went out.
    rpc->sendCommandAsync(socket(), code, request, receiver,
                          [handler](const RpcHeader&, const QByteArray& payload) { handler(payload); });
}

void MediaLink::listen(quint16 code, QObject* receiver, std::function<void(const QByteArray&)> handler)
{
    if (RpcService* rpc = service()) {
        rpc->registerNotify(code, receiver, [handler](const RpcHeader&, const QByteArray& payload, QByteArray&) {
            handler(payload);
            // Returning false means no reply frame is sent for the notification.
            return false;
        });
    }
}

void MediaLink::unlisten(quint16 code)
{
    if (RpcService* rpc = service())
        rpc->unregisterNotify(code);
}

void MediaLink::forget(QObject* receiver)
{
    if (RpcService* rpc = service())
        rpc->clearAsyncPool(receiver);
}

DspParContainer* MediaLink::container()
{
    MachineContext* context = MachineContext::instance();
    return context ? qobject_cast<DspParContainer*>(context->dspContainer()) : nullptr;
}

QObject* MediaLink::findBlock(const QString& path)
{
    DspParContainer* root = container();
    return root ? findParPath(root, path) : nullptr;
}

QString MediaLink::quickControlOptions(quint16 id)
{
    MachineContext* context = MachineContext::instance();
    const StreamSettings* table = context ? context->machineSettings() : nullptr;
    if (!table)
        return QString();
    // The installer's table is bounded like any other count from the machine.
    const int count = qBound(0, table->value(QStringLiteral("controlCnt"), 0).toInt(), 256);
    for (int i = 0; i < count; ++i) {
        const quint16 control = quint16(table->value(QStringLiteral("controlId%1").arg(i), 0).toInt());
        // Entries with no id read as 0, so excluding 0 keeps unset entries from matching id 0.
        if (control != 0 && control == id)
            return table->value(QStringLiteral("controlOpt%1").arg(i), QString()).toString();
    }
    return QString();
}

bool MediaLink::bindVolumeStrip(DspParVolume* volume, DoubleSlider* slider, QDoubleSpinBox* box,
                                QAbstractButton* plus, QAbstractButton* minus, QAbstractButton* mute, double range)
{
    if (!volume) {
        // Without a block, every widget given is hidden; the null ones are skipped.
        for (QWidget* w : std::initializer_list<QWidget*>{slider, box, plus, minus, mute}) {
            if (w)
                w->hide();
        }
        return false;
    }
    volume->attachRelativeControls(slider, box, mute, range);
    // Plus and minus step the value field, so they need the field to be there.
    if (box && plus)
        QObject::connect(plus, &QAbstractButton::clicked, box, &QDoubleSpinBox::stepUp);
    if (box && minus)
        QObject::connect(minus, &QAbstractButton::clicked, box, &QDoubleSpinBox::stepDown);
    return true;
}
