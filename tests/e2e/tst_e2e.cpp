// The panel against vexa-sim on a private virtual network: the simulator runs on a host of
// its own, the panel (this process) on the test's side of the cable.

#include "panellab.h"

#include "app/screens.h"
#include "dsp/dsplevel.h"
#include "link/connectiondata.h"
#include "link/payload.h"
#include "media/playerdialog.h"
#include "panel/alertdialog.h"
#include "panel/batindicator.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QNetworkDatagram>
#include <QSettings>
#include <QTcpSocket>
#include <QToolButton>
#include <QUdpSocket>

namespace {
// Object names of the toolbar buttons that need a connected machine. enabledButtons and
// linkedButtons both walk this list, so comparing them checks exactly these buttons.
const char* const machineButtons[] = {"presetsButton", "volButton",   "playerButton", "recorderButton",
                                      "settingsButton", "clockButton", "standbyButton"};
}

// Each slot gets a fresh lab from init() and loses it in cleanup(), so no simulator, panel or
// virtual host carries over between tests. The private base gives the slots PanelLab's protected
// helpers.
class TstE2e : public QObject, PanelLab {
    Q_OBJECT

    int enabledButtons()
    {
        // Counts the listed buttons that are enabled now. findChild is dereferenced directly, so
        // every name in machineButtons must exist in the main window.
        int n = 0;
        for (const char* name : machineButtons)
            n += panel->findChild<QToolButton*>(name)->isEnabled() ? 1 : 0;
        return n;
    }
    // The buttons a connected panel enables: those whose screen this build has.
    static int linkedButtons()
    {
        int n = 0;
        // hasScreenFor decides per name, so a button whose screen this build lacks is expected to
        // stay disabled even when linked.
        for (const char* name : machineButtons)
            n += MainWindow::hasScreenFor(name) ? 1 : 0;
        return n;
    }
    // Reads from the built resource folder, not the per-test copy. The first line starting with
    // "ver " has that prefix cut off and goes to parseMapVersion. A file that won't open or has no
    // such line gives 0, which callers check for.
    static quint32 mapVersion(const QString& map)
    {
        QFile f(qEnvironmentVariable("CORVID_RES") + "/" + map);
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        while (!f.atEnd()) {
            const QString line = QString::fromLatin1(f.readLine()).trimmed();
            if (line.startsWith("ver "))
                return parseMapVersion(line.mid(4));
        }
        return 0;
    }

private slots:
    // Screens are registered once for the whole run, before any init().
    void initTestCase() { registerScreens(); }
    void init() { setUpLab(); }
    void cleanup() { tearDownLab(); }

    void announcesItselfAndSearches()
    {
        QVERIFY2(host->routeDefaultHere(), qPrintable(host->error()));
        // The listener is bound from inside the virtual host on port 2304, so it receives what the
        // panel sends across the cable. bind's result comes out through the captured flag and is
        // checked apart from runInside's own result.
        QUdpSocket listener;
        bool bound = false;
        QVERIFY(host->runInside([&] { bound = listener.bind(QHostAddress::AnyIPv4, 2304); }));
        QVERIFY(bound);
        {
            // The inner scope destroys QSettings, which writes panelo.ini to the fresh home before
            // the panel starts. The announced name is then expected to be "Hall B".
            QSettings s(home->path() + "/panelo.ini", QSettings::IniFormat);
            s.setValue("srvName", "Hall B");
        }
        startPanel();
        ConnectionData announced;
        bool searched = false;
        QElapsedTimer t;
        t.start();
        // Polls for up to 5 s until a search datagram has arrived and an announcement has parsed.
        // Every datagram must come from the panel's local address. The discovery tag must be sent
        // to the broadcast address, and any other datagram must parse as ConnectionData.
        while ((announced.type.isEmpty() || !searched) && t.elapsed() < 5000) {
            QTest::qWait(20);
            while (listener.hasPendingDatagrams()) {
                const QNetworkDatagram d = listener.receiveDatagram();
                QCOMPARE(d.senderAddress().toString(), host->localAddress());
                if (d.data() == ConnectionData::DiscoveryTag) {
                    searched = true;
                    QCOMPARE(d.destinationAddress().toString(), host->broadcast());
                } else {
                    QVERIFY(ConnectionData::fromDatagram(d.data(), &announced));
                }
            }
        }
        QVERIFY(searched);
        QCOMPARE(announced.kind, qint32(ConnectionData::Panel));
        // The advertised version is checked against a fixed constant, so a change to it must be
        // made here as well.
        QCOMPARE(announced.version, qint32(0x1314A));
        QCOMPARE(announced.type, QString("Corvid Lite"));
        QCOMPARE(announced.name, QString("Hall B"));
    }

    void connectsAndAdopts_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("number");
        // Expected model numbers per simulator model; both compact variants report 82.
        QTest::newRow("compact-d") << "compact-d" << 82;
        QTest::newRow("compact-ed") << "compact-ed" << 82;
        QTest::newRow("grande") << "grande" << 128;
    }
    void connectsAndAdopts()
    {
        QFETCH(QString, model);
        QFETCH(int, number);
        connectTo(model);
        QCOMPARE(panel->model(), number);
        QCOMPARE(enabledButtons(), linkedButtons());
        QCOMPARE(panel->machineData().address, host->address());
        // Exactly one request with code 5 may reach the simulator during connection.
        QCOMPARE(sim->count("req code=5 "), 1);

        // Right after the access check: one read per top-level block, then the status poll.
        int topLevel = 0;
        // Only direct DspPar children of the container count as top-level blocks; nested blocks
        // hang below them.
        for (QObject* child : container()->children())
            topLevel += qobject_cast<DspPar*>(child) ? 1 : 0;
        QVERIFY(topLevel > 0);
        // Waiting for the first code-321 request means the read phase is over before the log is
        // scanned.
        QVERIFY(!sim->waitFor("req code=321 ").isEmpty());
        const QStringList lines = sim->lines();
        int i = 0;
        // The scan starts just after "access granted" and counts code-262 requests until the first
        // code-321 request. Each top-level block must be read exactly once in between.
        while (i < lines.size() && !lines.at(i).startsWith("access granted"))
            ++i;
        int reads = 0;
        for (++i; i < lines.size() && !lines.at(i).startsWith("req code=321 "); ++i)
            reads += lines.at(i).startsWith("req code=262 ") ? 1 : 0;
        QCOMPARE(reads, topLevel);

        // presets.ini went into the machine settings table.
        QTRY_VERIFY(panel->machineSettings()->count() > 0);
        QVERIFY(panel->machineSettings()->contains("autoPower"));

        // The whole state arrived: a block reads the same on both sides.
        auto* vol = qobject_cast<DspParVolume*>(findParPath(container(), "In/Mic1/Vol"));
        QVERIFY(vol);
        // QTRY_COMPARE re-evaluates both sides on each retry, so a fresh "get" is sent each time.
        // The panel's block bytes as hex are compared with the simulator's "ok <hex>" answer until
        // they match.
        QTRY_COMPARE("ok " + QString::fromLatin1(vol->data().toHex()), sim->control(QString("get %1").arg(vol->id())));
    }

    void incompatibleVersionAlertsOnce_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("text");
        QTest::newRow("older DSP program") << -1 << "Vexa is out of date. Upgrade it from a PC.";
        QTest::newRow("newer DSP program") << 1 << "Unsupported device. Corvid Lite is out of date.";
    }
    void incompatibleVersionAlertsOnce()
    {
        QFETCH(int, offset);
        QFETCH(QString, text);
        // The simulator runs one below or one above the built dsp1.pmd version, so each row tests
        // one side of the check. For example, version 40 gives --dsp-version 39 for the older row
        // and 41 for the newer.
        const quint32 version = mapVersion("dsp1.pmd");
        QVERIFY(version > 0);
        QVERIFY(startSim({"--model", "compact-d", "--dsp-version", QString::number(qint64(version) + offset)}));
        startPanel();
        // The alert must appear within 5 s with the row's text inside center tags, then vanish on
        // its own within 5 s.
        QTRY_VERIFY_WITH_TIMEOUT(panel->findChild<AlertDialog*>(), 5000);
        QCOMPARE(panel->findChild<AlertDialog*>()->text(), "<center>" + text + "</center>");
        QTRY_VERIFY_WITH_TIMEOUT(!panel->findChild<AlertDialog*>(), 5000);
        // The next descriptors of the same machine change nothing.
        const int answered = sim->count("dscr ");
        QTRY_VERIFY_WITH_TIMEOUT(sim->count("dscr ") > answered, 6000);
        QTest::qWait(300);
        QVERIFY(!panel->findChild<AlertDialog*>());
        QVERIFY(!linked());
        QCOMPARE(sim->count("connect "), 0);
    }

    void refusedPasswordThenAccepted()
    {
        QVERIFY(startSim({"--model", "compact-d", "--refuse-password"}));
        // Five OK answers are queued so each prompt the panel raises gets answered without a user;
        // the refusal may be prompted more than once.
        for (int i = 0; i < 5; ++i)
            Prompter::queueAnswer(int(QMessageBox::Ok));
        startPanel();
        QTRY_VERIFY_WITH_TIMEOUT(Prompter::asked().contains("Incorrect password"), 10000);
        QVERIFY(!linked());
        // While refused, no machine button may be enabled. The simulator is then told to accept,
        // and the panel must link without further action.
        QCOMPARE(enabledButtons(), 0);
        QCOMPARE(sim->control("password accept"), QString("ok"));
        QTRY_VERIFY_WITH_TIMEOUT(linked(), 10000);
        QCOMPARE(enabledButtons(), linkedButtons());
    }

    void recoversWhenTheMixerReturns()
    {
        connectTo("grande");
        // Killing the simulator drops the link. All machine buttons must be disabled while the
        // container stays, and the panel must reconnect by itself to a new simulator of the same
        // model on the same host.
        sim->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!linked(), 10000);
        QCOMPARE(enabledButtons(), 0);
        QVERIFY(container());  // the model stays for the next connection
        QVERIFY(startSim({"--model", "grande"}));
        QTRY_VERIFY_WITH_TIMEOUT(linked(), 10000);
        QCOMPARE(enabledButtons(), linkedButtons());
    }

    void readbacksPollEightTimesASecond()
    {
        connectTo("compact-d");
        // Skips the first second so start-up reads are not counted. The code-262 requests over the
        // next 2 s are divided by 2 and by the readback count. For example, 10 readbacks and 160
        // requests give 8.0, inside the 6–9 window.
        const int readbacks = container()->findChildren<DspParReadback*>().size();
        QVERIFY(readbacks > 0);
        QTest::qWait(1000);
        const int before = sim->count("req code=262 ");
        QTest::qWait(2000);
        const double rate = (sim->count("req code=262 ") - before) / 2.0 / readbacks;
        QVERIFY2(rate > 6.0 && rate < 9.0, qPrintable(QString::number(rate)));
    }

    void machineChangeReachesTheModelWithoutEcho()
    {
        connectTo("compact-d");
        auto* vol = qobject_cast<DspParVolume*>(findParPath(container(), "In/Mic2/Vol"));
        QVERIFY(vol);
        QSignalSpy changed(vol, &DspParVolume::volumeChanged);
        const int writes = sim->count("req code=263 ");
        // The block built by volumeBlock(-17.0) is set from the simulator side. The model must
        // take it with exactly one volumeChanged. After 300 ms the code-263 count must be
        // unchanged, so the panel sent nothing back.
        QCOMPARE(sim->control(QString("block %1 %2").arg(vol->id()).arg(QString(volumeBlock(-17.0).toHex()))),
                 QString("ok"));
        QTRY_COMPARE(vol->volume(), -17.0);
        QCOMPARE(changed.count(), 1);
        QTest::qWait(300);
        QCOMPARE(sim->count("req code=263 "), writes);
    }

    void secondPanelSeesAChange()
    {
        connectTo("compact-d");
        // The second panel: a plain protocol client on the panel's side of the cable.
        QTcpSocket other;
        // A raw socket with its own RpcService acts as the second panel. readyRead feeds its
        // frames to the service, and every code-264 notification payload is appended to notes.
        RpcService otherRpc;
        QList<QByteArray> notes;
        QObject::connect(&other, &QTcpSocket::readyRead, [&] { otherRpc.readFrames(&other); });
        otherRpc.registerNotify(264, &other, [&](const RpcHeader&, const QByteArray& p, QByteArray&) {
            notes.append(p);
            return false;
        });
        other.connectToHost(host->address(), 2304);
        QVERIFY(other.waitForConnected(3000));
        QByteArray reply;
        // A code-5 command with a fixed payload must be answered with first byte 1 before any
        // change is made.
        QVERIFY(otherRpc.sendCommand(&other, 5, Payload::make(QString("574209")), reply));
        QCOMPARE(reply.left(1), QByteArray(1, 1));

        auto* vol = qobject_cast<DspParVolume*>(findParPath(container(), "Bus/Bus1/Vol"));
        QVERIFY(vol);
        // A change made in the panel's model must reach the other client as one code-264
        // notification. It must contain the block's first eight bytes, which volumeBlock fills
        // with the double volume. The simulator's stored block must also match the panel's.
        vol->volumeChange(-12.0);
        QTRY_COMPARE(notes.size(), 1);
        QVERIFY(notes.first().contains(volumeBlock(-12.0).left(8)));
        QTRY_COMPARE(sim->control(QString("get %1").arg(vol->id())), "ok " + QString(vol->data().toHex()));
    }

    void batteryFollowsTheLink()
    {
        // The indicator's own 5 s poll is stopped: what it shows comes from the refreshes
        // when the link comes and goes.
        QVERIFY(startSim({"--model", "compact-d", "--battery", "42"}));
        startPanel();
        auto* bat = panel->findChild<BatIndicator*>();
        QVERIFY(bat);
        // The indicator's first QTimer child is taken as its poll and stopped, so text changes
        // come only from link-driven refreshes.
        auto* poll = bat->findChild<QTimer*>();
        QVERIFY(poll);
        poll->stop();
        QCOMPARE(bat->toolTip(), QString("No connection"));
        QTRY_VERIFY_WITH_TIMEOUT(linked(), 10000);
        // --battery 42 must show as "42%" with cls "orange" within 2 s of linking. After the
        // simulator stops, the tooltip returns to "No connection" and the text clears.
        QTRY_COMPARE_WITH_TIMEOUT(bat->text(), QString("42%"), 2000);
        QCOMPARE(bat->property("cls").toString(), QString("orange"));
        sim->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!linked(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(bat->toolTip(), QString("No connection"), 2000);
        QCOMPARE(bat->text(), QString());
    }

    void mediaScreens()
    {
        connectTo("grande");
        panel->findChild<QToolButton*>("playerButton")->click();
        panel->findChild<QToolButton*>("recorderButton")->click();
        // Both media screens are opened by click. The window is then closed and destroyed, and the
        // new MainWindow must reopen both once linked, without any click.
        QVERIFY(panel->screen(MainWindow::PlayerScreen) && panel->screen(MainWindow::RecordScreen));
        // Screens open when the window closed open again once a mixer is connected.
        panel->close();
        panel.reset();
        startPanel();
        QTRY_VERIFY_WITH_TIMEOUT(linked(), 10000);
        QTRY_VERIFY(panel->screen(MainWindow::PlayerScreen) && panel->screen(MainWindow::RecordScreen));
        auto* player = qobject_cast<PlayerDialog*>(panel->screen(MainWindow::PlayerScreen));
        QVERIFY(player);
        QTRY_VERIFY(player->songsComplete() && player->groupsComplete());
        // Fixed song and group counts for the grande simulator with a fresh data folder.
        QCOMPARE(player->findChild<QListWidget*>("songsList")->count(), 12);
        QCOMPARE(player->findChild<QListWidget*>("groupsList")->count(), 5);

        // The large mixer records its first main bus unless told otherwise.
        QDialog* recorder = panel->screen(MainWindow::RecordScreen);
        QCOMPARE(recorder->findChild<QComboBox*>("leftBox")->currentText(), QString("Main 1"));
        QCOMPARE(recorder->findChild<QComboBox*>("rightBox")->currentText(), QString("Same as Left"));

        // The stick pulled out: the player says so.
        QCOMPARE(sim->control("usb remove"), QString("ok"));
        // After "usb remove", the status text changes and the group list drops from 5 to 4.
        QTRY_COMPARE(player->findChild<QLabel*>("statusLabel")->text(), QString("USB non present"));
        QTRY_COMPARE(player->findChild<QListWidget*>("groupsList")->count(), 4);

        // While the streamer streams the recorder refuses, says so and closes.
        QCOMPARE(sim->control("streaming on"), QString("ok"));
        // recorderRec is called by name, so it must stay invokable through the meta-object. The
        // screen must close itself and one of the message boxes found must carry the given text;
        // each box found is closed. The simulated recorder must stay at state 0.
        QVERIFY(QMetaObject::invokeMethod(recorder, "recorderRec"));
        QTRY_VERIFY(!panel->screen(MainWindow::RecordScreen));
        bool told = false;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                told = told || box->text() == "Recorder function not available while streaming.";
                box->close();
            }
        }
        QVERIFY(told);
        QVERIFY(sim->control("recorder").startsWith("ok state=0"));

        // A lost link closes the player.
        sim->stop();
        // A lost link must close the player within 10 s.
        QTRY_VERIFY_WITH_TIMEOUT(!panel->screen(MainWindow::PlayerScreen), 10000);
    }
};

QTEST_MAIN(TstE2e)
#include "tst_e2e.moc"
