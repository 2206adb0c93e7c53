// The edges of the synchronous reply window: a reply after 9.5 s is taken, one after 10.5 s
// is refused, and the late reply is logged and dropped.  Asynchronous requests expire after
// the same time.

#include "link/rpcservice.h"
#include "scriptpeer.h"

#include <QTimer>
#include <QtTest>

class TestRpcTimeout : public QObject {
    Q_OBJECT
private slots:
    void replyAfterNineAndAHalfSeconds();
    void replyAfterTenAndAHalfSeconds();
    void asyncRequestsExpire();

private:
    static void answerAfter(ScriptPeer& peer, int ms)
    {
        peer.script = [ms](ScriptPeer& p, const PeerFrame& f) {
            QTimer::singleShot(ms, Qt::PreciseTimer, [&p, f] { p.reply(f, "late"); });
        };
    }
};

void TestRpcTimeout::replyAfterNineAndAHalfSeconds()
{
    RpcService service;
    ScriptPeer peer(&service);
    QVERIFY(peer.start());
    answerAfter(peer, 9500);
    QByteArray reply;
    QVERIFY(service.sendCommand(peer.client, 321, QByteArray(), reply));
    QCOMPARE(reply, QByteArray("late"));
    QCOMPARE(service.pendingCount(), 0);
}

void TestRpcTimeout::replyAfterTenAndAHalfSeconds()
{
    RpcService service;
    ScriptPeer peer(&service);
    QVERIFY(peer.start());
    answerAfter(peer, 10500);
    QByteArray reply("untouched");
    QElapsedTimer t;
    t.start();
    QTest::ignoreMessage(QtDebugMsg, "Timeout for cmd 321");
    QVERIFY(!service.sendCommand(peer.client, 321, QByteArray(), reply));
    QVERIFY(t.elapsed() >= 9999 && t.elapsed() < 10400);
    QCOMPARE(service.pendingCount(), 0);

    // The reply that comes afterwards is logged and reaches nobody.
    QTest::ignoreMessage(QtDebugMsg, "Reply missing seq 0");
    QVERIFY(ScriptPeer::waitFor([&] { return peer.client->bytesAvailable() == 0 && t.elapsed() > 10700; }, 3000));
    QCOMPARE(reply, QByteArray("untouched"));
    QCOMPARE(service.pendingCount(), 0);
}

void TestRpcTimeout::asyncRequestsExpire()
{
    // A link that stays up and answers nothing: 1001 requests fill the request window.
    RpcService service;
    ScriptPeer peer(&service);
    QVERIFY(peer.start());
    QObject receiver;
    int answered = 0;
    service.sendCommandAsync(peer.client, 263, "first", &receiver,
                             [&](const RpcHeader&, const QByteArray&) { ++answered; });
    for (int i = 0; i < 1000; ++i)
        QVERIFY(service.queueCommand(peer.client, 263, "more"));

    // The next call waits until they have expired, not for as long as the link lives
    // (should it still wait after 15 s, the link is dropped and the call fails).
    QTimer::singleShot(15000, peer.conn.data(), [&] { peer.conn->abort(); });
    for (int i = 0; i < 1001; ++i)
        QTest::ignoreMessage(QtDebugMsg, "Timeout for cmd 263");
    QElapsedTimer t;
    t.start();
    QVERIFY(service.queueCommand(peer.client, 263, "user"));
    QVERIFY2(t.elapsed() >= 9900 && t.elapsed() < 11000, qPrintable(QString::number(t.elapsed())));
    QCOMPARE(service.pendingCount(), 1);
    QVERIFY(ScriptPeer::waitFor([&] { return peer.frames.size() == 1002; }));
    QCOMPARE(peer.frames.last().payload, QByteArray("user"));

    // An expired request's reply reaches nobody.
    QTest::ignoreMessage(QtDebugMsg, "Reply missing seq 0");
    peer.reply(peer.frames.first(), "late");
    QTest::qWait(200);
    QCOMPARE(answered, 0);
    QCOMPARE(service.pendingCount(), 1);
}

QTEST_GUILESS_MAIN(TestRpcTimeout)
#include "tst_rpctimeout.moc"
