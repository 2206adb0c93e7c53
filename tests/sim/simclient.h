/*
 * Gives each simulator test a connected panel-side client. The constructor feeds every arrival on
 * the socket into the RpcService, subscribes to four notification codes and waits up to two
 * seconds for the connection. Commands go out through sendCommand on that same socket. Each
 * notification of a subscribed code is appended in arrival order with its code, so notesOf can
 * later filter the list by code.
 */
#pragma once
// A panel-side client for the simulator tests: one socket, its own RpcService, and the
// notifications it received.

#include "link/rpcservice.h"
#include "link/payload.h"

#include <QList>
#include <QPair>
#include <QTcpSocket>
#include <QTest>

class SimClient : public QObject {
public:
    explicit SimClient(quint16 port)
    {
        // This readyRead connection is the only path by which incoming bytes reach rpc.readFrames,
        // so replies and notifications depend on it.
        QObject::connect(&socket, &QTcpSocket::readyRead, this, [this] { rpc.readFrames(&socket); });
        for (quint16 code : {264, 259, 4, 515})
            rpc.registerNotify(code, this, [this, code](const RpcHeader&, const QByteArray& p, QByteArray&) {
                // The handler only records the payload, and the code comes from the lambda's
                // capture rather than the header.
                notes.append(qMakePair(code, p));
                return false;
            });
        socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        socket.waitForConnected(2000);
    }

    // Encodes a QString through a stream set up by Payload::prepare, so it gets the same wire form
    // as the other payloads; login sends the password this way.
    static QByteArray str(const QString& s)
    {
        QByteArray out;
        QDataStream d(&out, QIODevice::WriteOnly);
        Payload::prepare(d) << s;
        return out;
    }

    bool login(const QString& password = QStringLiteral("574209"))
    {
        QByteArray reply;
        // Login counts as successful only when the command succeeds, the reply is non-empty and
        // its first byte is nonzero.
        return rpc.sendCommand(&socket, 5, str(password), reply) && !reply.isEmpty() && reply.at(0) != 0;
    }

    // reply is dereferenced, so it must point to a valid QByteArray.
    bool call(quint16 code, const QByteArray& request, QByteArray* reply)
    {
        return rpc.sendCommand(&socket, code, request, *reply);
    }

    // Payloads of notifications `code` received so far.
    QList<QByteArray> notesOf(quint16 code) const
    {
        QList<QByteArray> out;
        for (const auto& n : notes)
            if (n.first == code)
                out.append(n.second);
        return out;
    }

    QTcpSocket socket;
    RpcService rpc;
    QList<QPair<quint16, QByteArray>> notes;
};
