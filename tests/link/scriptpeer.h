#pragma once
// A scripted machine on loopback for the link tests: one QTcpServer, one accepted
// connection.  It records every byte and every frame it receives and answers through a
// script.  The client socket is wired to the RpcService like the panel's sockets are.

#include "link/rpcservice.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <functional>
#include <memory>

struct PeerFrame {
    RpcHeader header;
    QByteArray payload;
};

class ScriptPeer {
public:
    using Script = std::function<void(ScriptPeer& peer, const PeerFrame& frame)>;

    explicit ScriptPeer(RpcService* service) : m_service(service) {}
    ~ScriptPeer() { delete client; }

    // Listens on loopback and connects `client` to it.
    bool start()
    {
        if (!server.listen(QHostAddress::LocalHost, 0))
            return false;
        client = new QTcpSocket;
        QObject::connect(client, &QTcpSocket::readyRead, [this] {
            if (client)
                m_service->readFrames(client);
        });
        client->connectToHost(QHostAddress::LocalHost, server.serverPort());
        if (!server.waitForNewConnection(3000) || !client->waitForConnected(3000))
            return false;
        conn = server.nextPendingConnection();
        QObject::connect(conn.data(), &QTcpSocket::readyRead, [this] { read(); });
        return true;
    }

    void reply(const PeerFrame& f, const QByteArray& payload)
    {
        conn->write(RpcService::frame(f.header.seq, RpcHeader::ReplyField, payload));
        conn->flush();
    }
    void send(const QByteArray& bytes)
    {
        conn->write(bytes);
        conn->flush();
    }
    // Runs events until `done` holds or the time is up.
    static bool waitFor(const std::function<bool()>& done, int ms = 3000)
    {
        QElapsedTimer t;
        t.start();
        while (!done()) {
            if (t.elapsed() > ms)
                return false;
            QTest::qWait(5);
        }
        return true;
    }

    QTcpServer server;
    QPointer<QTcpSocket> client;
    QPointer<QTcpSocket> conn;
    QByteArray raw;            // every byte received from the client
    QList<PeerFrame> frames;   // every frame received from the client
    Script script;             // called once per frame; no script: nothing is answered

private:
    void read()
    {
        const QByteArray bytes = conn->readAll();
        raw += bytes;
        m_buffer += bytes;
        while (m_buffer.size() >= RpcHeader::Size) {
            const RpcHeader h = RpcHeader::fromBytes(m_buffer.constData());
            if (m_buffer.size() < RpcHeader::Size + h.len)
                break;
            PeerFrame f{h, m_buffer.mid(RpcHeader::Size, h.len)};
            m_buffer.remove(0, RpcHeader::Size + h.len);
            frames.append(f);
            if (script)
                script(*this, f);
        }
    }

    RpcService* m_service;
    QByteArray m_buffer;
};

// The bytes written as hex text.
inline QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// A fresh service and a started peer for every test function: start() in init(), stop()
// in cleanup().
struct PeerFixture {
    bool start()
    {
        service = std::make_unique<RpcService>();
        peer = std::make_unique<ScriptPeer>(service.get());
        return peer->start();
    }
    void stop()
    {
        peer.reset();
        service.reset();
    }

    std::unique_ptr<RpcService> service;
    std::unique_ptr<ScriptPeer> peer;
};
