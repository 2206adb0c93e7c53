// The streamer's status record and the preview's reassembly, fed bytes directly.

#include "link/payload.h"
#include "link/sboxprotocol.h"

#include <QtTest>

class TstSboxProtocol : public QObject {
    Q_OBJECT

    static Sbox::Status status(int cameras)
    {
        Sbox::Status s;
        s.outFlags = 3;
        s.outWidth = 1920;
        s.outHeight = 1080;
        s.fps = 30;
        s.audioFlag = 1;
        s.sampleRate = 44100;
        s.channels = 1;
        for (int i = 0; i < cameras; ++i)
            s.cameras.append(Sbox::Camera{qint8(i), 100 + i, 50 + i});
        return s;
    }

private slots:
    void statusRecord_data()
    {
        QTest::addColumn<int>("records");   // camera records in the payload
        QTest::addColumn<int>("count");     // the count it announces
        QTest::addColumn<int>("cut");       // bytes cut off its end
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("cameras");   // records kept
        QTest::newRow("whole") << 3 << 3 << 0 << true << 3;
        QTest::newRow("no cameras") << 0 << 0 << 0 << true << 0;
        QTest::newRow("last record cut short") << 3 << 3 << 1 << false << 0;
        QTest::newRow("count beyond the records") << 2 << 1000000 << 0 << false << 0;
        QTest::newRow("negative count") << 0 << -5 << 0 << true << 0;
        QTest::newRow("more than are ever shown") << Sbox::MaxCameras + 4 << Sbox::MaxCameras + 4 << 0 << true << Sbox::MaxCameras;
        QTest::newRow("head cut short") << 0 << 0 << 20 << false << 0;
    }
    void statusRecord()
    {
        QFETCH(int, records);
        QFETCH(int, count);
        QFETCH(int, cut);
        const Sbox::Status sent = status(records);
        QByteArray payload = Sbox::valuePayload(Sbox::FullStatus, count, &sent);
        payload.chop(cut);
        Sbox::Value v;
        v.kind = -7;
        QTEST(Sbox::parseValue(payload, &v), "ok");
        if (v.kind == -7)
            return;  // nothing of a refused payload is taken
        QTEST(v.status.cameras.size(), "cameras");
        QCOMPARE(v.status.fps, 30);
        QCOMPARE(v.status.sampleRate, 44100);
        if (!v.status.cameras.isEmpty())
            QCOMPARE(v.status.cameras.last().width, 100 + v.status.cameras.size() - 1);
    }

    void states_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("state");
        QTest::newRow("3") << 3 << int(Sbox::State::Ok);
        QTest::newRow("1") << 1 << int(Sbox::State::Connecting);
        QTest::newRow("0") << 0 << int(Sbox::State::Stop);
        QTest::newRow("2") << 2 << int(Sbox::State::Stop);
        QTest::newRow("-1 (all bits)") << -1 << int(Sbox::State::Ok);
    }
    void states()
    {
        QFETCH(int, flags);
        QTEST(int(Sbox::stateOf(flags)), "state");
    }

    void overflowAndWrap()
    {
        // Small buffers show the overflow check that the 16-bit offsets keep out of reach
        // of the real one: a frame must stay below the buffer's size.
        const QByteArray data(1030, 'x');
        const QByteArray first = SboxPreview::fragment(3, 0, data.constData(), 1020, false);
        const QByteArray second = SboxPreview::fragment(3, 1020, data.constData(), 1026, true);  // 6 bytes too long
        PreviewAssembler fits(2041);
        QCOMPARE(fits.feed(first.constData(), first.size()), PreviewAssembler::Accepted);
        QCOMPARE(fits.feed(second.constData(), second.size()), PreviewAssembler::FrameComplete);
        QCOMPARE(fits.frameSize(), 2040);  // only 1024 bytes of a datagram count
        PreviewAssembler full(2040);
        QCOMPARE(full.feed(first.constData(), first.size()), PreviewAssembler::Accepted);
        QTest::ignoreMessage(QtDebugMsg, "Buffer overflow");
        QCOMPARE(full.feed(second.constData(), second.size()), PreviewAssembler::Dropped);
        QCOMPARE(full.fill(), 1020);

        // The frame number wraps with its 15 bits: the frame after 0x7FFF is 0, no skip.
        PreviewAssembler w;
        QCOMPARE(w.feed(SboxPreview::fragment(0x7FFF, 0, data.constData(), 10, true).constData(), 14), PreviewAssembler::FrameComplete);
        QCOMPARE(w.expected(), 0);
        static QStringList lines;
        lines.clear();
        const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& t) { lines << t; });
        const auto result = w.feed(SboxPreview::fragment(0, 0, data.constData(), 10, true).constData(), 14);
        qInstallMessageHandler(previous);
        QCOMPARE(result, PreviewAssembler::FrameComplete);
        QCOMPARE(lines, QStringList());
    }
};

QTEST_MAIN(TstSboxProtocol)
#include "tst_sboxprotocol.moc"
