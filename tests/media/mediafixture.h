#pragma once
// The simulated mixer in this process on loopback, and the panel's side of the link as the
// main window sets it up: the RPC service, the machine socket, the settings, the machine's
// settings table and the parameter model of the same map.  Requests the machine answered
// are collected by code.

#include "dsp/dsppar.h"
#include "link/machinecontext.h"
#include "link/payload.h"
#include "link/rpcservice.h"
#include "link/streamsettings.h"
#include "sim/simcontrol.h"
#include "sim/simmachine.h"

#include <QRegularExpression>
#include <QSettings>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class MediaFixture {
public:
    QTemporaryDir data;
    QTemporaryDir home;
    std::unique_ptr<SimMachine> sim;
    std::unique_ptr<SimControl> control;
    std::unique_ptr<RpcService> rpc;
    std::unique_ptr<QTcpSocket> socket;
    std::unique_ptr<QSettings> settings;
    StreamSettings table;
    std::unique_ptr<DspParContainer> container;
    BasicMachineContext context;
    QList<int> requests;  // codes answered by the machine, oldest first

    static QString mapFile(const QString& model)
    {
        return qEnvironmentVariable("CORVID_SRC", QStringLiteral(".")) + QStringLiteral("/res/")
               + (model == QLatin1String("grande") ? QStringLiteral("dspgrande.pmd") : QStringLiteral("dsp1.pmd"));
    }

    ~MediaFixture() { stop(); }

    bool start(const QString& model = QStringLiteral("compact-d"), const QStringList& args = QStringList())
    {
        SimOptions o;
        QString error;
        bool help = false;
        if (!o.parse(args, &error, &help))
            return false;
        o.model = model;
        o.port = 0;
        o.dataDir = data.path();
        o.mapFile = mapFile(model);
        sim.reset(new SimMachine(o));
        if (!sim->start(&error)) {
            qWarning("%s", qPrintable(error));
            return false;
        }
        control.reset(new SimControl(sim.get()));
        QObject::connect(sim.get(), &SimMachine::logLine, [this](const QString& line) {
            static const QRegularExpression req(QStringLiteral("^req code=(\\d+) "));
            const auto m = req.match(line);
            if (m.hasMatch() && !line.endsWith(QLatin1String("refused")))
                requests.append(m.captured(1).toInt());
        });

        settings.reset(new QSettings(home.filePath(QStringLiteral("panelo.ini")), QSettings::IniFormat));
        container.reset(new DspParContainer);
        container->loadMap(mapFile(model));
        // A fresh service: requests left unanswered by an earlier machine are forgotten.
        rpc.reset(new RpcService);
        socket.reset(new QTcpSocket);
        QObject::connect(socket.get(), &QTcpSocket::readyRead, [this] { rpc->readFrames(socket.get()); });
        context.rpc = rpc.get();
        context.socket = socket.get();
        context.localSettings = settings.get();
        context.table = &table;
        context.container = container.get();
        context.type = sim->options().typeName();
        MachineContext::setInstance(&context);
        socket->connectToHost(QStringLiteral("127.0.0.1"), sim->port());
        if (!socket->waitForConnected(3000))
            return false;
        QByteArray reply;
        if (!rpc->sendCommand(socket.get(), 5, Payload::make(QStringLiteral("574209")), reply))
            return false;
        container->syncFromServer();
        return QTest::qWaitFor([this] { return rpc->pendingCount() == 0; }, 5000);
    }

    // A new machine on the same data folder, the panel reconnected to it.
    bool restart()
    {
        const QString model = sim->options().model;
        socket.reset();
        sim.reset();
        requests.clear();
        return start(model);
    }

    void stop()
    {
        socket.reset();
        control.reset();
        sim.reset();
        container.reset();
        rpc.reset();
        if (MachineContext::instance() == &context)
            MachineContext::setInstance(nullptr);
    }

    QString ctl(const QString& line) { return control->execute(line); }
    // A value of the "player" or "recorder" control answer ("state=3 group=0 ...").
    int state(const QString& what, const QString& key)
    {
        const QString answer = ctl(what);
        const QRegularExpression re(QStringLiteral("\\b") + key + QStringLiteral("=(-?\\d+)"));
        const auto m = re.match(answer);
        return m.hasMatch() ? m.captured(1).toInt() : -999;
    }
    QStringList songs() { return ctl(QStringLiteral("list")).mid(3).split(QLatin1Char('|'), Qt::SkipEmptyParts); }
    int asked(int code) const { return int(requests.count(code)); }
};
