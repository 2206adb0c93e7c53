// The typed machine commands against a scripted peer: request and reply layouts, failure
// values, block-wise file reading and writing, and image rows.

#include "link/cmdcodes.h"
#include "link/payload.h"
#include "link/remcmd.h"
#include "link/rpcservice.h"
#include "scriptpeer.h"

#include <QSignalSpy>
#include <QtTest>
#include <functional>
#include <memory>

using Call = std::function<QVariant(QIODevice*, RpcService*)>;
using Progress = QList<QPair<int, int>>;  // slowData(done, total) in order
// Each Call wraps one RemCmd function, so commands with different signatures share one data
// column. Registering Call and ScriptPeer::Script lets QTest rows carry them as variants.
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(ScriptPeer::Script)

namespace {

// A file request as the peer sees it.
struct FileRequest {
    QString name;
    qint64 pos = 0;
    quint16 count = 0;
};

// Reads the fields in request order: length-prefixed name, 64-bit position, 16-bit count. The
// request 00000002 0066 0000000000000000 0002 reads as "f", 0, 2. A cut payload is not detected
// here; the missing fields keep their defaults.
FileRequest parseFileRequest(const QByteArray& payload)
{
    FileRequest r;
    Payload::Reader in(payload);
    in >> r.name >> r.pos >> r.count;
    return r;
}

// The machine's file reply layout is total size, position of the block, then the block with its
// 32-bit length. For example, 000000000000000a 0000000000000000 00000002 0102 is a 10-byte file
// answered with 2 bytes at 0.
QByteArray fileReply(qint64 size, qint64 pos, const QByteArray& data)
{
    return Payload::make(size, pos, data);
}

// Serves `content` block by block as the machine does.
ScriptPeer::Script serveFile(const QByteArray& content)
{
    // Each reply carries the full file size and the slice starting at the asked position. A
    // request at or past the end gets no bytes, which is how the last block comes out shorter than
    // asked.
    return [content](ScriptPeer& p, const PeerFrame& f) {
        const FileRequest r = parseFileRequest(f.payload);
        p.reply(f, fileReply(content.size(), r.pos, content.mid(int(r.pos), r.count)));
    };
}

// Byte i is (7*i + i/256) & 0xff. Without the i/256 term, byte 256 would equal byte 0, because
// 7*256 = 1792 is 0 mod 256. With it, byte 256 is 1 and byte 0 is 0, so a block placed at the
// wrong 256-byte offset still compares unequal.
QByteArray patterned(int size)
{
    QByteArray b(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 7 + i / 256) & 0xff);
    return b;
}

}  // namespace

// PeerFixture is inherited privately, and init() and cleanup() rebuild it. Each test function
// therefore gets a fresh RpcService, whose pending replies and sequence numbers start empty.
class TestRemCmd : public QObject, private PeerFixture {
    Q_OBJECT
private slots:
    void init() { QVERIFY(start()); }
    void cleanup() { stop(); }

    void commandLayouts_data();
    void commandLayouts();
    void failureValuesWithoutLink();
    void readFileInBlocks_data();
    void readFileInBlocks();
    void readFileFaultyPeer_data();
    void readFileFaultyPeer();
    void readFileLimit_data();
    void readFileLimit();
    void writeFileBlocks_data();
    void writeFileBlocks();
    void writeFileOnClosedLink();
    void writeFileChecked_data();
    void writeFileChecked();
    void readImageRows_data();
    void readImageRows();

};

// Each row has five columns: the call, the command code and request payload the peer must see, the
// payload the peer answers with, and the value the call must return.
void TestRemCmd::commandLayouts_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QVariant>("result");

    // QByteArray::fromHex skips characters that are not hex digits. The spaces in the row texts
    // only group fields: 4-byte lengths and ints, 1-byte flags, 2-byte UTF-16 units.
    const auto row = [](const char* name, Call call, int code, const char* request, const char* reply,
                        const QVariant& result) {
        QTest::newRow(name) << call << code << hex(request) << hex(reply) << result;
    };
    // Strings: 32-bit byte length, UTF-16 big-endian.  "ab" = 00000004 0061 0062.
    row("runCommand", [](QIODevice* d, RpcService* s) { return QVariant(RemCmd::runCommand(d, s, "ab")); }, 6,
        "00000004 00610062", "00000003", 3);
    // An empty reply makes runCommand return -1 rather than a count.
    row("runCommand empty reply", [](QIODevice* d, RpcService* s) { return QVariant(RemCmd::runCommand(d, s, "ab")); },
        6, "00000004 00610062", "", -1);
    // The variant in the reply has type id 2 (QMetaType::Int), a zero null flag and the value 5.
    // An empty reply yields an invalid QVariant.
    row("getSetting", [](QIODevice* d, RpcService* s) { return RemCmd::getSetting(d, s, "k"); }, 9, "00000002 006b",
        "00000002 00 00000005", 5);
    row("getSetting empty reply", [](QIODevice* d, RpcService* s) { return RemCmd::getSetting(d, s, "k"); }, 9,
        "00000002 006b", "", QVariant());
    // The reply is empty, yet the result is true: the outcome does not hinge on any reply content.
    row("setSetting", [](QIODevice* d, RpcService* s) { return QVariant(RemCmd::setSetting(d, s, "k", 5)); }, 10,
        "00000002 006b 00000002 00 00000005", "", true);
    // Type id 10 is QMetaType::QString. The string itself uses the 32-bit byte length and UTF-16
    // layout, so 00000002 0061 is "a".
    row("getSettingB", [](QIODevice* d, RpcService* s) { return RemCmd::getSettingB(d, s, "k"); }, 14, "00000002 006b",
        "0000000a 00 00000002 0061", QString("a"));
    // A bool variant is type id 1, the null flag, then one byte.
    row("setSettingB", [](QIODevice* d, RpcService* s) { return QVariant(RemCmd::setSettingB(d, s, "k", true)); }, 15,
        "00000002 006b 00000001 00 01", "", true);
    row("slideshowTime", [](QIODevice* d, RpcService* s) { return QVariant(RemCmd::slideshowTime(d, s)); }, 11, "",
        "0000000a", 10);
    // With no reply at all, slideshowTime returns 0.
    row("slideshowTime none", [](QIODevice* d, RpcService* s) { return QVariant(RemCmd::slideshowTime(d, s)); }, 11,
        "", "", 0);
    // Each output starts at -9, so the row shows that all four values are written. fffffffe is
    // read as the signed value -2.
    row("storageInfo",
        [](QIODevice* d, RpcService* s) {
            int a = -9, b = -9, c = -9, e = -9;
            const bool ok = RemCmd::storageInfo(d, s, &a, &b, &c, &e);
            return QVariant(QVariantList{ok, a, b, c, e});
        },
        13, "", "00000064 000000c8 00000001 fffffffe", QVariantList{true, 100, 200, 1, -2});
    // Only the first output is passed here. An empty reply returns false and leaves it at -9.
    row("storageInfo empty reply",
        [](QIODevice* d, RpcService* s) {
            int a = -9;
            const bool ok = RemCmd::storageInfo(d, s, &a);
            return QVariant(QVariantList{ok, a});
        },
        13, "", "", QVariantList{false, -9});
    row("recallPreset", [](QIODevice* d, RpcService* s) { return QVariant(RemCmd::recallPreset(d, s, "P", 1)); }, 256,
        "00000002 0050 00000001", "01", true);
    row("recallPreset refused", [](QIODevice* d, RpcService* s) { return QVariant(RemCmd::recallPreset(d, s, "P", 1)); },
        256, "00000002 0050 00000001", "00", false);
    // A reply byte of ff counts as success, just like 01; only 00 is a refusal.
    row("recallPreset negative byte",
        [](QIODevice* d, RpcService* s) { return QVariant(RemCmd::recallPreset(d, s, "P", 0)); }, 256,
        "00000002 0050 00000000", "ff", true);
    row("recallPreset empty reply",
        [](QIODevice* d, RpcService* s) { return QVariant(RemCmd::recallPreset(d, s, "P", 1)); }, 256,
        "00000002 0050 00000001", "", false);
    row("storePreset", [](QIODevice* d, RpcService* s) { return QVariant(RemCmd::storePreset(d, s, "P")); }, 257,
        "00000002 0050", "01", true);
    row("currentPreset", [](QIODevice* d, RpcService* s) { return QVariant(RemCmd::currentPreset(d, s)); }, 258, "",
        "00000004 00500031", QString("P1"));
    // The call's isNull() is compared, not emptiness: with no reply, the preset name must be a
    // null string.
    row("currentPreset empty reply",
        [](QIODevice* d, RpcService* s) { return QVariant(RemCmd::currentPreset(d, s).isNull()); }, 258, "", "", true);
    // The request is a single byte 07 followed by the 16-bit 1234. The reply is the 16-bit 0102
    // and the signed 32-bit fffffffd, which is -3.
    row("queryPair",
        [](QIODevice* d, RpcService* s) {
            quint16 a = 0;
            qint32 b = 0;
            const bool ok = RemCmd::queryPair(d, s, 7, 0x1234, &a, &b);
            return QVariant(QVariantList{ok, a, b});
        },
        260, "07 1234", "0102 fffffffd", QVariantList{true, 0x0102, -3});
    // playIndex and playName share code 288. The leading 32-bit value, 0 or 1, marks whether an
    // index or a name follows.
    row("playIndex", [](QIODevice* d, RpcService* s) { return QVariant(RemCmd::playIndex(d, s, 4, 1)); }, 288,
        "00000000 00000004 00000001", "", true);
    row("playName", [](QIODevice* d, RpcService* s) { return QVariant(RemCmd::playName(d, s, "s", 2)); }, 288,
        "00000001 00000002 0073 00000002", "", true);
    row("playerCommand291", [](QIODevice* d, RpcService* s) { return QVariant(RemCmd::playerCommand291(d, s)); }, 291,
        "", "", true);
    // The two ints travel as one byte each, so -1 goes out as ff.
    row("setRecordFile", [](QIODevice* d, RpcService* s) { return QVariant(RemCmd::setRecordFile(d, s, "r", 1, -1)); },
        303, "00000002 0072 01 ff", "", true);
    row("recorderCommand304", [](QIODevice* d, RpcService* s) { return QVariant(RemCmd::recorderCommand304(d, s)); },
        304, "", "", true);
    row("selectGroup", [](QIODevice* d, RpcService* s) { return QVariant(RemCmd::selectGroup(d, s, 3)); }, 310,
        "00000003", "", true);
    row("createGroup", [](QIODevice* d, RpcService* s) { return QVariant(RemCmd::createGroup(d, s, "g")); }, 313,
        "00000002 0067", "01", true);
    row("renameGroup", [](QIODevice* d, RpcService* s) { return QVariant(RemCmd::renameGroup(d, s, 2, "g")); }, 314,
        "00000002 00000002 0067", "01", true);
    row("deleteGroup", [](QIODevice* d, RpcService* s) { return QVariant(RemCmd::deleteGroup(d, s, 2)); }, 315,
        "00000002", "00", false);
    row("statusPoll", [](QIODevice* d, RpcService* s) { return QVariant(RemCmd::statusPoll(d, s, -1)); }, 321,
        "ffffffff", "00000007", 7);
    row("renameSong", [](QIODevice* d, RpcService* s) { return QVariant(RemCmd::renameSong(d, s, 1, 2, "x")); }, 324,
        "00000001 00000002 00000002 0078", "01", true);
    row("saveListToUsb", [](QIODevice* d, RpcService* s) { return QVariant(RemCmd::saveListToUsb(d, s)); }, 325, "",
        "01", true);
    // fileExists sends code 2 as a 2-byte read at position 0. It is true when the reply announces
    // a size of 10, and false for an announced size of 0 or an empty reply.
    row("fileExists", [](QIODevice* d, RpcService* s) { return QVariant(RemCmd::fileExists(d, s, "f")); }, 2,
        "00000002 0066 0000000000000000 0002", "000000000000000a 0000000000000000 00000002 0102", true);
    row("fileExists empty file", [](QIODevice* d, RpcService* s) { return QVariant(RemCmd::fileExists(d, s, "f")); },
        2, "00000002 0066 0000000000000000 0002", "0000000000000000 0000000000000000 00000000", false);
    row("fileExists cannot open", [](QIODevice* d, RpcService* s) { return QVariant(RemCmd::fileExists(d, s, "f")); },
        2, "00000002 0066 0000000000000000 0002", "", false);
}

// The script answers every frame with the row's canned reply, whatever it asked.
void TestRemCmd::commandLayouts()
{
    QFETCH(Call, call);
    QFETCH(int, code);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    QFETCH(QVariant, result);
    peer->script = [reply](ScriptPeer& p, const PeerFrame& f) { p.reply(f, reply); };

    // The call returns a result before the final checks, so it has already received the canned
    // reply by then.
    QCOMPARE(call(peer->client, service.get()), result);
    // The peer records frames from its own readyRead events, which may still be due after the call
    // returns. A pending count of 0 also shows the reply was taken by the request.
    QVERIFY(ScriptPeer::waitFor([&] { return !peer->frames.isEmpty() && service->pendingCount() == 0; }));
    QCOMPARE(peer->frames.size(), 1);
    QCOMPARE(peer->frames.at(0).header.cmd, quint16(code));
    // Both sides are compared as hex text, so a mismatch prints readable bytes.
    QCOMPARE(peer->frames.at(0).payload.toHex(), request.toHex());
}

// Every command gets a null device here, except saveListToUsb, which gets a null service instead.
// Each must return its failure value.
void TestRemCmd::failureValuesWithoutLink()
{
    RpcService* s = service.get();
    QCOMPARE(RemCmd::readFile(nullptr, s, "f"), QByteArray());
    QVERIFY(!RemCmd::fileExists(nullptr, s, "f"));
    QVERIFY(!RemCmd::writeFile(nullptr, s, "f", "data"));
    QCOMPARE(RemCmd::runCommand(nullptr, s, "ls"), -1);
    QVERIFY(!RemCmd::getSetting(nullptr, s, "k").isValid());
    QCOMPARE(RemCmd::slideshowTime(nullptr, s), 0);
    QVERIFY(!RemCmd::storageInfo(nullptr, s));
    QVERIFY(!RemCmd::recallPreset(nullptr, s, "P", 1));
    QVERIFY(RemCmd::currentPreset(nullptr, s).isNull());
    QVERIFY(!RemCmd::playerCommand291(nullptr, s));
    QCOMPARE(RemCmd::statusPoll(nullptr, s), 0);
    QVERIFY(!RemCmd::saveListToUsb(peer->client, nullptr));
    // The image stays black.
    const QImage image = RemCmd::readImage(nullptr, s, "i");
    QCOMPARE(image.size(), QSize(240, 135));
    QCOMPARE(image.pixel(0, 0), qRgb(0, 0, 0));
}

// Files are read in 512-byte blocks, and reading stops once the announced size has arrived. An
// empty file still costs one request at 0, since its size only arrives in the reply. 512 bytes
// need one request; 1025 need three, at 0, 512 and 1024.
void TestRemCmd::readFileInBlocks_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QList<qint64>>("positions");
    QTest::newRow("empty") << 0 << QList<qint64>{0};
    QTest::newRow("one short block") << 100 << QList<qint64>{0};
    QTest::newRow("exactly one block") << 512 << QList<qint64>{0};
    QTest::newRow("1024 bytes") << 1024 << QList<qint64>{0, 512};
    QTest::newRow("1025 bytes") << 1025 << QList<qint64>{0, 512, 1024};
}

// Besides the positions, every request must ask 512 bytes for the same name.
void TestRemCmd::readFileInBlocks()
{
    QFETCH(int, size);
    QFETCH(QList<qint64>, positions);
    const QByteArray content = patterned(size);
    peer->script = serveFile(content);

    QCOMPARE(RemCmd::readFile(peer->client, service.get(), "dir/presets.ini"), content);
    QList<qint64> asked;
    for (const PeerFrame& f : peer->frames) {
        const FileRequest r = parseFileRequest(f.payload);
        QCOMPARE(f.header.cmd, quint16(CmdCode::ReadFile));
        QCOMPARE(r.name, QString("dir/presets.ini"));
        QCOMPARE(r.count, quint16(512));
        asked << r.pos;
    }
    QCOMPARE(asked, positions);
}

// Each row gives the peer's faulty behaviour, the debug line the reader must log (empty means
// none), and how many requests go out before reading stops.
void TestRemCmd::readFileFaultyPeer_data()
{
    QTest::addColumn<ScriptPeer::Script>("script");
    QTest::addColumn<QString>("debug");
    QTest::addColumn<int>("requests");

    // One reply carries 513 bytes where 512 were asked. The reader gives up after the first
    // request.
    QTest::newRow("block of 513 bytes") << ScriptPeer::Script([](ScriptPeer& p, const PeerFrame& f) {
        p.reply(f, fileReply(2000, 0, QByteArray(513, 'x')));
    }) << "RemCmd::readFile data.size() != 512" << 1;
    // The second reply claims position 7 where 512 was asked, which produces the logged pair "512
    // 7".
    QTest::newRow("wrong position") << ScriptPeer::Script([](ScriptPeer& p, const PeerFrame& f) {
        const FileRequest r = parseFileRequest(f.payload);
        p.reply(f, fileReply(2000, r.pos ? 7 : 0, QByteArray(512, 'x')));
    }) << "RemCmd::readFile pos != fpos; 512 7" << 2;
    // An empty block at 512, while the file is announced as 2000 bytes, stops the read.
    QTest::newRow("empty block before the end") << ScriptPeer::Script([](ScriptPeer& p, const PeerFrame& f) {
        const FileRequest r = parseFileRequest(f.payload);
        p.reply(f, fileReply(2000, r.pos, r.pos ? QByteArray() : QByteArray(512, 'x')));
    }) << "RemCmd::readFile empty block at 512 of 2000" << 2;
    // An empty reply to the second request ends the read without any debug line.
    QTest::newRow("cannot open midway") << ScriptPeer::Script([](ScriptPeer& p, const PeerFrame& f) {
        const FileRequest r = parseFileRequest(f.payload);
        p.reply(f, r.pos ? QByteArray() : fileReply(2000, 0, QByteArray(512, 'x')));
    }) << QString() << 2;
    // The 20 bytes left are the size, the position and the 4-byte block length, with none of the
    // 512 bytes it announces.
    QTest::newRow("truncated reply") << ScriptPeer::Script([](ScriptPeer& p, const PeerFrame& f) {
        p.reply(f, fileReply(2000, 0, QByteArray(512, 'x')).left(20));
    }) << "RemCmd::readFile short reply" << 1;
    // The error frame answers the first request of a fresh service, whose sequence number is 0.
    // That frame is not taken as the awaited reply, and the service logs it.
    QTest::newRow("error reply") << ScriptPeer::Script([](ScriptPeer& p, const PeerFrame& f) {
        p.send(RpcService::frame(f.header.seq, RpcHeader::ErrorField, QByteArray()));
    }) << "Unknown reply seq 0" << 1;
}

void TestRemCmd::readFileFaultyPeer()
{
    QFETCH(ScriptPeer::Script, script);
    QFETCH(QString, debug);
    QFETCH(int, requests);
    peer->script = script;
    // ignoreMessage keeps the expected line out of the output. QTest also fails the function if
    // that line never appears.
    if (!debug.isEmpty())
        QTest::ignoreMessage(QtDebugMsg, qPrintable(debug));
    const QByteArray content = RemCmd::readFile(peer->client, service.get(), "f");
    // A fault anywhere drops the whole read: the result is empty, never the blocks that had
    // arrived.
    QVERIFY(content.isEmpty());
    QCOMPARE(peer->frames.size(), requests);
}

// With a limit of 1536, a file of exactly 1536 bytes takes three 512-byte requests. At 1537 bytes,
// the size announced in the first reply is already too large, so no second request goes out.
void TestRemCmd::readFileLimit_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("requests");
    QTest::newRow("at the limit") << 1536 << 1536 << 3;
    QTest::newRow("one byte over") << 1537 << 1536 << 1;
}

void TestRemCmd::readFileLimit()
{
    QFETCH(int, size);
    QFETCH(int, limit);
    QFETCH(int, requests);
    // The peer announces `size`; blocks are served as asked.
    peer->script = [size](ScriptPeer& p, const PeerFrame& f) {
        const FileRequest r = parseFileRequest(f.payload);
        p.reply(f, fileReply(size, r.pos, patterned(int(qMin<qint64>(r.count, size - r.pos)))));
    };
    if (size > limit)
        QTest::ignoreMessage(QtDebugMsg, qPrintable(QString("RemCmd::readFile file too large %1").arg(size)));
    const QByteArray content = RemCmd::readFile(peer->client, service.get(), "presets.ini", limit);
    QCOMPARE(content.size(), size > limit ? 0 : size);
    QCOMPARE(peer->frames.size(), requests);
}

// Each progress pair is (done, total). The first pair comes before any block and one more follows
// each block. An empty file still sends one empty block, which gives {0,0} twice.
void TestRemCmd::writeFileBlocks_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QList<int>>("blockSizes");
    QTest::addColumn<Progress>("progress");
    QTest::newRow("empty") << 0 << QList<int>{0} << Progress{{0, 0}, {0, 0}};
    QTest::newRow("1000 bytes") << 1000 << QList<int>{512, 488}
                                << Progress{{0, 1000}, {512, 1000}, {1000, 1000}};
    QTest::newRow("1024 bytes") << 1024 << QList<int>{512, 512}
                                << Progress{{0, 1024}, {512, 1024}, {1024, 1024}};
}

void TestRemCmd::writeFileBlocks()
{
    QFETCH(int, size);
    QFETCH(QList<int>, blockSizes);
    QFETCH(Progress, progress);
    const QByteArray content = patterned(size);
    // The spy is attached before writeFile, so the first progress signal, sent before any block,
    // is also recorded.
    QSignalSpy spy(service.get(), &RpcService::slowData);

    QVERIFY(RemCmd::writeFile(peer->client, service.get(), "songs/list.txt", content));
    Progress seen;
    for (const QList<QVariant>& args : spy)
        seen << qMakePair(args.at(0).toInt(), args.at(1).toInt());
    QCOMPARE(seen, progress);

    // Frames arrive at the peer through the event loop, so the test waits for the expected count
    // first.
    QVERIFY(ScriptPeer::waitFor([&] { return peer->frames.size() == blockSizes.size(); }));
    // A short extra wait gives any surplus frame time to arrive, so the next compare also catches
    // too many frames.
    QTest::qWait(20);
    QCOMPARE(peer->frames.size(), blockSizes.size());
    QByteArray joined;
    for (int i = 0; i < peer->frames.size(); ++i) {
        const PeerFrame& f = peer->frames.at(i);
        QCOMPARE(f.header.cmd, quint16(CmdCode::WriteFile));
        QString name;
        // The fields start at values the payload cannot leave unchanged for a correct frame, so
        // every field is shown to be decoded.
        quint8 append = 9;
        qint64 pos = -1;
        QByteArray block;
        Payload::Reader r(f.payload);
        r >> name >> append >> pos >> block;
        QVERIFY(r.ok() && r.atEnd());
        QCOMPARE(name, QString("songs/list.txt"));
        // Only the first block starts the file anew (append 0); each later block appends at 512 *
        // i.
        QCOMPARE(int(append), i == 0 ? 0 : 1);
        QCOMPARE(pos, qint64(512) * i);
        QCOMPARE(block.size(), blockSizes.at(i));
        QVERIFY(!block.isNull());  // an empty block is sent as length 0, not as a null array
        joined += block;
    }
    QCOMPARE(joined, content);
    // The writer does not wait: the replies are still due.
    QCOMPARE(service->pendingCount(), blockSizes.size());
}

// The file is 1300 bytes, written in blocks of 512, 512 and 276. Each row names the faulty block
// (-1 for none), how the peer fails it, and the expected result.
void TestRemCmd::writeFileChecked_data()
{
    QTest::addColumn<int>("faultyBlock");  // -1: none
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("written");
    QTest::newRow("every block written") << -1 << "" << true;
    QTest::newRow("first block short") << 0 << "short" << false;
    QTest::newRow("middle block refused") << 1 << "empty" << false;
    QTest::newRow("last block refused") << 2 << "empty" << false;
    QTest::newRow("first block unanswered") << 0 << "silent" << false;
    QTest::newRow("middle block unknown to the peer") << 1 << "error" << false;
}

void TestRemCmd::writeFileChecked()
{
    QFETCH(int, faultyBlock);
    QFETCH(QString, fault);
    QFETCH(bool, written);
    const QByteArray content = patterned(1300);  // blocks of 512, 512 and 276 bytes
    // The block index follows from the position, for example 1024 / 512 = 2. A correct answer
    // echoes the new end, the position and the count written. A "short" fault claims 100 bytes for
    // the block.
    peer->script = [&](ScriptPeer& p, const PeerFrame& f) {
        QString name;
        quint8 append = 0;
        qint64 pos = 0;
        QByteArray block;
        Payload::Reader in(f.payload);
        in >> name >> append >> pos >> block;
        const int index = int(pos / 512);
        qint64 count = block.size();
        if (index == faultyBlock) {
            if (fault == "silent")
                return;
            if (fault == "error") {
                p.send(RpcService::frame(f.header.seq, RpcHeader::ErrorField, QByteArray()));
                return;
            }
            if (fault == "empty") {
                p.reply(f, QByteArray());
                return;
            }
            count = 100;
        }
        p.reply(f, Payload::make(pos + count, pos, count));
    };
    // The peer sees three frames in every row, even when block 0 fails. All blocks go out, and the
    // fault only turns the result to false.
    QCOMPARE(RemCmd::writeFileChecked(peer->client, service.get(), "presets.ini", content), written);
    QCOMPARE(peer->frames.size(), 3);
}

void TestRemCmd::writeFileOnClosedLink()
{
    // Once the socket is aborted, writeFile fails before emitting any progress signal.
    peer->client->abort();
    QSignalSpy spy(service.get(), &RpcService::slowData);
    QVERIFY(!RemCmd::writeFile(peer->client, service.get(), "f", QByteArray(1000, 'x')));
    QCOMPARE(spy.size(), 0);
}

// An RGB32 row of 240 pixels is 960 bytes, and each request asks for one row. The whole image
// therefore takes 135 requests of 960 bytes.
void TestRemCmd::readImageRows_data()
{
    QTest::addColumn<ScriptPeer::Script>("script");
    QTest::addColumn<int>("rowsRead");      // rows that got data
    QTest::addColumn<int>("pixelsInRow0");  // pixels of row 0 that got data
    QTest::addColumn<int>("requests");

    const QByteArray full = patterned(240 * 135 * 4);
    QTest::newRow("whole image") << serveFile(full) << 135 << 240 << 135;
    QTest::newRow("short first row") << ScriptPeer::Script([full](ScriptPeer& p, const PeerFrame& f) {
        const FileRequest r = parseFileRequest(f.payload);
        // Only the reply at position 0 is cut to 500 bytes, which is 125 pixels. Later requests
        // start at 500 and are served in full, so every row still gets a request.
        p.reply(f, fileReply(full.size(), r.pos, full.mid(int(r.pos), r.pos == 0 ? 500 : r.count)));
    }) << 135 << 125 << 135;
    QTest::newRow("fails at row 3") << ScriptPeer::Script([full](ScriptPeer& p, const PeerFrame& f) {
        const FileRequest r = parseFileRequest(f.payload);
        // Replies from 2880 on, which is 3 * 960, are empty. Rows 0 to 2 get data, and the fourth
        // request is the last.
        p.reply(f, r.pos >= 3 * 960 ? QByteArray() : fileReply(full.size(), r.pos, full.mid(int(r.pos), r.count)));
    }) << 3 << 240 << 4;
}

void TestRemCmd::readImageRows()
{
    QFETCH(ScriptPeer::Script, script);
    QFETCH(int, rowsRead);
    QFETCH(int, pixelsInRow0);
    QFETCH(int, requests);
    peer->script = script;
    const QByteArray full = patterned(240 * 135 * 4);

    const QImage image = RemCmd::readImage(peer->client, service.get(), "still.raw");
    QCOMPARE(image.size(), QSize(240, 135));
    QCOMPARE(image.format(), QImage::Format_RGB32);
    QCOMPARE(peer->frames.size(), requests);
    QCOMPARE(parseFileRequest(peer->frames.at(0).payload).count, quint16(960));

    // Row 0 holds the first bytes of the file; what did not arrive is black.
    const uchar* row0 = image.constScanLine(0);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(row0), pixelsInRow0 * 4), full.left(pixelsInRow0 * 4));
    if (pixelsInRow0 < 240)
        QCOMPARE(image.pixel(pixelsInRow0, 0), qRgb(0, 0, 0));
    // Each later row continues where the data of the one before ended.
    if (rowsRead > 1) {
        // Rows are filled in order from the running file position. With a full row 0, row 2 starts
        // at 960 + 960 = 1920; with the 500-byte row 0, it starts at 500 + 960 = 1460.
        const int offset = pixelsInRow0 * 4 + 960;
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(image.constScanLine(2)), 960), full.mid(offset, 960));
    }
    // When reading stops early, the first row without data stays black, like the failure image.
    if (rowsRead < 135)
        QCOMPARE(image.pixel(10, rowsRead), qRgb(0, 0, 0));
}

// The GUI-less main runs the event loop needed by the sockets. The QImage results do not need a
// widget application.
QTEST_GUILESS_MAIN(TestRemCmd)
#include "tst_remcmd.moc"
