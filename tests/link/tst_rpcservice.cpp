// RpcService against a scripted peer on loopback: framing, sequence numbers, synchronous and
// asynchronous calls, dispatch of incoming frames, throttling and vanishing links.

#include "link/rpcservice.h"
#include "scriptpeer.h"

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <ctime>
#include <memory>

namespace {

// Test double with one handler of each kind: onReply records what an asynchronous reply delivered,
// and onRequest answers any request with its payload prefixed by "re:".
class Receiver : public QObject {
public:
    void onReply(const RpcHeader& h, const QByteArray& payload)
    {
        ++calls;
        lastSeq = h.seq;
        lastPayload = payload;
    }
    bool onRequest(const RpcHeader&, const QByteArray& payload, QByteArray& reply)
    {
        reply = "re:" + payload;
        return true;
    }
    int calls = 0;
    // Starts at -1, which no quint16 sequence can equal, so a comparison after an uncalled
    // receiver cannot match by accident.
    int lastSeq = -1;
    QByteArray lastPayload;
};

// Returns the CPU time used by the whole process, in seconds. Comparing it with wall time shows
// whether a wait blocks or polls.
double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

}  // namespace

// Each test function, and each data row, runs against a fresh fixture, because init() and
// cleanup() wrap every invocation; this is why a test's first request always carries sequence 0.
class TestRpcService : public QObject, private PeerFixture {
    Q_OBJECT
private slots:
    void init() { QVERIFY(start()); }
    void cleanup() { stop(); }

    void requestFrame_data();
    void requestFrame();
    void syncCallGetsReply();
    void sequenceWrapsAfter65535();
    void errorReplyFromPeer();
    void unknownRequestAndUnhandledNotification();
    void handlersDispatch();
    void readFramesReassembles_data();
    void readFramesReassembles();
    void nestedCallOnSameSocket();
    void replyCountsOnlyOnItsSocket_data();
    void replyCountsOnlyOnItsSocket();
    void asyncReceiver_data();
    void asyncReceiver();
    void throttleWaitsForReplies();
    void throttleForgetsClosedLinks();
    void linkVanishesWhileThrottled_data();
    void linkVanishesWhileThrottled();
    void linkVanishesDuringSyncCall_data();
    void linkVanishesDuringSyncCall();
    void waitingDoesNotSpin();
    void notifyAndOversizedPayloads();

};

void TestRpcService::requestFrame_data()
{
    QTest::addColumn<int>("cmd");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QByteArray>("wire");
    // The frame is the aa55 marker followed by seq, cmd and length, each a little-endian 16-bit
    // value, then the payload. For example, cmd 0x123 is written as 23 01, and the length 3 of
    // "abc" as 03 00.
    QTest::newRow("empty payload is 8 bytes") << 5 << QByteArray() << hex("aa55 0000 0500 0000");
    QTest::newRow("header little-endian") << 0x123 << QByteArray("abc") << hex("aa55 0000 2301 0300 616263");
    QTest::newRow("highest request code") << 0x7fff << QByteArray(1, '\x7f') << hex("aa55 0000 ff7f 0100 7f");
}

void TestRpcService::requestFrame()
{
    QFETCH(int, cmd);
    QFETCH(QByteArray, payload);
    QFETCH(QByteArray, wire);
    // The asynchronous call returns the sequence it used, which is 0 for the first request on a
    // fresh service.
    QCOMPARE(service->sendCommandAsync(peer->client, ushort(cmd), payload), 0);
    QVERIFY(ScriptPeer::waitFor([&] { return peer->raw.size() >= wire.size(); }));
    // Gives any extra bytes time to arrive, so the exact comparison below would also catch
    // trailing bytes.
    QTest::qWait(20);
    QCOMPARE(peer->raw.toHex(), wire.toHex());
    // The peer has no script, so nothing answers and the request stays pending.
    QCOMPARE(service->pendingCount(), 1);
}

void TestRpcService::syncCallGetsReply()
{
    peer->script = [](ScriptPeer& p, const PeerFrame& f) { p.reply(f, "ok:" + f.payload); };
    QByteArray reply;
    QVERIFY(service->sendCommand(peer->client, 258, "x", reply));
    QCOMPARE(reply, QByteArray("ok:x"));
    QCOMPARE(service->pendingCount(), 0);
    QVERIFY(service->sendCommand(peer->client, 258, "y", reply));
    QCOMPARE(reply, QByteArray("ok:y"));
    QCOMPARE(peer->frames.size(), 2);
    QCOMPARE(peer->frames.at(0).header.seq, quint16(0));
    // Sequences are taken one per request, in order.
    QCOMPARE(peer->frames.at(1).header.seq, quint16(1));
}

void TestRpcService::sequenceWrapsAfter65535()
{
    peer->script = [](ScriptPeer& p, const PeerFrame& f) { p.reply(f, "r"); };
    // 65535 is the largest quint16, so the next increment must wrap to 0 rather than overflow.
    service->setNextSequence(65535);
    QByteArray reply;
    QVERIFY(service->sendCommand(peer->client, 11, QByteArray(), reply));
    QCOMPARE(reply, QByteArray("r"));
    QCOMPARE(service->nextSequence(), quint16(0));
    QVERIFY(service->sendCommand(peer->client, 11, QByteArray(), reply));
    QCOMPARE(peer->frames.at(0).header.seq, quint16(65535));
    QCOMPARE(peer->frames.at(1).header.seq, quint16(0));
    QCOMPARE(service->pendingCount(), 0);
}

void TestRpcService::errorReplyFromPeer()
{
    peer->script = [](ScriptPeer& p, const PeerFrame& f) {
        // Answers with an error frame carrying the request's own sequence.
        p.send(RpcService::frame(f.header.seq, RpcHeader::ErrorField, QByteArray()));
    };
    // A synchronous caller sees success and an untouched buffer.
    QByteArray reply("untouched");
    // ignoreMessage also fails the test if the message is never logged, so each such line asserts
    // the debug output as well.
    QTest::ignoreMessage(QtDebugMsg, "Unknown reply seq 0");
    QVERIFY(service->sendCommand(peer->client, 40, "q", reply));
    QCOMPARE(reply, QByteArray("untouched"));

    // An asynchronous receiver is never called.
    Receiver receiver;
    QTest::ignoreMessage(QtDebugMsg, "Unknown reply seq 1");
    service->sendCommandAsync(peer->client, 40, "q", &receiver, &Receiver::onReply);
    // The pending entry is removed even though no receiver is called.
    QVERIFY(ScriptPeer::waitFor([&] { return service->pendingCount() == 0; }));
    QTest::qWait(20);
    QCOMPARE(receiver.calls, 0);
}

void TestRpcService::unknownRequestAndUnhandledNotification()
{
    // A notification nobody handles writes nothing; the unknown request after it gets
    // exactly one 8-byte error frame, which must then be the only bytes on the wire.
    peer->send(RpcService::frame(3, CmdCode::notifyField(300), "note"));
    QTest::ignoreMessage(QtDebugMsg, "Unknown command 777");
    peer->send(RpcService::frame(42, 777, "req"));
    QVERIFY(ScriptPeer::waitFor([&] { return peer->raw.size() >= 8; }));
    QTest::qWait(50);
    // A single error frame for sequence 42 (2a 00), with zero command and length fields and no
    // payload; nothing was written for the notification.
    QCOMPARE(peer->raw.toHex(), hex("aa55 2a00 0000 0000").toHex());
}

void TestRpcService::handlersDispatch()
{
    Receiver receiver;
    service->registerCommand(100, &receiver, &Receiver::onRequest);
    int notified = 0;
    QByteArray notePayload;
    quint16 noteField = 0;
    // The reply buffer set here must never reach the wire: the expected bytes below contain no
    // frame for sequence 7.
    service->registerNotify(100, &receiver, [&](const RpcHeader& h, const QByteArray& p, QByteArray& r) {
        ++notified;
        notePayload = p;
        noteField = h.cmd;
        r = "never sent";
        return true;  // notifications are never answered
    });
    auto temp = std::make_unique<QObject>();
    service->registerCommand(101, temp.get(), [](const RpcHeader&, const QByteArray&, QByteArray&) { return true; });
    // The handler for 101 is tied to temp's lifetime, so after this reset request 101 is treated
    // as unknown and gets an error frame.
    temp.reset();  // its handler goes with it
    // A reply too long for one frame goes out empty rather than with a wrapped length.
    service->registerCommand(102, service.get(), [](const RpcHeader&, const QByteArray&, QByteArray& r) {
        // 0x10000 bytes is one more than a 16-bit length field can hold. 0x10000 would wrap to a
        // length of 0 with the payload trailing, so an empty reply is expected instead.
        r = QByteArray(0x10000, 'z');
        return true;
    });

    peer->send(RpcService::frame(7, CmdCode::notifyField(100), "n"));
    peer->send(RpcService::frame(8, 100, "abc"));
    QTest::ignoreMessage(QtDebugMsg, "Unknown command 101");
    peer->send(RpcService::frame(9, 101, QByteArray()));
    QTest::ignoreMessage(QtDebugMsg, "Reply too long for cmd 102");
    peer->send(RpcService::frame(10, 102, QByteArray()));
    // In order: the real reply to sequence 8, the error frame for sequence 9, and the emptied
    // reply for sequence 10.
    const QByteArray expected = RpcService::frame(8, RpcHeader::ReplyField, "re:abc") + hex("aa55 0900 0000 0000") +
                                hex("aa55 0a00 0080 0000");
    QVERIFY(ScriptPeer::waitFor([&] { return peer->raw.size() >= expected.size(); }));
    QTest::qWait(30);
    QCOMPARE(peer->raw.toHex(), expected.toHex());
    QCOMPARE(notified, 1);
    QCOMPARE(notePayload, QByteArray("n"));
    // The notify handler sees the raw field, 100 with the top bit set (0x8064), not the bare code
    // 100.
    QCOMPARE(noteField, quint16(0x8064));

    QCOMPARE(service->unregisterNotify(100), 1);
    // Unregistering returns the number removed, so a second call finds nothing.
    QCOMPARE(service->unregisterNotify(100), 0);
    QCOMPARE(service->unregisterCommand(100), 1);
    QVERIFY(!service->hasHandler(100));
    // The reply and error handlers stay registered after the user's handlers are gone.
    QVERIFY(service->hasHandler(RpcHeader::ReplyField));
    QVERIFY(service->hasHandler(RpcHeader::ErrorField));
}

void TestRpcService::readFramesReassembles_data()
{
    QTest::addColumn<QByteArrayList>("chunks");  // sent with a pause between them
    const QByteArray reply = RpcService::frame(0, RpcHeader::ReplyField, "payload!");
    // No two adjacent stray bytes form the aa55 marker in order, so the reader has to skip them
    // and resynchronise on the real frame's marker.
    QTest::newRow("stray bytes first") << QByteArrayList{hex("00 01 aa aa 7a 55") + reply};
    // Three bytes end inside the 8-byte header.
    QTest::newRow("split header") << QByteArrayList{reply.left(3), reply.mid(3)};
    // Ten bytes are the 8-byte header plus 2 payload bytes, so only the payload is split.
    QTest::newRow("split payload") << QByteArrayList{reply.left(10), reply.mid(10)};
    // The 8-byte header plus "payload!" make 16 one-byte chunks.
    QTest::newRow("byte by byte") << [&] {
        QByteArrayList list;
        for (char c : reply)
            list << QByteArray(1, c);
        return list;
    }();
}

void TestRpcService::readFramesReassembles()
{
    QFETCH(QByteArrayList, chunks);
    // The chunks are sent in answer to the request. The reply frame is built with sequence 0,
    // which matches the only request of a fresh fixture.
    peer->script = [chunks](ScriptPeer& p, const PeerFrame&) {
        for (const QByteArray& c : chunks) {
            p.send(c);
            QTest::qWait(5);  // lets each chunk arrive on its own
        }
    };
    QByteArray reply;
    QVERIFY(service->sendCommand(peer->client, 2, QByteArray(), reply));
    QCOMPARE(reply, QByteArray("payload!"));
    // Every byte was consumed, including the stray prefix.
    QCOMPARE(peer->client->bytesAvailable(), qint64(0));
}

void TestRpcService::nestedCallOnSameSocket()
{
    // The peer asks something; answering needs a synchronous call back to the peer on the
    // same socket, made from inside that socket's own read handler.
    service->registerCommand(50, service.get(), [this](const RpcHeader&, const QByteArray&, QByteArray& r) {
        QByteArray inner;
        const bool ok = service->sendCommand(peer->client, 51, "inner", inner);
        r = ok ? inner : QByteArray("failed");
        return true;
    });
    peer->script = [](ScriptPeer& p, const PeerFrame& f) {
        if (f.header.cmd == 51)
            p.reply(f, "from peer");
    };
    QElapsedTimer t;
    t.start();
    peer->send(RpcService::frame(77, 50, QByteArray()));
    QVERIFY(ScriptPeer::waitFor([&] {
        // Frame 0 is the inner request 51; frame 1 is the answer to the outer request 77.
        return peer->frames.size() == 2;
    }));
    QVERIFY2(t.elapsed() < 2000, "the nested call waited for its timeout");
    // The outer reply carries the inner call's payload, which proves the nested call succeeded.
    QCOMPARE(peer->frames.at(1).header.cmd, RpcHeader::ReplyField);
    QCOMPARE(peer->frames.at(1).header.seq, quint16(77));
    QCOMPARE(peer->frames.at(1).payload, QByteArray("from peer"));
}

void TestRpcService::replyCountsOnlyOnItsSocket_data()
{
    QTest::addColumn<bool>("sync");
    QTest::addColumn<bool>("errorReply");
    QTest::newRow("sync, reply") << true << false;
    QTest::newRow("sync, error reply") << true << true;
    QTest::newRow("async, reply") << false << false;
    QTest::newRow("async, error reply") << false << true;
}

void TestRpcService::replyCountsOnlyOnItsSocket()
{
    // Another peer of the same service (a local client, say) answers first with the
    // request's sequence number: that neither completes nor cancels the call.
    QFETCH(bool, sync);
    QFETCH(bool, errorReply);
    // A second connection to the same service, used to send a reply with a sequence that belongs
    // to the first connection.
    ScriptPeer other(service.get());
    QVERIFY(other.start());
    // The forged frame reuses sequence 0, the sequence of the call under test.
    const QByteArray forged = RpcService::frame(0, errorReply ? RpcHeader::ErrorField : RpcHeader::ReplyField,
                                                errorReply ? QByteArray() : QByteArray("\x01", 1));
    peer->script = [&other, forged](ScriptPeer& p, const PeerFrame& f) {
        other.send(forged);
        // The genuine reply comes 200 ms later, after the forged one has been seen and ignored.
        QTimer::singleShot(200, [&p, f] { p.reply(f, "genuine"); });
    };
    if (errorReply)
        QTest::ignoreMessage(QtDebugMsg, "Unknown reply seq 0");
    // This line is expected in both the reply and the error-reply rows.
    QTest::ignoreMessage(QtDebugMsg, "Reply missing seq 0");
    Receiver receiver;
    QByteArray reply;
    if (sync) {
        QVERIFY(service->sendCommand(peer->client, 5, "pw", reply));
    } else {
        service->sendCommandAsync(peer->client, 5, "pw", &receiver, &Receiver::onReply);
        QVERIFY(ScriptPeer::waitFor([&] { return receiver.calls > 0; }));
        // Exactly once: the forged reply must not have triggered the receiver as well.
        QCOMPARE(receiver.calls, 1);
        reply = receiver.lastPayload;
    }
    QCOMPARE(reply, QByteArray("genuine"));
    QCOMPARE(service->pendingCount(), 0);
}

void TestRpcService::asyncReceiver_data()
{
    QTest::addColumn<QString>("fate");
    QTest::addColumn<int>("calls");
    QTest::newRow("alive") << "alive" << 1;
    QTest::newRow("cleared") << "cleared" << 0;
    QTest::newRow("deleted without clearing") << "deleted" << 0;
}

void TestRpcService::asyncReceiver()
{
    QFETCH(QString, fate);
    QFETCH(int, calls);
    auto receiver = std::make_unique<Receiver>();
    Receiver* raw = receiver.get();
    // The lambda in the second call captures nothing, so it can only count through a static. The
    // static is reset because it outlives each data row.
    static int seen;
    seen = 0;
    const int seq = service->sendCommandAsync(peer->client, 60, "a", raw, &Receiver::onReply);
    // A receiver-bound lambda must be dropped together with the member-function callback, which is
    // why seen follows the same expected count.
    service->sendCommandAsync(peer->client, 61, "b", raw, [](const RpcHeader&, const QByteArray&) { ++seen; });
    QVERIFY(ScriptPeer::waitFor([&] { return peer->frames.size() == 2; }));
    // In the "cleared" row the callbacks are detached explicitly; in the "deleted" row the
    // receiver is destroyed without that.
    if (fate == "cleared")
        service->clearAsyncPool(raw);
    else if (fate == "deleted")
        receiver.reset();
    for (const PeerFrame& f : peer->frames)
        peer->reply(f, "answer");
    // Pending entries are removed in every row, whether or not a callback ran.
    QVERIFY(ScriptPeer::waitFor([&] { return service->pendingCount() == 0; }));
    QTest::qWait(20);
    QCOMPARE(seen, calls);
    // In the "deleted" row the receiver is gone, so only the static counter can be checked.
    if (receiver) {
        QCOMPARE(receiver->calls, calls);
        if (calls) {
            QCOMPARE(receiver->lastSeq, seq);
            QCOMPARE(receiver->lastPayload, QByteArray("answer"));
        }
    }
}

void TestRpcService::throttleWaitsForReplies()
{
    // Without a script nothing is answered, so all 1000 requests stay pending.
    for (int i = 0; i < 1000; ++i)
        service->sendCommandAsync(peer->client, 3, QByteArray());
    // 1000 unanswered: the next one still goes out at once.
    QElapsedTimer t;
    t.start();
    // Up to 1000 unanswered requests, the 1001st still goes out at once.
    service->sendCommandAsync(peer->client, 3, QByteArray());
    QVERIFY(t.elapsed() < 1000);
    QCOMPARE(service->pendingCount(), 1001);
    QVERIFY(ScriptPeer::waitFor([&] { return peer->frames.size() == 1001; }));

    // 1001 unanswered: the next one waits until a reply brings the count to 1000.
    int framesWhenAnswered = -1;
    // After 300 ms one request is answered, lowering the count from 1001 to 1000.
    QTimer::singleShot(300, [&] {
        framesWhenAnswered = peer->frames.size();
        peer->reply(peer->frames.first(), QByteArray());
    });
    t.restart();
    // Blocks until the timer above has fired. The count goes 1001, then 1000, then back to 1001
    // with this request.
    const int seq = service->sendCommandAsync(peer->client, 3, QByteArray());
    // 250 ms rather than 300 ms leaves room for timer imprecision.
    QVERIFY(t.elapsed() >= 250);
    // 1001 frames had arrived when the reply was sent, so the blocked request had not yet been
    // written.
    QCOMPARE(framesWhenAnswered, 1001);
    // Sequences 0 to 1000 were already used.
    QCOMPARE(seq, 1001);
    QCOMPARE(service->pendingCount(), 1001);
    QVERIFY(ScriptPeer::waitFor([&] { return peer->frames.size() == 1002; }));
}

void TestRpcService::throttleForgetsClosedLinks()
{
    for (int i = 0; i < 1001; ++i)
        service->sendCommandAsync(peer->client, 3, QByteArray());
    QVERIFY(ScriptPeer::waitFor([&] { return peer->frames.size() == 1001; }));
    // The link closes while its 1001 requests are still pending.
    peer->client->abort();

    // A new link must not wait forever for replies the old one can never bring.
    ScriptPeer second(service.get());
    QVERIFY(second.start());
    QElapsedTimer t;
    t.start();
    QVERIFY(service->queueCommand(second.client, 3, QByteArray()));
    QVERIFY(t.elapsed() < 1000);
    // One pending request: those of the aborted link were discarded.
    QCOMPARE(service->pendingCount(), 1);
    // Nothing goes out on the closed link itself.
    QVERIFY(!service->queueCommand(peer->client, 3, QByteArray()));
}

void TestRpcService::linkVanishesWhileThrottled_data()
{
    QTest::addColumn<bool>("deleteSocket");
    QTest::newRow("peer closes") << false;
    QTest::newRow("socket deleted") << true;
}

void TestRpcService::linkVanishesWhileThrottled()
{
    QFETCH(bool, deleteSocket);
    for (int i = 0; i < 1001; ++i)
        service->sendCommandAsync(peer->client, 3, QByteArray());
    QVERIFY(ScriptPeer::waitFor([&] { return peer->frames.size() == 1001; }));
    // The link goes away while the next call waits for room.
    QTimer::singleShot(100, [&] {
        if (deleteSocket)
            delete peer->client;
        else
            peer->conn->close();
    });
    QElapsedTimer t;
    t.start();
    // Returns false, and within 2 s rather than after a long wait.
    QVERIFY(!service->queueCommand(peer->client, 3, QByteArray()));
    QVERIFY(t.elapsed() < 2000);
    // None of the 1001 pending requests outlives its link.
    QCOMPARE(service->pendingCount(), 0);
}

void TestRpcService::linkVanishesDuringSyncCall_data()
{
    QTest::addColumn<bool>("deleteSocket");
    QTest::newRow("peer closes") << false;
    QTest::newRow("socket deleted") << true;
}

void TestRpcService::linkVanishesDuringSyncCall()
{
    QFETCH(bool, deleteSocket);
    // The link goes away after the request has arrived. In the deletion row this happens 50 ms
    // later, on a timer.
    peer->script = [deleteSocket](ScriptPeer& p, const PeerFrame&) {
        if (deleteSocket)
            QTimer::singleShot(50, [&p] { delete p.client; });
        else
            p.conn->close();
    };
    QElapsedTimer t;
    t.start();
    QByteArray reply("untouched");
    QTest::ignoreMessage(QtDebugMsg, "Connection closed during cmd 12");
    QVERIFY(!service->sendCommand(peer->client, 12, QByteArray(), reply));
    QVERIFY(t.elapsed() < 2000);
    // A failed call leaves the caller's buffer as it was.
    QCOMPARE(reply, QByteArray("untouched"));
    QCOMPARE(service->pendingCount(), 0);
    // Later calls fail at once.
    QVERIFY(!service->sendCommand(peer->client, 12, QByteArray(), reply));
}

void TestRpcService::waitingDoesNotSpin()
{
    peer->script = [](ScriptPeer& p, const PeerFrame& f) {
        // A reply 600 ms after the request gives the wait a measurable length.
        QTimer::singleShot(600, [&p, f] { p.reply(f, "late"); });
    };
    const double cpu0 = processCpuSeconds();
    QElapsedTimer t;
    t.start();
    QByteArray reply;
    QVERIFY(service->sendCommand(peer->client, 11, QByteArray(), reply));
    const double wall = t.elapsed() / 1000.0;
    const double cpu = processCpuSeconds() - cpu0;
    QCOMPARE(reply, QByteArray("late"));
    // 0.55 s rather than 0.6 s tolerates timer slack.
    QVERIFY(wall >= 0.55);
    // A busy-polling wait would use close to one CPU second per wall second; the test requires
    // less than a quarter of that.
    QVERIFY2(cpu < 0.25 * wall, qPrintable(QString("cpu %1 s for a %2 s wait").arg(cpu).arg(wall)));
}

void TestRpcService::notifyAndOversizedPayloads()
{
    // sendNotify hands its frame to this signal instead of a socket, so the spy sees the exact
    // bytes.
    QSignalSpy spy(service.get(), &RpcService::notifyData);
    service->sendCommandAsync(peer->client, 3, QByteArray());  // uses sequence 0
    service->sendNotify(259, "n");
    QCOMPARE(spy.size(), 1);
    // The notify frame takes sequence 1, and its command field is 259 with the top bit set,
    // written as 03 81.
    QCOMPARE(spy.at(0).at(0).toByteArray().toHex(), hex("aa55 0100 0381 0100 6e").toHex());
    // The request and the notify each used one sequence.
    QCOMPARE(service->nextSequence(), quint16(2));

    // Lengths above 16 bits cannot be framed: nothing is sent.
    const QByteArray big(0x10000, 'x');
    QByteArray reply;
    QVERIFY(!service->sendCommand(peer->client, 3, big, reply));
    QVERIFY(!service->queueCommand(peer->client, 3, big));
    service->sendNotify(259, big);
    // The oversized notify emitted nothing.
    QCOMPARE(spy.size(), 1);
    // 0xFFFF is the largest length that fits, so this request is sent. It is the second frame the
    // peer receives, after the small request, because the oversized calls above sent nothing.
    QVERIFY(service->sendCommandAsync(peer->client, 3, QByteArray(0xFFFF, 'y')) > 0);
    QVERIFY(ScriptPeer::waitFor([&] { return peer->frames.size() == 2; }));
    QCOMPARE(peer->frames.at(1).payload.size(), 0xFFFF);
    QVERIFY(!service->sendCommand(nullptr, 3, QByteArray(), reply));
    // With a null socket the synchronous call fails and the asynchronous one returns 0.
    QCOMPARE(service->sendCommandAsync(nullptr, 3, QByteArray()), 0);
}

// Builds a QCoreApplication, whose event loop the sockets, timers and waits in these tests rely
// on.
QTEST_GUILESS_MAIN(TestRpcService)
#include "tst_rpcservice.moc"
