// The battery indicator against a scripted mixer on loopback: what each reply shows, and
// the 5-second poll.

#include "link/machinecontext.h"
#include "link/payload.h"
#include "link/rpcservice.h"
#include "panel/batindicator.h"
#include "panel/prompter.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

// The test plays both ends of one loopback TCP link. The mixer side answers command 12 through its
// own RpcService; the panel side is the socket and RpcService that each BatIndicator reaches
// through the installed MachineContext.
class TstBatIndicator : public QObject {
    Q_OBJECT

    // The mixer's side: answers command 12 with `answer`, counts the requests.
    QTcpServer server;
    // Set when the panel connects. connectPanel connects only when the panel socket is not already
    // connected, so later tests reuse this first connection.
    QTcpSocket* mixerSide = nullptr;
    RpcService mixerRpc;
    QByteArray answer;
    // Counts every command 12 the mixer receives, which tells a test how many polls the indicator
    // has sent.
    int polls = 0;
    int delayMs = 0;  // the next poll is answered this late

    QTcpSocket panelSide;
    RpcService panelRpc;
    BasicMachineContext ctx;

    // Connects the panel socket once, waiting up to 2 s, and points the shared context at it.
    // Later calls keep the same connection, so the mixer side and its counters carry over between
    // tests.
    bool connectPanel()
    {
        if (panelSide.state() != QAbstractSocket::ConnectedState) {
            panelSide.connectToHost(QHostAddress::LocalHost, server.serverPort());
            if (!panelSide.waitForConnected(2000))
                return false;
        }
        ctx.socket = &panelSide;
        return true;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        // Each new connection replaces mixerSide, and its incoming bytes are fed to mixerRpc,
        // which splits them into frames.
        connect(&server, &QTcpServer::newConnection, this, [this] {
            mixerSide = server.nextPendingConnection();
            connect(mixerSide, &QTcpSocket::readyRead, this, [this] { mixerRpc.readFrames(mixerSide); });
        });
        // Returning true makes mixerRpc send r as the reply right away.
        mixerRpc.registerCommand(12, this, [this](const RpcHeader& h, const QByteArray&, QByteArray& r) {
            ++polls;
            // For a late answer the handler builds the reply frame itself with the request's seq
            // and sends it on a timer, returning false so no reply goes out now. delayMs is
            // cleared so that only this one poll is late.
            if (delayMs > 0) {
                const QByteArray frame = RpcService::frame(h.seq, RpcHeader::ReplyField, answer);
                QTimer::singleShot(delayMs, mixerSide, [this, frame] { mixerSide->write(frame); });
                delayMs = 0;
                return false;
            }
            r = answer;
            return true;
        });
        connect(&panelSide, &QTcpSocket::readyRead, this, [this] { panelRpc.readFrames(&panelSide); });
        ctx.rpc = &panelRpc;
        // The indicator finds the link through this global instance, so it must be set before any
        // BatIndicator is built and cleared in cleanupTestCase.
        MachineContext::setInstance(&ctx);
    }
    void cleanupTestCase() { MachineContext::setInstance(nullptr); }

    // With no socket in the context the indicator shows the no-connection tip, no text and no
    // class, and it sends no poll.
    void withoutConnection()
    {
        ctx.socket = nullptr;
        polls = 0;
        BatIndicator bat;
        QCOMPARE(bat.toolTip(), QString("No connection"));
        QCOMPARE(bat.text(), QString());
        QCOMPARE(bat.property("cls").toString(), QString());
        QCOMPARE(polls, 0);
    }

    void states_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tip");
        // Each reply is the level followed by six more fields; only the level varies between these
        // rows.
        auto level = [](qint32 l) {
            return Payload::make(l, quint8(1), qint32(4100), qint32(5000), qint32(5100), qint32(-250), qint32(12));
        };
        QTest::newRow("charged") << level(100) << "green" << "100%" << "Charged";
        // Levels above 100 are shown as 100%, while -1 and -5 each choose their own state, with no
        // percentage.
        QTest::newRow("over full") << level(250) << "green" << "100%" << "Charged";
        QTest::newRow("charging") << level(37) << "orange" << "37%" << "Charging";
        QTest::newRow("empty") << level(0) << "orange" << "0%" << "Charging";
        QTest::newRow("on battery") << level(-1) << "blue" << "" << "Running on battery";
        QTest::newRow("not supported") << level(-5) << "" << "" << "Not supported";
        // An empty reply shows exactly as a level of 0 does.
        QTest::newRow("empty reply") << QByteArray() << "orange" << "0%" << "Charging";
    }
    void states()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, cls);
        QFETCH(QString, text);
        QFETCH(QString, tip);
        QVERIFY(connectPanel());
        answer = reply;
        polls = 0;
        BatIndicator bat;
        // The indicator polls once while it is constructed, and the reply is already applied when
        // the constructor returns.
        QCOMPARE(polls, 1);
        QCOMPARE(bat.property("cls").toString(), cls);
        QCOMPARE(bat.text(), text);
        QCOMPARE(bat.toolTip(), tip);
    }

    // The poll timer ticks every 5 s. A tick that comes while a poll is still unanswered sends
    // nothing, so polls stay equal to elapsed time / 5000. Example: at 10000 ms polls must be 2
    // and the text 50%; at 15000 ms polls must be 3 and the text 75%.
    void pollsEveryFiveSecondsSkippingWhileWaiting()
    {
        auto level = [](qint32 l) { return Payload::make(l, quint8(1), qint32(0), qint32(0), qint32(0), qint32(0), qint32(0)); };
        QVERIFY(connectPanel());
        answer = level(37);
        polls = 0;
        // The first answer takes 5.3 s: the tick at 5 s comes while that poll waits.
        delayMs = 5300;
        QElapsedTimer t;
        t.start();
        BatIndicator bat;
        // The text is already 37% here, so the constructor returned only after the reply held back
        // for 5.3 s, and the 5 s tick has passed.
        QCOMPARE(polls, 1);
        QCOMPARE(bat.text(), QString("37%"));
        // The next polls come with the ticks at 10 s and 15 s, and what they read is shown.
        for (int tick : {10000, 15000}) {
            answer = level(tick / 200);
            QTRY_VERIFY_WITH_TIMEOUT(polls == tick / 5000, 7000);
            // Each poll must come within a second of its tick, measured from before the indicator
            // was built.
            QVERIFY2(qAbs(t.elapsed() - tick) < 1000, qPrintable(QString::number(t.elapsed())));
            QCOMPARE(bat.text(), QString("%1%").arg(tick / 200));
        }
    }

    void details()
    {
        QVERIFY(connectPanel());
        // The reply carries a 0 flag and a negative last field; the expected text shows the flag
        // as no and keeps the sign.
        answer = Payload::make(qint32(80), quint8(0), qint32(3900), qint32(5000), qint32(4800), qint32(-300), qint32(-7));
        BatIndicator bat;
        QCOMPARE(bat.detailsText(),
                 QString("Ext. power:no\nVsys:5000mV\nVbus:4800mV\nVbat:3900mV\nIbat:-300mA\nLast delta:-7mV\n"));
        // The queued Ok answers the message box that the double click opens; Prompter records the
        // box's text, which must be exactly the details text.
        Prompter::queueAnswer(int(QMessageBox::Ok));
        QTest::mouseDClick(&bat, Qt::LeftButton);
        QCOMPARE(Prompter::asked(), QStringList{bat.detailsText()});
    }
};

QTEST_MAIN(TstBatIndicator)
#include "tst_batindicator.moc"
