/*
 * Shows the mixer's battery state in a label by polling it. A timer calls updateStatus every
 * PollMs; each call sends BatteryQuery over the machine's RPC service, waits for the reply, stores
 * the readings in the fields, and picks the style class, text and tooltip. The stored readings
 * feed detailsText, which a double click shows. m_polling stops a tick that arrives during the
 * wait from starting a second query.
 */
#include "batindicator.h"

#include "link/cmdcodes.h"
#include "link/machinecontext.h"
#include "link/payload.h"
#include "link/rpcservice.h"
#include "panel/prompter.h"

#include <QTimer>

BatIndicator::BatIndicator(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &BatIndicator::updateStatus);
    m_timer->start(PollMs);
    // Polls at once, so the first state does not wait a full period.
    updateStatus();
}

void BatIndicator::display(const char* cls, const QString& text, const QString& tip)
{
    setProperty("cls", QString::fromLatin1(cls));
    setText(text);
    setToolTip(tip);
}

void BatIndicator::updateStatus()
{
    // The poll waits with the event loop running; a tick inside that wait is skipped.
    if (m_polling)
        return;
    MachineContext* ctx = MachineContext::instance();
    QIODevice* socket = ctx ? ctx->machineSocket() : nullptr;
    RpcService* rpc = ctx ? ctx->rpcService() : nullptr;
    if (!socket || !rpc) {
        // Without a connection the earlier readings stay in the fields and only the display is
        // blanked.
        display("", QString(), QStringLiteral("No connection"));
    } else {
        m_polling = true;
        QByteArray reply;
        rpc->sendCommand(socket, CmdCode::BatteryQuery, QByteArray(), reply);
        m_polling = false;
        // Values the reply lacks read as 0.
        qint32 level = 0, vbat = 0, vsys = 0, vbus = 0, ibat = 0, delta = 0;
        quint8 ext = 0;
        // Read in fixed order: a 32-bit level, one byte for external power, then the battery,
        // system and bus voltages, the battery current and the last delta as 32-bit values.
        Payload::Reader in(reply);
        in >> level;
        in >> ext;
        in >> vbat >> vsys >> vbus >> ibat >> delta;
        m_level = level;
        m_extPower = ext != 0;
        m_batVoltage = vbat;
        m_sysVoltage = vsys;
        m_busVoltage = vbus;
        m_batCurrent = ibat;
        m_lastDelta = delta;

        // A level below -1, such as the starting -2, means unsupported, and -1 means on battery
        // with no percentage. Levels 0 to 99 show, for example, "57%" in orange, and 100 or more
        // shows "100%".
        if (m_level < -1)
            display("", QString(), QStringLiteral("Not supported"));
        else if (m_level == -1)
            display("blue", QString(), QStringLiteral("Running on battery"));
        else if (m_level < 100)
            display("orange", QStringLiteral("%1%").arg(m_level), QStringLiteral("Charging"));
        else
            display("green", QStringLiteral("100%"), QStringLiteral("Charged"));
    }
    // Re-applies the style rules keyed on "cls".
    setStyleSheet(QString());
}

QString BatIndicator::detailsText() const
{
    return QStringLiteral("Ext. power:%1\nVsys:%2mV\nVbus:%3mV\nVbat:%4mV\nIbat:%5mA\nLast delta:%6mV\n")
        .arg(m_extPower ? QStringLiteral("yes") : QStringLiteral("no"))
        .arg(m_sysVoltage)
        .arg(m_busVoltage)
        .arg(m_batVoltage)
        .arg(m_batCurrent)
        .arg(m_lastDelta);
}

void BatIndicator::mouseDoubleClickEvent(QMouseEvent*)
{
    // Goes through Prompter, so a queued answer or a headless platform keeps the box from
    // blocking.
    Prompter::information(this, QStringLiteral("Battery status"), detailsText());
}
