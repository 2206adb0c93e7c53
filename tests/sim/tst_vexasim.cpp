// The simulated mixer driven through the panel's own link code over real sockets.

#include "dsp/dsplevel.h"
#include "dsp/dsppar.h"
#include "widgets/filtermath.h"
#include "link/connectiondata.h"
#include "link/remcmd.h"
#include "sim/simblockstore.h"
#include "sim/simcontrol.h"
#include "sim/simmachine.h"
#include "simclient.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QtTest>
#include <memory>

// Falls back to the current folder when CORVID_SRC is not set.
static QString mapFile(const char* name)
{
    return qEnvironmentVariable("CORVID_SRC", QStringLiteral(".")) + QStringLiteral("/res/") + QLatin1String(name);
}

// Each test calls start, which replaces the machine, the folder and the client, so tests share no
// state.
class TstVexaSim : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SimMachine> m_sim;
    std::unique_ptr<SimClient> m_a;

    // A fresh machine on a free port with an empty data folder, and one admitted client.
    void start(SimOptions o = SimOptions())
    {
        // Order matters: the client closes before its machine goes away, and the machine goes
        // before its folder is deleted.
        m_a.reset();
        m_sim.reset();
        m_dir.reset(new QTemporaryDir);
        o.port = 0;
        o.dataDir = m_dir->path();
        // Model "grande" uses dspgrande.pmd; every other model uses dsp1.pmd.
        o.mapFile = mapFile(o.model == QLatin1String("grande") ? "dspgrande.pmd" : "dsp1.pmd");
        m_sim.reset(new SimMachine(o));
        QString error;
        QVERIFY2(m_sim->start(&error), qPrintable(error));
        m_a.reset(new SimClient(m_sim->port()));
        // login with no argument must pass the default password; access shows that presets.ini can
        // replace it.
        QVERIFY(m_a->login());
    }

    QByteArray fileOnDisk(const QString& name) const
    {
        QFile f(m_dir->filePath(name));
        // "<missing>" rather than empty data, so a missing file cannot compare equal to a 0-byte
        // round trip.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QByteArray readBlock(SimClient& c, quint16 id)
    {
        QByteArray req, reply;
        // Request 262 carries the block id as a 16-bit value. Callers drop the reply's first two
        // bytes with mid(2) to reach the block data. An unknown id gives an empty reply.
        QDataStream(&req, QIODevice::WriteOnly) << qint16(id);
        c.call(262, req, &reply);
        return reply;
    }

    // Sends one block write and gives the machine time to update its meters.
    void send(quint16 block, const QByteArray& data)
    {
        // Does not wait for a reply; the 60 ms wait lets the levels follow the write before the
        // next read.
        m_a->rpc.sendCommandAsync(&m_a->socket, 263, SimBlockStore::envelope(block, data));
        QTest::qWait(60);
    }
    static QByteArray crosspoint(int index, bool on)
    {
        QByteArray out;
        QDataStream s(&out, QIODevice::WriteOnly);
        Payload::prepare(s) << qint32(index) << 0.0 << on;
        return out;
    }
    static QByteArray gainData(int step)
    {
        QByteArray out;
        QDataStream s(&out, QIODevice::WriteOnly);
        Payload::prepare(s) << qint32(step) << false;
        return out;
    }
    static QByteArray volumeData(double db, bool mute)
    {
        QByteArray d;
        QDataStream s(&d, QIODevice::WriteOnly);
        Payload::prepare(s) << db << qint8(mute ? 1 : 0) << false << db;
        return d;
    }

private slots:
    void access()
    {
        start();
        SimClient b(m_sim->port());
        QVERIFY(!b.login(QStringLiteral("000000")));
        // Not admitted: nothing but the password is answered.
        QByteArray reply;
        // Sent before admission: the request stays pending, and after 300 ms it is still
        // unanswered.
        const int seq = b.rpc.sendCommandAsync(&b.socket, 258, QByteArray());
        QVERIFY(seq >= 0);
        QTest::qWait(300);
        QCOMPARE(b.rpc.pendingCount(), 1);
        QVERIFY(b.login());
        // After the login the same request is answered.
        QVERIFY(b.call(258, QByteArray(), &reply));

        // The machine's own password in presets.ini replaces the default; empty means none.
        RemCmd::writeFile(&m_a->socket, &m_a->rpc, QStringLiteral("presets.ini"), "accessPwd=4711\n");
        // QTRY because the machine takes up the new presets.ini asynchronously.
        QTRY_COMPARE(m_sim->accessPassword(), QStringLiteral("4711"));
        QVERIFY(!SimClient(m_sim->port()).login());
        QVERIFY(SimClient(m_sim->port()).login(QStringLiteral("4711")));
        RemCmd::writeFile(&m_a->socket, &m_a->rpc, QStringLiteral("presets.ini"), "accessPwd=\n");
        // An empty accessPwd gives a null password, and then any password is accepted.
        QTRY_VERIFY(m_sim->accessPassword().isNull());
        QVERIFY(SimClient(m_sim->port()).login(QStringLiteral("anything")));

        SimControl control(m_sim.get());
        // After this line even the login the null password accepted is refused.
        QCOMPARE(control.execute(QStringLiteral("password refuse")), QStringLiteral("ok"));
        QVERIFY(!SimClient(m_sim->port()).login());
    }

    void fileRoundTrip_data()
    {
        QTest::addColumn<int>("size");
        for (int size : {0, 1, 512, 1025, 70000})
            QTest::addRow("%d bytes", size) << size;
    }
    void fileRoundTrip()
    {
        QFETCH(int, size);
        start();
        QByteArray data(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i)
            data[i] = char(i * 7 + i / 256);
        const QString name = QStringLiteral("song%1.dat").arg(size);
        QVERIFY(RemCmd::writeFile(&m_a->socket, &m_a->rpc, name, data));
        QCOMPARE(RemCmd::readFile(&m_a->socket, &m_a->rpc, name), data);
        QCOMPARE(fileOnDisk(name), data);
        // A 0-byte file counts as not existing, even though it was written and reads back empty.
        QCOMPARE(RemCmd::fileExists(&m_a->socket, &m_a->rpc, name), size > 0);
    }

    void confinement_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent") << "../outside.txt";
        QTest::newRow("nested parent") << "a/../../outside.txt";
        QTest::newRow("absolute") << "/tmp/outside.txt";
        QTest::newRow("empty") << "";
    }
    void confinement()
    {
        QFETCH(QString, name);
        start();
        QDir outside(m_dir->path());
        outside.cdUp();
        // Removing the file first means its absence afterwards proves nothing was written outside
        // the folder.
        QFile::remove(outside.filePath(QStringLiteral("outside.txt")));
        QByteArray reply;
        QByteArray req;
        QDataStream s(&req, QIODevice::WriteOnly);
        // Request 3 is built by hand: the name, a flag, a 64-bit zero and one byte of data.
        Payload::prepare(s) << name << false << qint64(0) << QByteArray("x");
        QVERIFY(m_a->call(3, req, &reply));
        // An empty reply is the refusal.
        QVERIFY(reply.isEmpty());
        QVERIFY(!QFile::exists(outside.filePath(QStringLiteral("outside.txt"))));
        QVERIFY(RemCmd::readFile(&m_a->socket, &m_a->rpc, name).isEmpty());
        // A script argument is held to the same folder.
        QCOMPARE(RemCmd::runCommand(&m_a->socket, &m_a->rpc, QStringLiteral("backup.sh ") + name),
                 name.isEmpty() ? 2 : 1);
    }

    void discoveryAndFileNotice()
    {
        SimOptions o;
        o.model = QStringLiteral("compact-ed");
        o.serial = QStringLiteral("X42");
        start(o);
        QUdpSocket udp;
        QVERIFY(udp.bind(QHostAddress(QHostAddress::LocalHost), 0));
        udp.writeDatagram("DSCR", QHostAddress::LocalHost, m_sim->port());
        QTRY_VERIFY(udp.hasPendingDatagrams());
        ConnectionData cd;
        QVERIFY(ConnectionData::fromDatagram(udp.receiveDatagram().data(), &cd));
        QCOMPARE(cd.type, QStringLiteral("Vexa Compact-ED"));
        QCOMPARE(cd.name, QStringLiteral("Vexa"));
        QCOMPARE(cd.dspName, QStringLiteral("Vexa-Compact"));
        QCOMPARE(cd.dspVersion, 0x010400);
        QCOMPARE(cd.serial, QStringLiteral("X42"));
        // extra is compared as 16-bit unsigned against 515.
        QCOMPARE(quint16(cd.extra), quint16(515));

        // A burst of writes to one file gives one notice to the peer that discovered us.
        for (int i = 0; i < 3; ++i)
            RemCmd::writeFile(&m_a->socket, &m_a->rpc, QStringLiteral("List1.txt"), "abc");
        QTRY_VERIFY(udp.hasPendingDatagrams());
        // 14 bytes: "MODF" (4), "List1.txt" (9) and a final zero byte (1).
        QCOMPARE(udp.receiveDatagram().data(), QByteArray("MODFList1.txt", 14));
        // The 400 ms wait shows that no second notice follows the burst.
        QTest::qWait(400);
        QVERIFY(!udp.hasPendingDatagrams());
    }

    void descriptorOverrides()
    {
        SimOptions o;
        QString error;
        bool help = false;
        // The --dsp-version value is given in hexadecimal; --name replaces the default name, which
        // discoveryAndFileNotice shows is "Vexa".
        QVERIFY(o.parse({"--model", "grande", "--dsp-version", "0x010300", "--extra", "513", "--name", "Hall"}, &error, &help));
        start(o);
        ConnectionData cd;
        // Reads the descriptor directly from the machine, with no datagram.
        QVERIFY(ConnectionData::fromDatagram(m_sim->descriptor(), &cd));
        QCOMPARE(cd.type, QStringLiteral("Vexa Grande"));
        QCOMPARE(cd.name, QStringLiteral("Hall"));
        QCOMPARE(cd.dspVersion, 0x010300);
        QCOMPARE(cd.extra, qint16(513));
    }

    void blocksAndNotifications()
    {
        start();
        DspParContainer map;
        QVERIFY(map.loadMap(mapFile("dsp1.pmd")));
        // The test loads its own copy of the map to get the block ids and the data layouts the
        // machine uses.
        auto* vol = qobject_cast<DspParVolume*>(findParPath(&map, QStringLiteral("In/Mic1/Vol")));
        DspPar* peq = findParPath(&map, QStringLiteral("Bus/Bus1/Peq"));
        QVERIFY(vol && peq);

        // A read answers the envelope with the block's full data, as the model defines it.
        QByteArray reply = readBlock(*m_a, vol->id());
        // A fresh machine holds each block's default data as the map defines it.
        QCOMPARE(reply.mid(2), vol->data());
        QCOMPARE(readBlock(*m_a, peq->id()).mid(2), peq->data());
        QVERIFY(readBlock(*m_a, 12345).isEmpty());

        SimClient b(m_sim->port());
        QVERIFY(b.login());
        const QByteArray write = SimBlockStore::envelope(vol->id(), volumeData(-12.5, true));
        m_a->rpc.sendCommandAsync(&m_a->socket, 263, write);
        // The other client's notice 264 carries exactly the write envelope.
        QTRY_COMPARE(b.notesOf(264).size(), 1);
        QCOMPARE(b.notesOf(264).first(), write);
        QCOMPARE(readBlock(*m_a, vol->id()).mid(2), volumeData(-12.5, true));
        QVERIFY(m_a->notesOf(264).isEmpty());  // the writer hears no echo

        // One band of an equaliser is written alone and lands in the full data.
        QByteArray band;
        QDataStream s(&band, QIODevice::WriteOnly);
        Payload::prepare(s) << qint32(2) << 6.0 << 10.0 << 1234.0 << qint32(7);
        m_a->rpc.sendCommandAsync(&m_a->socket, 263, SimBlockStore::envelope(peq->id(), band));
        QTRY_COMPARE(b.notesOf(264).size(), 2);
        // Applying the same band to the local copy gives the expected full data after the merge.
        peq->applyData(band);
        QCOMPARE(readBlock(b, peq->id()).mid(2), peq->data());

        // The state survives a restart.
        m_a.reset();
        SimOptions o = m_sim->options();
        m_sim.reset();
        m_sim.reset(new SimMachine(o));
        QString error;
        QVERIFY(m_sim->start(&error));
        SimClient c(m_sim->port());
        QVERIFY(c.login());
        QCOMPARE(readBlock(c, vol->id()).mid(2), volumeData(-12.5, true));
        QCOMPARE(readBlock(c, peq->id()).mid(2), peq->data());
    }

    void machineChangesBlock()
    {
        start();
        SimControl control(m_sim.get());
        const QByteArray data = volumeData(3.0, false);
        // The block control line takes the block id and the data as hex, and the connected client
        // gets a 264 notice for it.
        QCOMPARE(control.execute(QStringLiteral("block 10102 ") + QString::fromLatin1(data.toHex())), QStringLiteral("ok"));
        QTRY_COMPARE(m_a->notesOf(264).size(), 1);
        QCOMPARE(m_a->notesOf(264).first(), SimBlockStore::envelope(10102, data));
        // get answers "ok " followed by the block data in hex.
        QCOMPARE(control.execute(QStringLiteral("get 10102")), QStringLiteral("ok ") + QString::fromLatin1(data.toHex()));
        // 999 is no block of the map, so the line is refused.
        QVERIFY(control.execute(QStringLiteral("block 999 00")).startsWith(QLatin1String("error")));
    }

    void presets()
    {
        start();
        const QByteArray loud = SimBlockStore::envelope(10102, volumeData(-3.0, false));
        const QByteArray quiet = SimBlockStore::envelope(10102, volumeData(-40.0, true));
        // Sent ahead of the store on the same connection, so the stored preset holds the loud
        // state.
        m_a->rpc.sendCommandAsync(&m_a->socket, 263, loud);
        QVERIFY(RemCmd::storePreset(&m_a->socket, &m_a->rpc, QStringLiteral("Preset1x2.vexa")));
        QVERIFY(QFile::exists(m_dir->filePath(QStringLiteral("Preset1x2.vexa"))));
        // presets.ini is not accepted as a preset name.
        QVERIFY(!RemCmd::storePreset(&m_a->socket, &m_a->rpc, QStringLiteral("presets.ini")));
        m_a->rpc.sendCommandAsync(&m_a->socket, 263, quiet);
        // The companion holds the quick-control values a plain recall does not bring back.
        QVERIFY(RemCmd::storePreset(&m_a->socket, &m_a->rpc, QStringLiteral("Preset1x2.d.vexa")));

        SimClient b(m_sim->port());
        QVERIFY(b.login());
        // Recall with 0 restores the loud state. Each client, the caller included, gets one 259
        // notice with the name and one 264 notice with the loud envelope.
        QVERIFY(RemCmd::recallPreset(&m_a->socket, &m_a->rpc, QStringLiteral("Preset1x2.vexa"), 0));
        for (SimClient* c : {m_a.get(), &b}) {
            QTRY_COMPARE(c->notesOf(259).size(), 1);
            QCOMPARE(c->notesOf(259).first(), SimClient::str(QStringLiteral("Preset1x2.vexa")));
            QCOMPARE(c->notesOf(264), QList<QByteArray>{loud});
        }
        QCOMPARE(RemCmd::currentPreset(&m_a->socket, &m_a->rpc), QStringLiteral("Preset1x2.vexa"));
        // Recall with 1 also applies the companion file, so b's second 264 notice carries the
        // quiet envelope.
        QVERIFY(RemCmd::recallPreset(&m_a->socket, &m_a->rpc, QStringLiteral("Preset1x2.vexa"), 1));
        QTRY_COMPARE(b.notesOf(264).size(), 2);
        QCOMPARE(b.notesOf(264).last(), quiet);

        // A preset that was never stored fails and leaves the current preset name as it was.
        QVERIFY(!RemCmd::recallPreset(&m_a->socket, &m_a->rpc, QStringLiteral("List7.vexa"), 1));
        QCOMPARE(RemCmd::currentPreset(&m_a->socket, &m_a->rpc), QStringLiteral("Preset1x2.vexa"));

        // The machine's own recall (a wall button) reaches every panel like a panel's.
        SimControl control(m_sim.get());
        QCOMPARE(control.execute(QStringLiteral("store List2.vexa")), QStringLiteral("ok"));
        QCOMPARE(control.execute(QStringLiteral("recall List2.vexa")), QStringLiteral("ok"));
        // b's third 259 notice follows the two panel recalls.
        QTRY_COMPARE(b.notesOf(259).size(), 3);
        QCOMPARE(b.notesOf(259).last(), SimClient::str(QStringLiteral("List2.vexa")));
        QVERIFY(control.execute(QStringLiteral("recall List5.vexa")).startsWith(QLatin1String("error")));
        // Names that leave the data folder are refused.
        QVERIFY(control.execute(QStringLiteral("store ../outside.vexa")).startsWith(QLatin1String("error")));
        QVERIFY(!RemCmd::storePreset(&m_a->socket, &m_a->rpc, QStringLiteral("../outside.vexa")));
        QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("../outside.vexa"))));
        // A refused request is answered empty: not done.
        QCOMPARE(control.execute(QStringLiteral("refuse 257 on")), QStringLiteral("ok"));
        QVERIFY(!RemCmd::storePreset(&m_a->socket, &m_a->rpc, QStringLiteral("List3.vexa")));
        QCOMPARE(control.execute(QStringLiteral("refuse 257 off")), QStringLiteral("ok"));
        QVERIFY(RemCmd::storePreset(&m_a->socket, &m_a->rpc, QStringLiteral("List3.vexa")));
    }

    void statusAndBattery_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("external");
        QTest::newRow("pinned") << "57" << 57 << true;
        QTest::newRow("full") << "100" << 100 << true;
        // Level -1 comes with external power off; level -2 stands for unsupported.
        QTest::newRow("on battery") << "battery" << -1 << false;
        QTest::newRow("unsupported") << "unsupported" << -2 << true;
    }
    void statusAndBattery()
    {
        QFETCH(QString, mode);
        QFETCH(int, level);
        QFETCH(bool, external);
        start();
        SimControl control(m_sim.get());
        QCOMPARE(control.execute(QStringLiteral("battery ") + mode), QStringLiteral("ok"));
        QByteArray reply;
        QVERIFY(m_a->call(12, QByteArray(), &reply));
        // 25 bytes: a 32-bit level, an 8-bit external flag and five 32-bit values.
        QCOMPARE(reply.size(), 4 + 1 + 5 * 4);
        QDataStream in(reply);
        Payload::prepare(in);
        qint32 lvl, vbat, vsys, vbus, ibat, delta;
        qint8 ext;
        in >> lvl >> ext >> vbat >> vsys >> vbus >> ibat >> delta;
        QCOMPARE(lvl, level);
        QCOMPARE(ext != 0, external);
        // Every mode but unsupported (-2) reports a battery voltage between 3000 and 4400.
        if (level > -2)
            QVERIFY(vbat > 3000 && vbat < 4400);
        // On battery the current is negative and the bus reads 0.
        if (level == -1)
            QVERIFY(ibat < 0 && vbus == 0);

        QCOMPARE(control.execute(QStringLiteral("status 77")), QStringLiteral("ok"));
        QCOMPARE(RemCmd::statusPoll(&m_a->socket, &m_a->rpc), 77);
        int used = -1, total = -1;
        QVERIFY(RemCmd::storageInfo(&m_a->socket, &m_a->rpc, &used, &total));
        QVERIFY(used >= 1);
        // total is fixed at 7450; used is at least 1, since presets.ini is already there.
        QCOMPARE(total, 7450);
        // With nothing set, slideshowTime reads 0.
        QCOMPARE(RemCmd::slideshowTime(&m_a->socket, &m_a->rpc), 0);
    }

    void settings()
    {
        start();
        // An absent key gives a QVariant holding an empty string, not an invalid QVariant.
        QCOMPARE(RemCmd::getSetting(&m_a->socket, &m_a->rpc, QStringLiteral("absent")), QVariant(QString()));
        RemCmd::setSetting(&m_a->socket, &m_a->rpc, QStringLiteral("slideshowTime"), 15);
        QCOMPARE(RemCmd::getSetting(&m_a->socket, &m_a->rpc, QStringLiteral("slideshowTime")).toInt(), 15);
        QCOMPARE(RemCmd::slideshowTime(&m_a->socket, &m_a->rpc), 15);
        RemCmd::setSettingB(&m_a->socket, &m_a->rpc, QStringLiteral("k"), QStringLiteral("v"));
        QCOMPARE(RemCmd::getSettingB(&m_a->socket, &m_a->rpc, QStringLiteral("k")), QVariant(QStringLiteral("v")));
        // Settings written with setSettingB are kept apart: getSetting does not see k.
        QCOMPARE(RemCmd::getSetting(&m_a->socket, &m_a->rpc, QStringLiteral("k")), QVariant(QString()));
    }

    void backupAndRestore()
    {
        start();
        auto* dev = &m_a->socket;
        // A command that is not a known script exits 127; backup.sh without an archive name exits
        // 2.
        QCOMPARE(RemCmd::runCommand(dev, &m_a->rpc, QStringLiteral("rm -rf x")), 127);
        QCOMPARE(RemCmd::runCommand(dev, &m_a->rpc, QStringLiteral("backup.sh")), 2);
        // This snapshot is what the restore must bring back.
        const QByteArray presets = fileOnDisk(QStringLiteral("presets.ini"));
        QVERIFY(RemCmd::storePreset(dev, &m_a->rpc, QStringLiteral("List1.vexa")));
        QCOMPARE(RemCmd::runCommand(dev, &m_a->rpc, QStringLiteral("backup.sh backup.vxbkp")), 0);
        const QByteArray archive = RemCmd::readFile(dev, &m_a->rpc, QStringLiteral("backup.vxbkp"));
        QVERIFY(!archive.isEmpty());

        RemCmd::writeFile(dev, &m_a->rpc, QStringLiteral("presets.ini"), "LeftCnt=1\n");
        RemCmd::writeFile(dev, &m_a->rpc, QStringLiteral("extra.txt"), "later");
        QVERIFY(RemCmd::storePreset(dev, &m_a->rpc, QStringLiteral("List2.vexa")));
        RemCmd::writeFile(dev, &m_a->rpc, QStringLiteral("restore.vxbkp"), archive);
        // The restore returns presets.ini, brings back List1.vexa and removes files that are not
        // in the archive, extra.txt and List2.vexa.
        QCOMPARE(RemCmd::runCommand(dev, &m_a->rpc, QStringLiteral("restore.sh restore.vxbkp")), 0);
        QCOMPARE(fileOnDisk(QStringLiteral("presets.ini")), presets);
        QVERIFY(QFile::exists(m_dir->filePath(QStringLiteral("List1.vexa"))));
        QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("extra.txt"))));
        QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("List2.vexa"))));

        // A damaged archive changes nothing.
        RemCmd::writeFile(dev, &m_a->rpc, QStringLiteral("bad.vxbkp"), archive.left(archive.size() / 2));
        // The half archive is refused with exit code 1, and presets.ini keeps the restored
        // content.
        QCOMPARE(RemCmd::runCommand(dev, &m_a->rpc, QStringLiteral("restore.sh bad.vxbkp")), 1);
        QCOMPARE(fileOnDisk(QStringLiteral("presets.ini")), presets);
    }

    void faults()
    {
        SimOptions o;
        // Delays request 321 by 400 ms; the check allows 380 to leave room for timer rounding.
        o.delayMs.insert(321, 400);
        start(o);
        QElapsedTimer t;
        t.start();
        // With no status set, the poll returns 0.
        QCOMPARE(RemCmd::statusPoll(&m_a->socket, &m_a->rpc), 0);
        QVERIFY(t.elapsed() >= 380);

        // Stray bytes before every frame: the reader resynchronises and still gets the replies.
        SimControl control(m_sim.get());
        control.execute(QStringLiteral("garbage 13"));
        // Before any recall the current preset is an empty string.
        QCOMPARE(RemCmd::currentPreset(&m_a->socket, &m_a->rpc), QString(""));
        QVERIFY(RemCmd::fileExists(&m_a->socket, &m_a->rpc, QStringLiteral("presets.ini")));
        // garbage 0 switches the stray bytes off again.
        control.execute(QStringLiteral("garbage 0"));

        // A request the panel does not know: the panel answers with an error reply.
        QStringList log;
        QObject scope;
        // scope is destroyed before log at the end of the test, so the lambda is disconnected
        // before the list it fills goes away.
        connect(m_sim.get(), &SimMachine::logLine, &scope, [&log](const QString& l) { log.append(l); });
        // sent=1 because only m_a is connected at this point.
        QCOMPARE(control.execute(QStringLiteral("unknown 4000")), QStringLiteral("ok sent=1"));
        QTRY_VERIFY(!log.filter(QStringLiteral("error-reply")).isEmpty());

        // Dropped requests are never answered.
        control.execute(QStringLiteral("drop 258 on"));
        m_a->rpc.sendCommandAsync(&m_a->socket, 258, QByteArray());
        QTest::qWait(300);
        QCOMPARE(m_a->rpc.pendingCount(), 1);
        control.execute(QStringLiteral("drop 258 off"));

        // The connection closes after the given number of answered requests.
        control.execute(QStringLiteral("close-after 2"));
        SimClient b(m_sim->port());
        QVERIFY(b.login());
        QVERIFY(RemCmd::fileExists(&b.socket, &b.rpc, QStringLiteral("presets.ini")));
        QTRY_COMPARE(b.socket.state(), QAbstractSocket::UnconnectedState);
        QVERIFY(!RemCmd::fileExists(&b.socket, &b.rpc, QStringLiteral("presets.ini")));
        // A control line that is not known gets an answer starting with "error".
        QVERIFY(control.execute(QStringLiteral("nonsense")).startsWith(QLatin1String("error")));
    }

    void movingMeters()
    {
        start();
        SimControl control(m_sim.get());
        DspParContainer map;
        QVERIFY(map.loadMap(mapFile("dsp1.pmd")));
        // findParPath is used without a null check, so every path here must exist in dsp1.pmd.
        auto id = [&map](const char* path) { return findParPath(&map, QLatin1String(path))->id(); };
        // Reads the first double of the block data, after the two bytes that mid(2) drops.
        auto value = [this](quint16 block) {
            QDataStream in(readBlock(*m_a, block).mid(2));
            Payload::prepare(in);
            double v = 0;
            in >> v;
            return v;
        };
        // Microphone 0 talks; routed to bus 0, whose level follows and is silenced by mute.
        QCOMPARE(control.execute(QStringLiteral("talk 0 on")), QStringLiteral("ok"));
        // Microphones 1 to 7 are switched off, so only microphone 0 gives signal.
        for (int m = 1; m < 8; ++m)
            control.execute(QStringLiteral("talk %1 off").arg(m));
        send(id("In/Mic0/BusMatrix"), crosspoint(0, true));
        QVERIFY(value(id("In/Mic0/Level")) > -45);
        QVERIFY(value(id("In/Mic1/Level")) < -60);
        QCOMPARE(value(id("In/Mic0/SenseStatus")), 1.0);
        QCOMPARE(value(id("In/Mic1/SenseStatus")), -1.0);
        QCOMPARE(value(id("In/Mic0/AmixStatus")), 1.0);
        QVERIFY(value(id("Bus/Bus0/Level")) > -45);
        send(id("In/Mic0/Vol"), volumeData(0, true));
        // Muting microphone 0 takes bus 0 below -100, so the bus level comes only from routed
        // microphones.
        QVERIFY(value(id("Bus/Bus0/Level")) < -100);

        // Auto-sense follows the threshold: a silent microphone's noise is sensed below it.
        QByteArray threshold = volumeData(-90.0, false);
        send(id("In/Mic1/SenseThreshold"), threshold);
        // Microphone 1 reads below -60, is sensed with a threshold of -90 and is not sensed with
        // -70, so its noise lies between -90 and -70.
        QCOMPARE(value(id("In/Mic1/SenseStatus")), 1.0);
        send(id("In/Mic1/SenseThreshold"), volumeData(-70.0, false));
        QCOMPARE(value(id("In/Mic1/SenseStatus")), -1.0);

        // Feedback needs a microphone in the loop: a bus alone never rings.
        send(id("Bus/Bus1/Vol"), volumeData(15, false));
        QCOMPARE(value(id("Bus/Bus1/Freq")), 0.0);
        // Microphone 2 is routed to bus 1 (crosspoint index 1) and its gain is set to step 8.
        send(id("In/Mic2/BusMatrix"), crosspoint(1, true));
        send(id("In/Mic2/Gain"), gainData(8));
        // Turned up until the loop (the microphone's gain and the bus fader) rings: the bus
        // and the microphone read high.
        double bus = -30;
        send(id("Bus/Bus1/Vol"), volumeData(bus, false));
        QCOMPARE(value(id("Bus/Bus1/Freq")), 0.0);
        // Starts at -30 and raises the fader 1 at a time, up to 0, until Freq is no longer 0. Each
        // send waits 60 ms so the levels can follow.
        while (value(id("Bus/Bus1/Freq")) == 0.0 && bus < 0)
            send(id("Bus/Bus1/Vol"), volumeData(++bus, false));
        QVERIFY(value(id("Bus/Bus1/Level")) > -30);
        QVERIFY(value(id("In/Mic2/Level")) > -30);
        const double f = value(id("Bus/Bus1/Freq"));
        // Freq is a fraction between 0 and 1, which the notch below scales by 24000.
        QVERIFY(f > 0 && f < 1);

        // A notch on the ringing frequency stops it at that level.
        QByteArray notch;
        QDataStream ns(&notch, QIODevice::WriteOnly);
        // Band 0 is set as a notch at f times 24000.
        Payload::prepare(ns) << qint32(0) << 0.0 << 10.0 << f * 24000.0 << qint32(PeqNotch);
        send(id("Bus/Bus1/Peq"), notch);
        QCOMPARE(value(id("Bus/Bus1/Freq")), 0.0);
        // With the notch the ringing stops at the same fader setting, and the bus level falls back
        // below -30.
        QVERIFY(value(id("Bus/Bus1/Level")) < -30);
    }
};

QTEST_MAIN(TstVexaSim)
#include "tst_vexasim.moc"
