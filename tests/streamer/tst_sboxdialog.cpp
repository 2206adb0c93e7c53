// The streamer screen against a scripted streamer box on loopback: the start-up requests,
// camera boxes, states and stills, the controls' commands, and the preview reassembled
// from datagrams sent through a real UDP socket.

#include "link/machinecontext.h"
#include "link/payload.h"
#include "link/remcmd.h"
#include "link/sboxprotocol.h"
#include "link/streamsettings.h"
#include "scriptpeer.h"
#include "streamer/sboxdialog.h"
#include "widgets/statusbutton.h"

#include <QBuffer>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>
#include <memory>

namespace {
// Preview log lines, collected while a test runs.
QStringList g_log;
// The handler that was installed before collect, kept so that messages outside the preview
// category still reach the test framework's output.
QtMessageHandler g_previous = nullptr;
void collect(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Only the "corvid.preview" category is kept. A message with a null category goes to the
    // forwarding branch, and is dropped only if no previous handler existed.
    if (context.category && QByteArray(context.category) == "corvid.preview")
        g_log.append(text);
    else if (g_previous)
        g_previous(type, context, text);
}

// A JPEG picture padded to `size` bytes (decoders stop at the picture's end marker).
QByteArray picture(int size, QRgb colour = qRgb(200, 40, 40))
{
    // A solid 64 x 36 picture is saved as JPEG into memory and then padded with zero bytes. If the
    // JPEG is already longer than size, qMax leaves it unpadded, so the result can be larger than
    // asked. The default red is what the later centre-pixel check looks for.
    QImage image(64, 36, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return jpeg + QByteArray(qMax(0, size - jpeg.size()), '\0');
}
}  // namespace

// Each test opens a new SboxDialog against a ScriptPeer from PeerFixture. init() wires the context
// to the peer, and cleanup() takes it down in reverse order.
class TstSboxDialog : public QObject {
    Q_OBJECT

    PeerFixture net;
    // Recreated by init() for every test, so nothing stored in the ini file carries over between
    // tests.
    std::unique_ptr<QTemporaryDir> home;
    std::unique_ptr<QSettings> settings;
    // Installed as the MachineContext instance in init(). cleanup() clears the instance before
    // freeing it, so the global never points at a deleted object.
    std::unique_ptr<BasicMachineContext> context;
    // A QPointer, so that if the dialog is deleted elsewhere, cleanup() deletes null, which does
    // nothing.
    QPointer<SboxDialog> dialog;
    // What the scripted box answers.
    QMap<qint32, qint32> values;
    // The raw text returned for a CameraNames read, as lines of the form camNname=Title.
    QByteArray names;

    // Every frame the peer has recorded with this command code, in the order it arrived.
    QList<PeerFrame> framesOf(quint16 code) const
    {
        QList<PeerFrame> out;
        for (const PeerFrame& f : net.peer->frames)
            if (f.header.cmd == code)
                out.append(f);
        return out;
    }
    // The (kind, value) pairs of the 514 commands the screen sent.
    QList<QPair<qint32, qint32>> writes() const
    {
        QList<QPair<qint32, qint32>> out;
        for (const PeerFrame& f : framesOf(CmdCode::StreamerWrite)) {
            qint32 kind = 0, value = 0;
            // The kind is read first, then the value. A field missing from the payload stays 0.
            Payload::Reader(f.payload) >> kind >> value;
            out.append(qMakePair(kind, value));
        }
        return out;
    }
    // The peer's script. A read of any kind other than CameraNames gets values[kind], and 0 for a
    // kind not in the map. CameraNames gets a 0 and the names bytes. ReadFile gets one image row.
    // Every other command gets an empty reply, which also acknowledges the screen's writes.
    void answer(ScriptPeer& peer, const PeerFrame& f)
    {
        Payload::Reader in(f.payload);
        if (f.header.cmd == CmdCode::StreamerRead) {
            qint32 kind = 0;
            in >> kind;
            if (kind == Sbox::CameraNames)
                peer.reply(f, Payload::make(kind, qint32(0), names));
            else
                peer.reply(f, Payload::make(kind, values.value(kind)));
        } else if (f.header.cmd == CmdCode::ReadFile) {
            QString name;
            qint64 pos = 0;
            in >> name >> pos;
            // Skipping five characters leaves the camera index, e.g. "::cam2" gives 2. A
            // non-numeric rest gives 0.
            const int camera = name.mid(5).toInt();  // "::cam%1"
            // Every byte of the row is 0x40 + camera * 0x30, so each camera's still differs, e.g.
            // camera 2 gives 0xA0.
            const QByteArray row(RemCmd::ImageRow, char(0x40 + camera * 0x30));
            // The reply carries the total size, ImageRow * ImageHeight, then the requested
            // position echoed back, then one row. A whole still therefore takes ImageHeight
            // requests, which is the count checked at the end of startsUpAndBuildsTheCameras.
            peer.reply(f, Payload::make(qint64(RemCmd::ImageRow * RemCmd::ImageHeight), pos, row));
        } else {
            peer.reply(f, QByteArray());
        }
    }
    // Sends a StreamerStateN notification over the scripted box's own connection, the one the
    // context names as the box.
    void notify(const QByteArray& payload)
    {
        net.peer->send(RpcService::frame(1, CmdCode::notifyField(CmdCode::StreamerStateN), payload));
    }
    void open()
    {
        // The dialog has no parent, so cleanup() deletes it explicitly.
        dialog = new SboxDialog;
        dialog->show();
    }
    // findChildren returns children in creation order, and the tests take that order as camera
    // order.
    QList<QGroupBox*> boxes() const { return dialog->findChildren<QGroupBox*>(QStringLiteral("camBox")); }
    QList<StatusButton*> activates() const { return dialog->findChildren<StatusButton*>(QStringLiteral("inActivateButton")); }
    // With no camera given, the whole dialog is searched. Otherwise only that camera's box is
    // searched, because each box holds labels with the same object names.
    QString text(const char* name, int camera = -1) const
    {
        if (camera < 0)
            return dialog->findChild<QLabel*>(QLatin1String(name))->text();
        return boxes().at(camera)->findChild<QLabel*>(QLatin1String(name))->text();
    }
    QPushButton* button(const char* name) const { return dialog->findChild<QPushButton*>(QLatin1String(name)); }
    // Which activate buttons are on, and whether they can be pressed.
    QString activateState() const
    {
        QString s;
        for (StatusButton* b : activates())
            s += QLatin1Char(b->isOn() ? '1' : '0');
        // The enabled word comes from the first button only, and reads " disabled" when there are
        // no buttons. For example, three buttons with camera 1 on in manual mode give "010
        // enabled".
        return s + (activates().value(0) && activates().first()->isEnabled() ? " enabled" : " disabled");
    }

private slots:
    // Installed once for the whole run.
    void initTestCase() { g_previous = qInstallMessageHandler(collect); }
    void init()
    {
        home.reset(new QTemporaryDir);
        settings.reset(new QSettings(home->filePath("panelo.ini"), QSettings::IniFormat));
        // The peer exists only after start() succeeds, so its script is set afterwards. From then
        // on every frame is answered by answer().
        QVERIFY(net.start());
        net.peer->script = [this](ScriptPeer& peer, const PeerFrame& f) { answer(peer, f); };
        context.reset(new BasicMachineContext);
        context->rpc = net.service.get();
        context->sbox = net.peer->client.data();
        context->localSettings = settings.get();
        // Shown as "v1.2.3", one byte each, as the version label check in
        // startsUpAndBuildsTheCameras expects.
        context->sboxDescriptor.version = 0x010203;
        // Set before any test calls open(), which happens after init().
        MachineContext::setInstance(context.get());
        // Defaults: three cameras, camera 1 active, streaming on and automatic selection off.
        // Tests change these before open().
        values = {{Sbox::CameraCount, 3}, {Sbox::ActiveCamera, 1}, {Sbox::Streaming, 1}, {Sbox::AutoSelect, 0}};
        names = "cam0name=Altar\ncam2name=Hall\n";
        // Each test compares only the preview lines logged while it runs.
        g_log.clear();
    }
    void cleanup()
    {
        // The dialog goes before the context and the network it uses.
        delete dialog.data();
        MachineContext::setInstance(nullptr);
        context.reset();
        net.stop();
    }

    void startsUpAndBuildsTheCameras_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QStringList>("titles");
        // Camera 1 has no stored name and falls back to "CAM" plus its index plus one. The blanks
        // around " Hall " are trimmed.
        QTest::newRow("names") << QByteArray("cam0name=Altar\ncam2name= Hall \n") << QStringList{"Altar", "CAM2", "Hall"};
        QTest::newRow("none stored") << QByteArray() << QStringList{"CAM1", "CAM2", "CAM3"};
    }
    void startsUpAndBuildsTheCameras()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QStringList, titles);
        names = stored;
        open();
        // QTRY is needed because the boxes are built only after the asynchronous replies arrive.
        QTRY_COMPARE(boxes().size(), 3);
        QStringList shown;
        for (QGroupBox* box : boxes())
            shown << box->title();
        QCOMPARE(shown, titles);

        // The start-up reads in order, then the names.
        QList<qint32> kinds;
        for (const PeerFrame& f : framesOf(CmdCode::StreamerRead)) {
            // argument starts at -1, so a CameraNames read without a second field fails the
            // comparison with 0.
            qint32 kind = 0, argument = -1;
            Payload::Reader(f.payload) >> kind >> argument;
            kinds << kind;
            if (kind == Sbox::CameraNames)
                QCOMPARE(argument, 0);
        }
        // Only the first five reads are fixed. Any later reads are not checked here.
        QCOMPARE(kinds.mid(0, 5), (QList<qint32>{Sbox::CameraCount, Sbox::ActiveCamera, Sbox::Streaming, Sbox::AutoSelect,
                                                 Sbox::CameraNames}));
        QCOMPARE(text("versionLbl"), QString("Orvo version: v1.2.3"));
        QVERIFY(button("streamBut")->isChecked());
        // AutoSelect 0 from init() is what shows as the manual button being checked.
        QVERIFY(button("manualBut")->isChecked());
        // Active camera 1 of three, in manual mode, gives "010 enabled".
        QCOMPARE(activateState(), QString("010 enabled"));
        // What the box reported went nowhere.
        QVERIFY(writes().isEmpty());
        // Every camera's still, read line by line and shown at 120 x 66.
        QLabel* still = boxes().at(2)->findChild<QLabel*>("inPreviewLabel");
        // QTRY is needed because the stills arrive through many ReadFile round trips.
        QTRY_VERIFY(!still->pixmap(Qt::ReturnByValue).isNull());
        QCOMPARE(still->pixmap(Qt::ReturnByValue).size(), QSize(120, 66));
        // Three cameras, one ReadFile per row.
        QCOMPARE(framesOf(CmdCode::ReadFile).size(), 3 * RemCmd::ImageHeight);
    }

    void showsStates_data()
    {
        QTest::addColumn<int>("outFlags");
        QTest::addColumn<int>("audioFlag");
        QTest::addColumn<int>("camFlags");
        QTest::addColumn<QSize>("camSize");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("audio");
        QTest::addColumn<QString>("camera");
        // Flags 3 give OK, 1 gives CONNECTING, and 0 or 2 give STOP, matching Sbox::stateOf.
        QTest::newRow("running") << 3 << 1 << 3 << QSize(1920, 1080) << "OK" << "OK" << "OK";
        QTest::newRow("connecting") << 1 << 0 << 1 << QSize(1920, 1080) << "CONNECTING" << "CONNECTING" << "CONNECTING";
        QTest::newRow("stopped") << 0 << 1 << 2 << QSize(1920, 1080) << "STOP" << "OK" << "STOP";
        // The camera is running, but its size differs from the 1920x1080 output.
        QTest::newRow("other resolution") << 3 << 1 << 3 << QSize(1280, 720) << "OK" << "OK" << "INV RES";
        // A stopped state is shown ahead of a size mismatch.
        QTest::newRow("other resolution, stopped") << 3 << 1 << 0 << QSize(1280, 720) << "OK" << "OK" << "STOP";
    }
    void showsStates()
    {
        QFETCH(int, outFlags);
        QFETCH(int, audioFlag);
        QFETCH(int, camFlags);
        QFETCH(QSize, camSize);
        // Two boxes, so the third camera record in the status has no box to go to.
        values[Sbox::CameraCount] = 2;
        open();
        QTRY_COMPARE(boxes().size(), 2);
        Sbox::Status s;
        s.outFlags = qint8(outFlags);
        s.outWidth = 1920;
        s.outHeight = 1080;
        s.fps = 25;
        s.audioFlag = qint8(audioFlag);
        s.sampleRate = 48000;
        s.channels = 2;
        // One record more than there are boxes: it is left out.
        s.cameras = {Sbox::Camera{3, 1920, 1080}, Sbox::Camera{qint8(camFlags), camSize.width(), camSize.height()},
                     Sbox::Camera{3, 640, 480}};
        notify(Sbox::valuePayload(Sbox::FullStatus, 3, &s));
        // Waits until the label has any text, which means the notification was handled.
        QTRY_VERIFY(!text("outStatLabel").isEmpty());
        QTEST(text("outStatLabel"), "out");
        QTEST(text("audioStatLabel"), "audio");
        QTEST(text("inStatLabel", 1), "camera");
        QCOMPARE(text("inStatLabel", 0), QString("OK"));
        QCOMPARE(text("outParLabel"), QString("1920x1080 25 fps"));
        QCOMPARE(text("audioParLabel"), QString("48000 Hz, 2 ch"));
        // The parameter label shows the camera's size whatever its state is.
        QCOMPARE(text("inParLabel", 1), QString("%1x%2").arg(camSize.width()).arg(camSize.height()));
    }

    void takesStateOnlyFromTheBox()
    {
        open();
        QTRY_COMPARE(boxes().size(), 3);
        // Another peer of the panel (a local client) cannot move the screen.
        QTcpSocket other;
        // A second client connects to the peer's server. intruder is the server side of that
        // connection, and other is the client.
        other.connectToHost(QHostAddress::LocalHost, net.peer->server.serverPort());
        QVERIFY(net.peer->server.waitForNewConnection(3000));
        QTcpSocket* intruder = net.peer->server.nextPendingConnection();
        // Frames reaching other are fed into the same RpcService, so the notification is processed
        // like any peer's. The check below expects the dialog to ignore it.
        QObject::connect(&other, &QTcpSocket::readyRead, [&] { net.service->readFrames(&other); });
        intruder->write(RpcService::frame(1, CmdCode::notifyField(CmdCode::StreamerStateN),
                                          Sbox::valuePayload(Sbox::ActiveCamera, 2)));
        intruder->flush();
        // A fixed wait, because QTRY cannot wait for something that should not change.
        QTest::qWait(200);
        QCOMPARE(dialog->activeCamera(), 1);
        notify(Sbox::valuePayload(Sbox::ActiveCamera, 2));
        QTRY_COMPARE(dialog->activeCamera(), 2);
        // The box's count rebuilds the boxes.
        values[Sbox::CameraCount] = 4;
        notify(Sbox::valuePayload(Sbox::CameraCount, 4));
        QTRY_COMPARE(boxes().size(), 4);
        // Camera 2 is still active after the rebuild into four boxes.
        QCOMPARE(activateState(), QString("0010 enabled"));
    }

    void controlsReachTheBox()
    {
        open();
        QTRY_COMPARE(activates().size(), 3);
        // The press shows at once, before any reply.
        activates().at(2)->click();
        QCOMPARE(activateState(), QString("001 enabled"));
        button("manualBut")->click();  // back to automatic
        // Automatic selection: the buttons still show the camera but cannot be pressed.
        QCOMPARE(activateState(), QString("001 disabled"));
        button("streamBut")->click();  // stop
        QCOMPARE(activateState(), QString("000 disabled"));
        // Counted before the restart, so exactly one more read is expected after it.
        const int reads = framesOf(CmdCode::StreamerRead).size();
        button("streamBut")->click();  // start: the box says which camera is on
        // The commands in the order the clicks caused them: camera 2, automatic on, stop, start.
        const QList<QPair<qint32, qint32>> expected = {
            {Sbox::ActiveCamera, 2}, {Sbox::AutoSelect, 1}, {Sbox::Streaming, 0}, {Sbox::Streaming, 1}};
        QTRY_COMPARE(writes(), expected);
        QTRY_COMPARE(framesOf(CmdCode::StreamerRead).size(), reads + 1);
        // The box answers the new read with ActiveCamera 1 from values. That answer replaces the
        // locally pressed camera 2, and the buttons stay disabled in automatic mode.
        QTRY_COMPARE(activateState(), QString("010 disabled"));
        // The box switches on its own: manual mode comes back without a command going out.
        notify(Sbox::valuePayload(Sbox::AutoSelect, 0));
        QTRY_COMPARE(activateState(), QString("010 enabled"));
        QTest::qWait(100);
        // The mode change came from the box, so no write may follow it.
        QCOMPARE(writes(), expected);
    }

    void reassemblesThePreview_data()
    {
        // Each datagram: "frame@offset" with "!" for the last fragment, or "short:N" for a
        // datagram of N bytes; "from:2" sends the rest from another address.  Frames are
        // 3000 bytes (three fragments) unless the frame number is 100 or more: 110000 bytes.
        QTest::addColumn<QStringList>("datagrams");
        // The number of frames the dialog displayed.
        QTest::addColumn<int>("shown");
        // The assembler's next expected frame number. The row with no datagrams accepted shows -1,
        // its value before any frame arrives.
        QTest::addColumn<int>("expected");
        // Log lines are "pts skip" when a frame's number is not the expected one, and "ptr err
        // <fill> <offset>" when a fragment's offset does not match the bytes gathered so far.
        QTest::addColumn<QStringList>("log");
        // 3000 bytes at offsets 0, 1020 and 2040. The first frame ever seen is logged as a skip.
        QTest::newRow("frame 7 in three fragments") << QStringList{"7@0", "7@1020", "7@2040!"} << 1 << 8 << QStringList{"pts skip"};
        // Frame 9 starting at offset 0 drops the unfinished frame 8 and is taken whole.
        QTest::newRow("frame 9 cuts frame 8")
            << QStringList{"8@0", "8@1020", "9@0", "9@1020", "9@2040!"} << 1 << 10 << QStringList{"pts skip", "pts skip"};
        // A new frame that begins mid-way is refused fragment by fragment with fill 0, so nothing
        // is shown and the expected frame stays 9.
        QTest::newRow("frame 9 cuts frame 8, not at its start")
            << QStringList{"8@0", "9@1020", "9@2040!"} << 0 << 9
            << QStringList{"pts skip", "pts skip", "ptr err 0 1020", "ptr err 0 2040"};
        // Frame 7's last fragment is refused at fill 1020. Frame 7 never completes, and frame 8
        // counts as a skip from 7.
        QTest::newRow("a gap") << QStringList{"7@0", "7@2040!", "8@0", "8@1020", "8@2040!"} << 1 << 9
                               << QStringList{"pts skip", "ptr err 1020 2040", "pts skip"};
        // A refused fragment does not reset the fill, so the rest of frame 7 still fits and
        // completes.
        QTest::newRow("a repeated fragment") << QStringList{"7@0", "7@0", "7@1020", "7@2040!"} << 1 << 8
                                             << QStringList{"pts skip", "ptr err 1020 0"};
        // Refused fragments leave the fill at 66300 bytes. The first one logged carries offset
        // 764, which is 66300 minus 65536, since offsets travel in 16 bits. Frame 8 then completes
        // normally.
        QTest::newRow("larger than the buffer") << QStringList{"100@all", "8@0", "8@1020", "8@2040!"} << 1 << 9
                                                << QStringList{"pts skip", "ptr err 66300 764", "pts skip"};
        // The protocol test sends a fragment of 10 data bytes as a 14-byte datagram, so the header
        // is 4 bytes. Shorter datagrams are ignored without a log line.
        QTest::newRow("datagrams of 0 to 3 bytes")
            << QStringList{"short:0", "short:1", "short:2", "short:3", "5@0", "5@1020", "5@2040!"} << 1 << 6
            << QStringList{"pts skip"};
        // No datagram from the other address is taken, so no frame is shown, nothing is logged and
        // the expected frame is still -1.
        QTest::newRow("from another address") << QStringList{"from:2", "7@0", "7@1020", "7@2040!"} << 0 << -1 << QStringList();
    }
    void reassemblesThePreview()
    {
        QFETCH(QStringList, datagrams);
        QFETCH(int, shown);
        QFETCH(int, expected);
        QFETCH(QStringList, log);
        open();
        QUdpSocket streamer, stranger;
        QVERIFY(streamer.bind(QHostAddress(QHostAddress::LocalHost), 0));
        // A second loopback address, so these datagrams come from another source.
        QVERIFY(stranger.bind(QHostAddress("127.0.0.2"), 0));
        // Datagrams come from streamer until a "from:2" entry switches the sender for all the
        // rest.
        QUdpSocket* from = &streamer;
        for (const QString& d : datagrams) {
            QList<QByteArray> out;
            if (d.startsWith("short:")) {
                out << QByteArray(d.mid(6).toInt(), '\x80');
            } else if (d == "from:2") {
                from = &stranger;
                continue;
            } else {
                const int frame = d.section('@', 0, 0).toInt();
                // Frames numbered 100 or more get 110000 bytes, more than the assembler's buffer.
                const QByteArray data = picture(frame >= 100 ? 110000 : 3000);
                if (d.endsWith("@all")) {
                    out = SboxPreview::fragments(data, frame);
                } else {
                    const int offset = d.section('@', 1).remove('!').toInt();
                    // The length is MaxData, clipped to what is left after the offset. A trailing
                    // '!' marks the last fragment.
                    out << SboxPreview::fragment(frame, offset, data.constData() + offset,
                                                 qMin(SboxPreview::MaxData, data.size() - offset), d.endsWith('!'));
                }
            }
            for (const QByteArray& datagram : qAsConst(out)) {
                QCOMPARE(from->writeDatagram(datagram, QHostAddress::LocalHost, SboxPreview::Port), qint64(datagram.size()));
                // The 2 ms pause keeps the arrival order the same as the sending order.
                QTest::qWait(2);  // in order, as the box sends them
            }
        }
        QTest::qWait(200);
        QCOMPARE(dialog->framesShown(), shown);
        QCOMPARE(dialog->assembler().expected(), expected);
        // Of the oversized frame's many refused fragments the first tells enough.
        QStringList lines = g_log;
        // Refused fragments leave the fill at 66300, so every later line has the same prefix. Only
        // the first one is kept for the comparison.
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                                   [](const QString& l) { return l.startsWith("ptr err 66300 ") && l != "ptr err 66300 764"; }),
                    lines.end());
        QCOMPARE(lines, log);
        if (shown) {
            // Decoded at the size it is shown: the picture covers the label, aspect kept.
            const QImage shown = dialog->shownPicture();
            const QSize area = dialog->previewArea();
            QVERIFY(shown.width() >= area.width() && shown.height() >= area.height());
            // Covering the label in both directions while matching it in one means the picture was
            // scaled to fill with its aspect kept.
            QVERIFY(shown.width() == area.width() || shown.height() == area.height());
            // A red centre shows that the test's JPEG was decoded.
            QVERIFY(QColor(shown.pixel(shown.width() / 2, shown.height() / 2)).red() > 150);
        }
    }

    void noSignalWhenFramesStop()
    {
        open();
        QUdpSocket streamer;
        auto send = [&](int frame) {
            for (const QByteArray& d : SboxPreview::fragments(picture(3000), frame))
                streamer.writeDatagram(d, QHostAddress::LocalHost, SboxPreview::Port);
        };
        // No frame has come for 3.5 s, and the no-signal picture is still absent. The next check
        // expects it within 1.5 s more.
        QTest::qWait(3500);
        QVERIFY(!dialog->noSignalShown());
        QTRY_VERIFY_WITH_TIMEOUT(dialog->noSignalShown(), 1500);
        // The no-signal picture is also scaled to cover the preview area.
        QVERIFY(dialog->shownPicture().width() >= dialog->previewArea().width());
        send(1);
        QTRY_COMPARE(dialog->framesShown(), 1);
        QVERIFY(!dialog->noSignalShown());
        // Frames keep it away; 4.1 s after the last one it is back.
        for (int i = 2; i < 8; ++i) {
            // One frame a second, each sent before the no-signal timeout can run out.
            QTest::qWait(1000);
            send(i);
        }
        QTRY_COMPARE(dialog->framesShown(), 7);
        QVERIFY(!dialog->noSignalShown());
        // After frame 7, nothing more is sent.
        QTRY_VERIFY_WITH_TIMEOUT(dialog->noSignalShown(), 5000);
    }
};

QTEST_MAIN(TstSboxDialog)
#include "tst_sboxdialog.moc"
