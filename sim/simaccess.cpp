// Command 5: the access password.  A connection is served only after it passed.

#include "sim/simmachine.h"
#include "sim/simregistry.h"
#include "link/payload.h"

class SimAccess : public SimCommandSet {
public:
    explicit SimAccess(SimMachine* m) : SimCommandSet(m)
    {
        // Registers the handler for command 5.
        m->handle(5, [this](const RpcHeader&, const QByteArray& p, QByteArray& r) { return check(p, r); }, true);
    }

private:
    bool check(const QByteArray& payload, QByteArray& reply)
    {
        QDataStream in(payload);
        Payload::prepare(in);
        QString password;
        in >> password;
        const QString expected = m_machine->accessPassword();
        // Refused when the option says so or the payload fails to decode; otherwise a null
        // expected password admits any password, else it must match exactly.
        const bool ok = !m_machine->options().refusePassword && in.status() == QDataStream::Ok
                        && (expected.isNull() || password == expected);
        SimConnection* c = m_machine->currentConnection();
        // The outcome is kept on the connection that sent this request.
        c->admitted = ok;
        m_machine->log(QStringLiteral("access %1 peer=%2").arg(ok ? "granted" : "refused", c->peer));
        QDataStream out(&reply, QIODevice::WriteOnly);
        // The reply is the single bool; true is returned whether access was granted or refused.
        Payload::prepare(out) << ok;
        return true;
    }
};

SIM_COMMAND_SET(SimAccess)
