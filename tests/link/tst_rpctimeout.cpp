// The edges of the synchronous reply window: a reply after 9.5 s is taken, one after 10.5 s
// is refused, and the late reply is logged and dropped.

#include "link/rpcservice.h"
#include "scriptpeer.h"

#include <QTimer>
#include <QtTest>

class TestRpcTimeout : public QObject {
    Q_OBJECT
private slots:
    void replyAfterNineAndAHalfSeconds();
    void replyAfterTenAndAHalfSeconds();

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

QTEST_GUILESS_MAIN(TestRpcTimeout)
#include "tst_rpctimeout.moc"
