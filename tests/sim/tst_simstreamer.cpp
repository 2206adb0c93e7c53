// The simulated Orvo driven through the panel's link code over real sockets: its values and
// notifications, its stills, its place beside the mixer, and its preview datagrams.

#include "link/connectiondata.h"
#include "link/remcmd.h"
#include "link/sboxprotocol.h"
#include "sim/simcontrol.h"
#include "sim/simmachine.h"
#include "simclient.h"

#include <QNetworkDatagram>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>
#include <memory>

// Each test calls start, which replaces any earlier machine and folder, so tests share no state.
class TstSimStreamer : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SimMachine> m_sim;

    void start(bool mixer)
    {
        // The old machine goes first, so it no longer uses the old folder when that folder is
        // deleted on the next line.
        m_sim.reset();
        m_dir.reset(new QTemporaryDir);
        SimOptions o;
        // Port 0 takes a free port; the tests read it back with m_sim->port().
        o.port = 0;
        o.dataDir = m_dir->path();
        o.mapFile = qEnvironmentVariable("CORVID_SRC") + QStringLiteral("/res/dsp1.pmd");
        o.mixer = mixer;
        o.streamer = true;
        // The preview test checks decoded frames against exactly this size.
        o.previewSize = QSize(320, 180);
        m_sim.reset(new SimMachine(o));
        QString error;
        QVERIFY2(m_sim->start(&error), qPrintable(error));
    }

    // A 513 read; the reply parsed.
    static Sbox::Value read(SimClient& c, qint32 kind)
    {
        QByteArray reply;
        Sbox::Value v;
        // A failed call or a reply that does not parse gives kind -1, which tells a failed read
        // apart from a real value.
        if (!c.call(CmdCode::StreamerRead, Payload::make(kind), &reply) || !Sbox::parseValue(reply, &v))
            v.kind = -1;
        return v;
    }
    static void write(SimClient& c, qint32 kind, qint32 value)
    {
        QByteArray reply;
        // Only a reply is required here; the effect is checked through later reads or
        // notifications.
        QVERIFY(c.call(CmdCode::StreamerWrite, Payload::make(kind, value), &reply));
    }
    // Kind and value of every 515 the client received.
    static QList<QPair<qint32, qint32>> changes(SimClient& c)
    {
        QList<QPair<qint32, qint32>> out;
        // Keeps the order of arrival. FullStatus notices are left out, so only single-value
        // changes count.
        for (const QByteArray& p : c.notesOf(CmdCode::StreamerStateN)) {
            Sbox::Value v;
            if (Sbox::parseValue(p, &v) && v.kind != Sbox::FullStatus)
                out.append(qMakePair(v.kind, v.value));
        }
        return out;
    }

private slots:
    void servesTheBoxAlone()
    {
        start(false);
        QUdpSocket udp;
        QVERIFY(udp.bind(QHostAddress(QHostAddress::LocalHost), 0));
        // One "DSCR" datagram sent to the machine's port asks for its descriptors.
        udp.writeDatagram("DSCR", QHostAddress::LocalHost, m_sim->port());
        QTRY_VERIFY(udp.hasPendingDatagrams());
        ConnectionData cd;
        QVERIFY(ConnectionData::fromDatagram(udp.receiveDatagram().data(), &cd));
        QCOMPARE(cd.kind, qint32(ConnectionData::Streamer));
        QVERIFY(cd.isCompatible(0, nullptr, 0, QString()));
        // The 100 ms wait gives any second descriptor time to arrive before the check that none
        // came.
        QTest::qWait(100);
        QVERIFY(!udp.hasPendingDatagrams());  // no mixer here

        SimClient c(m_sim->port());
        QCOMPARE(read(c, Sbox::CameraCount).value, 4);
        QCOMPARE(read(c, Sbox::Streaming).value, 0);
        QCOMPARE(read(c, Sbox::AutoSelect).value, 1);
        QCOMPARE(read(c, Sbox::ActiveCamera).value, 0);
        const Sbox::Value status = read(c, Sbox::FullStatus);
        // The value of a full status read equals the camera count, 4 here.
        QCOMPARE(status.value, 4);
        QCOMPARE(status.status.cameras.size(), 4);
        QCOMPARE(status.status.outWidth, 1920);
        QCOMPARE(status.status.cameras.at(2).width, 1280);
        QCOMPARE(Sbox::stateOf(status.status.cameras.at(3).flags), Sbox::State::Connecting);

        QByteArray reply;
        // The camera names read takes a second argument, 0, and its reply holds kind, value and a
        // byte array of name=value text.
        QVERIFY(c.call(CmdCode::StreamerRead, Payload::make(qint32(Sbox::CameraNames), qint32(0)), &reply));
        Payload::Reader in(reply);
        qint32 kind = 0, value = 0;
        QByteArray names;
        in >> kind >> value >> names;
        QVERIFY(in.ok());
        QVERIFY(names.contains("cam0name=Altar"));

        // A still: 135 rows of 240 pixels, not a blank picture.
        const QImage still = RemCmd::readImage(&c.socket, &c.rpc, QStringLiteral("::cam1"));
        QVERIFY(still.pixel(10, 10) != qRgb(0, 0, 0));
        // With four cameras the stills are ::cam0 to ::cam3, so ::cam4 reads as empty.
        QVERIFY(RemCmd::readFile(&c.socket, &c.rpc, QStringLiteral("::cam4")).isEmpty());
    }

    void changesReachEveryStreamerConnection()
    {
        start(false);
        SimClient a(m_sim->port()), b(m_sim->port());
        QCOMPARE(read(b, Sbox::CameraCount).value, 4);  // b talks to the box too

        write(a, Sbox::Streaming, 1);
        QVERIFY(m_sim->isStreaming());
        write(a, Sbox::AutoSelect, 0);
        write(a, Sbox::ActiveCamera, 2);
        write(a, Sbox::ActiveCamera, 9);  // no such camera
        write(a, Sbox::AutoSelect, 0);    // no change, no notice
        SimControl control(m_sim.get());
        QCOMPARE(control.execute(QStringLiteral("streaming off")), QStringLiteral("ok"));
        // Five writes and one control line give four notices: camera 9 and the repeated AutoSelect
        // 0 give none, while the control line's stop counts like a panel's write.
        const QList<QPair<qint32, qint32>> expected = {
            {Sbox::Streaming, 1}, {Sbox::AutoSelect, 0}, {Sbox::ActiveCamera, 2}, {Sbox::Streaming, 0}};
        // QTRY waits because notifications arrive asynchronously; a, the writer, gets the same
        // list as b.
        QTRY_COMPARE(changes(b), expected);
        QTRY_COMPARE(changes(a), expected);
        QVERIFY(!m_sim->isStreaming());

        // Started, the output connects first and runs a moment later.
        write(a, Sbox::Streaming, 1);
        QCOMPARE(int(read(a, Sbox::FullStatus).status.outFlags), 1);
        QTRY_COMPARE_WITH_TIMEOUT(int(read(a, Sbox::FullStatus).status.outFlags), 3, 4000);
    }

    void besideTheMixer()
    {
        start(true);
        QUdpSocket udp;
        QVERIFY(udp.bind(QHostAddress(QHostAddress::LocalHost), 0));
        // With mixer set, one request is answered by two descriptors. The 100 ms wait lets the
        // second arrive before all are read.
        udp.writeDatagram("DSCR", QHostAddress::LocalHost, m_sim->port());
        QSet<qint32> kinds;
        QTRY_VERIFY(udp.hasPendingDatagrams());
        QTest::qWait(100);
        while (udp.hasPendingDatagrams()) {
            ConnectionData cd;
            QVERIFY(ConnectionData::fromDatagram(udp.receiveDatagram().data(), &cd));
            kinds.insert(cd.kind);
        }
        QCOMPARE(kinds, (QSet<qint32>{ConnectionData::Mixer, ConnectionData::Streamer}));

        // The panel's two connections to one host: the mixer's after the password, the
        // streamer's without one; each reads its own machine's files.
        SimClient mixer(m_sim->port()), box(m_sim->port());
        // Only the mixer connection logs in; box never does, yet its streamer reads are answered.
        QVERIFY(mixer.login());
        QVERIFY(!RemCmd::readFile(&mixer.socket, &mixer.rpc, QStringLiteral("presets.ini")).isEmpty());
        // presets.ini exists on the mixer side, but box's connection cannot read it, so files
        // belong to each machine.
        QVERIFY(RemCmd::readFile(&box.socket, &box.rpc, QStringLiteral("presets.ini")).isEmpty());
        // 240 by 135 pixels at 4 bytes each is 129600 bytes.
        QCOMPARE(RemCmd::readFile(&box.socket, &box.rpc, QStringLiteral("::cam0")).size(), 240 * 135 * 4);
        QCOMPARE(read(box, Sbox::CameraCount).value, 4);
        // Streaming started on the box is what the recorder of the mixer sees.
        write(box, Sbox::Streaming, 1);
        QVERIFY(m_sim->isStreaming());
        // Checked at once, without waiting: the mixer connection is not sent the streamer's state
        // notice.
        QVERIFY(mixer.notesOf(CmdCode::StreamerStateN).isEmpty());
    }

    void preview_data()
    {
        QTest::addColumn<QString>("fault");
        // duplicate still assembles and decodes; drop, reorder and oversize prevent any whole
        // frame; corrupt assembles but does not decode; stop sends nothing at all.
        QTest::addColumn<bool>("assembled");  // frames come together
        QTest::addColumn<bool>("decoded");    // and are pictures
        QTest::newRow("none") << "none" << true << true;
        QTest::newRow("duplicate") << "duplicate" << true << true;
        QTest::newRow("drop") << "drop" << false << false;
        QTest::newRow("reorder") << "reorder" << false << false;
        QTest::newRow("oversize") << "oversize" << false << false;
        QTest::newRow("corrupt") << "corrupt" << true << false;
        QTest::newRow("stop") << "stop" << false << false;
    }
    void preview()
    {
        QFETCH(QString, fault);
        QFETCH(bool, assembled);
        QFETCH(bool, decoded);
        start(false);
        QUdpSocket panel;
        // Binds the fixed preview port on localhost, which is where the machine sends its preview
        // datagrams.
        QVERIFY(panel.bind(QHostAddress::LocalHost, SboxPreview::Port));
        SimControl control(m_sim.get());
        QCOMPARE(control.execute(QStringLiteral("preview ") + fault), QStringLiteral("ok"));
        SimClient c(m_sim->port());
        QCOMPARE(read(c, Sbox::CameraCount).value, 4);  // from now on c's host gets the preview

        PreviewAssembler assembler;
        int datagrams = 0, frames = 0, pictures = 0;
        QElapsedTimer t;
        t.start();
        // Collects for 400 ms and drains the socket every 10 ms.
        while (t.elapsed() < 400) {
            QTest::qWait(10);
            while (panel.hasPendingDatagrams()) {
                const QNetworkDatagram d = panel.receiveDatagram();
                // Every datagram, under every fault, must stay within MaxDatagram.
                QVERIFY(d.data().size() <= SboxPreview::MaxDatagram);
                ++datagrams;
                // Only a FrameComplete result gives a whole frame; every other result means keep
                // feeding.
                if (assembler.feed(d.data().constData(), d.data().size()) != PreviewAssembler::FrameComplete)
                    continue;
                ++frames;
                // Counts as a picture only if the frame decodes as JPEG at the 320 by 180 set in
                // start.
                const QImage image = QImage::fromData(QByteArray(assembler.frameData(), assembler.frameSize()), "JPG");
                if (!image.isNull() && image.size() == QSize(320, 180))
                    ++pictures;
            }
        }
        // Only the stop row must give no datagrams at all.
        QCOMPARE(datagrams > 0, fault != QLatin1String("stop"));
        QCOMPARE(frames > 0, assembled);
        QCOMPARE(pictures > 0, decoded);
        // 25 frames a second: about ten in 0.4 s.
        if (fault == QLatin1String("none"))
            QVERIFY2(frames >= 7 && frames <= 12, qPrintable(QString::number(frames)));
    }
};

QTEST_MAIN(TstSimStreamer)
#include "tst_simstreamer.moc"
