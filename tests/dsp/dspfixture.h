#pragma once
// Shared fixture of the DSP model tests: a machine link over a loopback socket pair whose
// far end ("the machine") the test reads and writes frame by frame, and small map helpers.

#include "dsp/dsppar.h"
#include "link/machinecontext.h"
#include "link/rpcservice.h"

#include <QDataStream>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryFile>
#include <QTest>
#include <QtEndian>
#include <memory>

struct WireFrame {
    quint16 seq = 0;
    quint16 cmd = 0;
    QByteArray payload;

    // Block id at the start of a block message.
    qint16 blockId() const { return qFromBigEndian<qint16>(payload.constData()); }
    // Block data after the id.
    QByteArray data() const { return payload.mid(2); }
};

class MachineLink {
public:
    MachineLink()
    {
        context.rpc = &rpc;
        MachineContext::setInstance(&context);
    }
    ~MachineLink()
    {
        MachineContext::setInstance(nullptr);
    }

    // Opens the loopback pair; the model then sees a connected machine.
    bool connect()
    {
        if (!server.listen(QHostAddress::LocalHost, 0))
            return false;
        client.connectToHost(QHostAddress::LocalHost, server.serverPort());
        if (!client.waitForConnected(2000) || !server.waitForNewConnection(2000))
            return false;
        machine.reset(server.nextPendingConnection());
        context.socket = &client;
        return true;
    }

    void disconnectMachine() { context.socket = nullptr; }

    // Every frame the panel has sent since the last call.
    QList<WireFrame> take()
    {
        client.flush();
        while (machine->waitForReadyRead(30)) {
        }
        m_buffer += machine->readAll();
        QList<WireFrame> frames;
        while (m_buffer.size() >= 8) {
            const auto* p = reinterpret_cast<const uchar*>(m_buffer.constData());
            const quint16 len = qFromLittleEndian<quint16>(p + 6);
            if (m_buffer.size() < 8 + len)
                break;
            WireFrame f;
            f.seq = qFromLittleEndian<quint16>(p + 2);
            f.cmd = qFromLittleEndian<quint16>(p + 4);
            f.payload = m_buffer.mid(8, len);
            frames.append(f);
            m_buffer.remove(0, 8 + len);
        }
        return frames;
    }

    // The machine sends a frame; the panel reads and dispatches it.
    void machineSends(quint16 seq, quint16 cmd, const QByteArray& payload)
    {
        machine->write(RpcService::frame(seq, cmd, payload));
        machine->flush();
        client.waitForReadyRead(2000);
        rpc.readFrames(&client);
    }
    void notify(const QByteArray& payload) { machineSends(1, DspCmd::Notify | RpcHeader::NotifyBit, payload); }
    void reply(quint16 seq, const QByteArray& payload) { machineSends(seq, RpcHeader::ReplyField, payload); }

    RpcService rpc;
    BasicMachineContext context;
    QTcpServer server;
    QTcpSocket client;
    std::unique_ptr<QTcpSocket> machine;

private:
    QByteArray m_buffer;
};

// A block message: id then whatever the writer appends.
template <class F>
QByteArray blockMessage(quint16 id, F write)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(DspStreamVersion);
    out << qint16(id);
    write(out);
    return bytes;
}

inline QByteArray blockMessage(quint16 id)
{
    return blockMessage(id, [](QDataStream&) {});
}

// Bytes of a sequence of stream values.
template <class F>
QByteArray streamBytes(F write)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(DspStreamVersion);
    write(out);
    return bytes;
}

// Loads map text into the container through a temporary file.
inline bool loadMapText(DspParContainer* container, const QByteArray& text)
{
    QTemporaryFile file;
    if (!file.open())
        return false;
    file.write(text);
    file.flush();
    return container->loadMap(file.fileName());
}

template <class T>
T* parAt(QObject* root, const QString& path)
{
    return qobject_cast<T*>(findParPath(root, path));
}
