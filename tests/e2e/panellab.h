#pragma once
// The panel (this process) against vexa-sim on a private virtual network: the simulator
// runs on a host of its own, the panel on the test's side of the cable.  Each test gets a
// fresh home folder, a resource folder with the built maps and icons (texts in English)
// and a fresh data folder for the simulator.

#include "simprocess.h"
#include "virtuallan.h"

#include "app/mainwindow.h"
#include "dsp/dsppar.h"
#include "panel/panelenv.h"
#include "panel/prompter.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class PanelLab {
protected:
    QScopedPointer<QTemporaryDir> home;
    QScopedPointer<QTemporaryDir> res;
    QScopedPointer<SimProcess> sim;
    QScopedPointer<MainWindow> panel;
    QScopedPointer<VirtualHost> host;
    QScopedPointer<QTemporaryDir> simData;

    // For the test's init().
    void setUpLab()
    {
        home.reset(new QTemporaryDir);
        res.reset(new QTemporaryDir);
        simData.reset(new QTemporaryDir);
        qputenv("HOME", home->path().toLocal8Bit());
        const QString built = qEnvironmentVariable("CORVID_RES");
        for (const QString& name : QDir(built).entryList({"*.pmd", "*.png", "panelo.css"}, QDir::Files))
            QFile::copy(built + "/" + name, res->path() + "/" + name);
        QFile ico(res->path() + "/icoNames.ini");
        QVERIFY(ico.open(QIODevice::WriteOnly));
        ico.write("[General]\nlang=English\n");
        ico.close();
        setResourcePathOverride(res->path());
        Prompter::clear();
        host.reset(new VirtualHost(1));
        QVERIFY2(host->up(), qPrintable(host->error()));
    }
    // For the test's cleanup().
    void tearDownLab()
    {
        panel.reset();
        sim.reset();
        host.reset();
        Prompter::clear();
    }

    bool linked() { return panel && panel->machineSocket(); }
    DspParContainer* container() { return panel->findChild<DspParContainer*>(); }
    bool startSim(const QStringList& args)
    {
        if (!sim)
            sim.reset(new SimProcess);
        return sim->start(*host, QStringList{"--data", simData->path()} + args);
    }
    void startPanel() { panel.reset(new MainWindow); }
    void connectTo(const QString& model)
    {
        QVERIFY(startSim({"--model", model}));
        startPanel();
        QTRY_VERIFY_WITH_TIMEOUT(linked(), 10000);
    }
    // The machine's own data of a block, as "ok <hex>".
    QString machineBlock(const DspPar* par) { return sim->control(QStringLiteral("get %1").arg(par->id())); }
    static QString hexOf(DspPar* par) { return QStringLiteral("ok ") + QString::fromLatin1(par->data().toHex()); }

    static QByteArray volumeBlock(double v)
    {
        QByteArray out;
        QDataStream s(&out, QIODevice::WriteOnly);
        s.setVersion(DspStreamVersion);
        s << v << qint8(0) << false << v;
        return out;
    }
};
