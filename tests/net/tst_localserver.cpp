// The panel's own server and its discovery socket, driven over loopback: the requests it
// serves, the notify relay, confinement of files and programs, datagrams and alerts.

#include "app/mainwindow.h"
#include "dsp/dsppar.h"
#include "link/connectiondata.h"
#include "link/payload.h"
#include "panel/alertdialog.h"
#include "panel/panelenv.h"
#include "panel/prompter.h"

#include <QLabel>
#include <QNetworkDatagram>
#include <QSettings>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

// Reads the values of a reply payload in order.
template <class... T>
void decode(const QByteArray& payload, T&... values)
{
    Payload::Reader in(payload);
    (void)std::initializer_list<int>{((in >> values), 0)...};
}

// One configuration tool connected to the panel.
class Client : public QObject {
public:
    Client()
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, this, [this] { rpc.readFrames(&socket); });
        rpc.registerNotify(4, this, [this](const RpcHeader&, const QByteArray& p, QByteArray&) {
            QString name;
            decode(p, name);
            notices.append(name);
            return false;
        });
        socket.connectToHost(QHostAddress::LocalHost, 2304);
        socket.waitForConnected(2000);
    }
    QByteArray call(quint16 code, const QByteArray& request)
    {
        QByteArray reply;
        ok = rpc.sendCommand(&socket, code, request, reply);
        return reply;
    }
    QTcpSocket socket;
    RpcService rpc;
    QStringList notices;
    bool ok = false;
};

class TstLocalServer : public QObject {
    Q_OBJECT

    QScopedPointer<QTemporaryDir> home;
    QScopedPointer<QTemporaryDir> outside;  // holds the resource folder and what must stay untouched
    QScopedPointer<MainWindow> panel;
    QString res;

    static void writeFile(const QString& path, const QByteArray& data, bool executable = false)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
        f.close();
        if (executable)
            f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    static QByteArray readBlockRequest(const QString& name, qint64 pos, quint16 count)
    {
        return Payload::make(name, pos, count);
    }
    static QByteArray writeBlockRequest(const QString& name, bool append, qint64 pos, const QByteArray& data)
    {
        return Payload::make(name, append, pos, data);
    }
    void sendDatagram(const QByteArray& data)
    {
        QUdpSocket s;
        s.writeDatagram(data, QHostAddress::LocalHost, 2304);
        QTest::qWait(50);
    }
    static QByteArray mixerDescriptor(const QString& type, qint32 dspVersion, const QString& dspName)
    {
        ConnectionData cd;
        cd.kind = ConnectionData::Mixer;
        cd.version = 0x10500;
        cd.type = type;
        cd.name = "Test";
        cd.dspVersion = dspVersion;
        cd.dspName = dspName;
        return cd.toDatagram();
    }

private slots:
    void init()
    {
        home.reset(new QTemporaryDir);
        outside.reset(new QTemporaryDir);
        res = outside->path() + "/res";
        QVERIFY(QDir().mkpath(res));
        qputenv("HOME", home->path().toLocal8Bit());
        const QString built = qEnvironmentVariable("CORVID_RES");
        for (const QString& name : QDir(built).entryList({"*.pmd"}, QDir::Files))
            QFile::copy(built + "/" + name, res + "/" + name);
        writeFile(res + "/icoNames.ini", "[General]\nlang=English\n");
        setResourcePathOverride(res);
        Prompter::clear();
        panel.reset(new MainWindow);
    }
    void cleanup()
    {
        panel.reset();
        Prompter::clear();
    }

    void describesItself()
    {
        {
            QSettings s(home->path() + "/panelo.ini", QSettings::IniFormat);
            s.setValue("srvType", "Console");
            s.setValue("serial", "P-77");
        }
        Client c;
        ConnectionData cd;
        QVERIFY(ConnectionData::fromDatagram(c.call(7, QByteArray()), &cd));
        QCOMPARE(cd.kind, qint32(ConnectionData::Panel));
        QCOMPARE(cd.version, qint32(0x1314A));
        QCOMPARE(cd.type, QString("Console"));
        QCOMPARE(cd.name, QString("Corvid Lite"));
        QCOMPARE(cd.serial, QString("P-77"));
    }

    void writeReachesEveryClientOnce()
    {
        Client a, b;
        QTRY_COMPARE(panel->findChildren<QTcpSocket*>().size(), 2);
        QElapsedTimer t;
        t.start();
        const QByteArray reply = a.call(3, writeBlockRequest("notes.txt", false, 0, "hello"));
        qint64 size = 0, pos = -1, written = 0;
        decode(reply, size, pos, written);
        QCOMPARE(size, qint64(5));
        QCOMPARE(pos, qint64(0));
        QCOMPARE(written, qint64(5));
        a.call(3, writeBlockRequest("notes.txt", true, 5, " world"));
        QTRY_COMPARE(b.notices, QStringList{"notes.txt"});
        QVERIFY(t.elapsed() >= 190);
        QTRY_COMPARE(a.notices, QStringList{"notes.txt"});
        QTest::qWait(300);
        QCOMPARE(a.notices.size() + b.notices.size(), 2);

        // Reading at the end gives the size, the position and no bytes.
        qint64 rsize = 0, rpos = 0;
        QByteArray bytes("x");
        decode(a.call(2, readBlockRequest("notes.txt", 11, 512)), rsize, rpos, bytes);
        QCOMPARE(rsize, qint64(11));
        QCOMPARE(rpos, qint64(11));
        QVERIFY(bytes.isEmpty());
        decode(a.call(2, readBlockRequest("notes.txt", 6, 512)), rsize, rpos, bytes);
        QCOMPARE(bytes, QByteArray("world"));
    }

    void settings()
    {
        Client c;
        QVariant v = QVariant(42);
        decode(c.call(9, Payload::make(QString("noSuchKey"))), v);
        QCOMPARE(v.type(), QVariant::String);
        QVERIFY(v.toString().isEmpty());

        QCOMPARE(c.call(10, Payload::make(QString("remTitle"), QVariant(QString("Sala grande")))), QByteArray());
        QVERIFY(c.ok);
        QCOMPARE(panel->findChild<QLabel*>("titleLabel")->text(), QString("Sala grande"));
        decode(c.call(9, Payload::make(QString("remTitle"))), v);
        QCOMPARE(v.toString(), QString("Sala grande"));

        // The passwords stay on the panel, however the key is spelled.
        panel->settings()->setValue("accessPwd", "112233");
        panel->settings()->setValue("hiddenFilterPwd", "pike");
        for (const char* key : {"accessPwd", "/accessPwd", "ACCESSPWD", "hiddenFilterPwd", "HIDDENFILTERPWD"}) {
            decode(c.call(9, Payload::make(QString(key))), v);
            QVERIFY2(v.toString().isEmpty(), key);
        }
    }

    void framing()
    {
        // Stray bytes before a frame are skipped; an unknown request gets an error reply.
        QTcpSocket raw;
        raw.connectToHost(QHostAddress::LocalHost, 2304);
        QVERIFY(raw.waitForConnected(2000));
        raw.write(QByteArray("\x01\x55\xAA\x13", 4) + RpcService::frame(7, 7, QByteArray()) +
                  RpcService::frame(8, 0x1234, QByteArray("??")));
        QByteArray in;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 3000) {
            QTest::qWait(20);
            in += raw.readAll();
            if (in.size() >= 16 + panel->panelDescriptor().size())
                break;
        }
        QVERIFY(in.size() >= 16);
        const RpcHeader first = RpcHeader::fromBytes(in.constData());
        QCOMPARE(first.seq, quint16(7));
        QCOMPARE(first.cmd, quint16(0x8000));
        QCOMPARE(in.mid(8, first.len), panel->panelDescriptor());
        const RpcHeader second = RpcHeader::fromBytes(in.constData() + 8 + first.len);
        QCOMPARE(second.seq, quint16(8));
        QCOMPARE(second.cmd, quint16(0));
    }

    void confinement_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent folder") << "../secret.txt";
        QTest::newRow("absolute") << "OUTSIDE/secret.txt";
        QTest::newRow("link out") << "out/secret.txt";
        QTest::newRow("inner parent") << "sub/../../secret.txt";
    }
    void confinement()
    {
        QFETCH(QString, name);
        name.replace("OUTSIDE", outside->path());
        writeFile(outside->path() + "/secret.txt", "keep");
        QVERIFY(QDir().mkpath(res + "/sub"));
        QVERIFY(QFile::link(outside->path(), res + "/out"));
        Client c;
        QCOMPARE(c.call(2, readBlockRequest(name, 0, 512)), QByteArray());
        QVERIFY(c.ok);
        QCOMPARE(c.call(3, writeBlockRequest(name, false, 0, "gone")), QByteArray());
        QVERIFY(c.ok);
        QFile f(outside->path() + "/secret.txt");
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("keep"));
    }

    void runsProgramsWithoutAShell()
    {
        const QString log = outside->path() + "/args.txt";
        writeFile(res + "/record.sh", QString("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\" >> '%1'; done\nexit 3\n")
                                          .arg(log).toUtf8(), true);
        Client c;
        qint32 status = -99;
        decode(c.call(6, Payload::make(QString("record.sh one \"two words\"; touch %1/pwned $(id)")
                                                     .arg(outside->path()))), status);
        QCOMPARE(status, 3);
        QFile f(log);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QString("one\ntwo words;\ntouch\n%1/pwned\n$(id)\n").arg(outside->path()).toUtf8());
        QVERIFY(!QFile::exists(outside->path() + "/pwned"));

        // Programs outside the folder are not run at all.
        for (const QString& cmd : {QString("/bin/touch %1/pwned").arg(outside->path()),
                                   QString("../../../../bin/touch %1/pwned").arg(outside->path())}) {
            decode(c.call(6, Payload::make(cmd)), status);
            QCOMPARE(status, 127);
        }
        QVERIFY(!QFile::exists(outside->path() + "/pwned"));
    }

    void fileNoticesSettle()
    {
        Client c;
        QElapsedTimer t;
        for (int i = 0; i < 3; ++i) {
            t.start();
            sendDatagram(QByteArray("MODF") + "presets.ini" + '\0' + "junk");
            QTest::qWait(100 - int(t.elapsed()));
        }
        t.start();
        QTRY_COMPARE(c.notices, QStringList{"presets.ini"});
        QVERIFY2(t.elapsed() >= 80, qPrintable(QString::number(t.elapsed())));
        QTest::qWait(300);
        QCOMPARE(c.notices.size(), 1);
    }

    void answersDiscovery()
    {
        QUdpSocket s;
        QVERIFY(s.bind(QHostAddress(QHostAddress::LocalHost), 0));
        s.writeDatagram("DSCR", QHostAddress::LocalHost, 2304);
        QTRY_VERIFY(s.hasPendingDatagrams());
        QCOMPARE(s.receiveDatagram().data(), panel->panelDescriptor());
        // Its own descriptor coming back is ignored, and so are short datagrams.
        for (const QByteArray& d : {panel->panelDescriptor(), QByteArray("VEX"), QByteArray("VEXA"), QByteArray("MODF")})
            sendDatagram(d);
        QVERIFY(!panel->findChild<DspParContainer*>());
        for (QTimer* t : panel->findChildren<QTimer*>())
            QVERIFY(!t->property("fname").isValid());
    }

    void incompatibleMixers_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("versionOffset");
        QTest::addColumn<QString>("program");
        QTest::addColumn<int>("model");
        QTest::addColumn<QString>("alert");
        const QString upgradeMixer = "Vexa is out of date. Upgrade it from a PC.";
        const QString upgradePanel = "Unsupported device. Corvid Lite is out of date.";
        QTest::newRow("compact without suffix") << "Vexa Compact" << 0 << "" << 82 << upgradePanel;
        QTest::newRow("grande with more text") << "Vexa Grande XL" << 0 << "" << 128 << upgradePanel;
        QTest::newRow("older program") << "Vexa Compact-D" << -1 << "" << 82 << upgradeMixer;
        QTest::newRow("newer program") << "Vexa Grande" << 1 << "" << 128 << upgradePanel;
        QTest::newRow("other program") << "Vexa Compact-ED" << 0 << "Other" << 82 << upgradePanel;
        QTest::newRow("unknown model") << "Mixer 9000" << 0 << "" << 0 << "";
    }
    void incompatibleMixers()
    {
        QFETCH(QString, type);
        QFETCH(int, versionOffset);
        QFETCH(QString, program);
        QFETCH(int, model);
        QFETCH(QString, alert);
        // Learn the map the panel loads for this type from a first descriptor.
        sendDatagram(mixerDescriptor(type, 0, "probe"));
        QTRY_VERIFY(panel->findChild<DspParContainer*>());
        QCOMPARE(panel->model(), model);
        qDeleteAll(panel->findChildren<AlertDialog*>());
        if (model == 0) {
            QVERIFY(panel->findChildren<AlertDialog*>().isEmpty());
            return;
        }
        // The first descriptor already used up the one alert; a fresh window for the real case.
        DspParContainer* probe = panel->findChild<DspParContainer*>();
        const qint32 version = qint32(probe->mapVersion()) + versionOffset;
        const QString name = program.isEmpty() ? probe->programName() : program;
        panel.reset();
        panel.reset(new MainWindow);
        for (int i = 0; i < 3; ++i)
            sendDatagram(mixerDescriptor(type, version, name));
        QTRY_COMPARE(panel->findChildren<AlertDialog*>().size(), 1);
        QCOMPARE(panel->findChild<AlertDialog*>()->text(), "<center>" + alert + "</center>");
        QVERIFY(!panel->machineSocket());
    }
};

QTEST_MAIN(TstLocalServer)
#include "tst_localserver.moc"
