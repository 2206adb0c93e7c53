// Texts, layout rules and records of the media screens, without widgets or machine.
#include "link/mediarecords.h"
#include "link/payload.h"
#include "media/mediatext.h"

#include <QtTest>
#include <cmath>

class TstMediaText : public QObject {
    Q_OBJECT
private slots:
    void timeText_data();
    void timeText();
    void numberColumn_data();
    void numberColumn();
    void fadeSelector();
    void namesAndSongLine();
    void songData();
    void recordsNeedTheWholePayload_data();
    void recordsNeedTheWholePayload();
    void refusedRecordLeavesTargetAlone();
    void countsAreBounded();
};

// The rows pin where timeText switches to digits: zero and negative times show the placeholder,
// while any positive time, even 1 ms, shows minutes and seconds. Seconds are cut, not rounded, so
// 59999 ms gives 0:59. Minutes keep counting past 59, so 3723000 ms is 62 min 3 s and shows as
// 62:03.
void TstMediaText::timeText_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << "--:--";
    QTest::newRow("negative") << qint64(-5) << "--:--";
    QTest::newRow("one ms") << qint64(1) << "0:00";
    QTest::newRow("minute and second") << qint64(61000) << "1:01";
    QTest::newRow("59.999 s") << qint64(59999) << "0:59";
    QTest::newRow("over an hour") << qint64(3723000) << "62:03";
}

void TstMediaText::timeText()
{
    QFETCH(qint64, ms);
    QFETCH(QString, text);
    QCOMPARE(MediaText::timeText(ms), text);
}

// The pairs map a row count to the expected column width, one step per digit: up to 9 rows give
// 28, 10 to 99 give 44, 100 to 999 give 60, and both 1000 and 5000 give 92. The step from three to
// four digits is therefore 32, not 16. addRow names each row by its count through its printf-style
// format.
void TstMediaText::numberColumn_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("width");
    // std::make_pair on the first element fixes the type of the braced list, so each later pair in
    // braces is taken as std::pair<int, int>.
    for (auto row : {std::make_pair(0, 28), {9, 28}, {10, 44}, {99, 44}, {100, 60}, {999, 60}, {1000, 92}, {5000, 92}})
        QTest::addRow("%d", row.first) << row.first << row.second;
}

void TstMediaText::numberColumn()
{
    QFETCH(int, count);
    QFETCH(int, width);
    QCOMPARE(MediaText::numberColumnWidth(count), width);
}

void TstMediaText::fadeSelector()
{
    // Entries and the values they send; a reported value selects the entry showing it.
    QList<int> values;
    for (const auto& e : MediaText::fadeEntries())
        values << e.value;
    QCOMPARE(values, (QList<int>{100, 5, 4, 3, 2, 1}));
    // Every entry's own value must map back to its own index, so the order of the list above is
    // also the order fadeIndex works in.
    for (int i = 0; i < values.size(); ++i)
        QCOMPARE(MediaText::fadeIndex(values.at(i)), i);
    // 6 is not an entry, yet it still selects index 0, the entry for 100, while 0 and -3 below
    // select nothing.
    QCOMPARE(MediaText::fadeIndex(6), 0);
    QCOMPARE(MediaText::fadeIndex(0), -1);   // left unchanged
    QCOMPARE(MediaText::fadeIndex(-3), -1);
}

void TstMediaText::namesAndSongLine()
{
    // groupName strips .vgrp only when it is the last suffix; with another suffix after it the
    // name comes back whole.
    QCOMPARE(MediaText::groupName("Week.vgrp"), QString("Week"));
    QCOMPARE(MediaText::groupName("Week.vgrp.bak"), QString("Week.vgrp.bak"));
    // groupKind returns the $$$DEV or $$$DIR prefix whether or not a slash follows it, and an
    // empty string for a plain group file.
    QCOMPARE(MediaText::groupKind("$$$DEV/usb"), QString("$$$DEV"));
    QCOMPARE(MediaText::groupKind("$$$DIRsongs"), QString("$$$DIR"));
    QCOMPARE(MediaText::groupKind("Week.vgrp"), QString());
    QCOMPARE(MediaText::completeBaseName("../mnt/sd/Hymns/Abide with Me.live.mp3"), QString("Abide with Me.live"));
    QCOMPARE(MediaText::completeBaseName("C:\\music\\Largo.wav"), QString("Largo"));

    SongData d;
    // With a default SongData the song line is the base name alone, with no separators.
    QCOMPARE(MediaText::songText("songs/Largo.mp3", d), QString("Largo"));
    d.cat1 = "Advent";
    d.cat2 = "Entrance";
    d.volL = -3;
    d.volR = 1.25;
    // Parts are joined with " - " and volumes print with one decimal, so 1.25 shows as 1.3 and -3
    // as -3.0.
    QCOMPARE(MediaText::songText("songs/Largo.mp3", d), QString("Largo - Advent - Entrance - L:-3.0 - R:1.3"));
    d.cat1.clear();
    d.volL = 0;
    // An emptied category and a zero volume are each left out, rather than shown as a blank part
    // or as L:0.0.
    QCOMPARE(MediaText::songText("songs/Largo.mp3", d), QString("Largo - Entrance - R:1.3"));
}

void TstMediaText::songData()
{
    // The text is key=value lines: an empty value gives an empty string, and a key such as other
    // is ignored without failing the parse.
    SongData d = SongData::fromText("cat1=Advent\ncat2=\nvolL=-2.5\nvolR=nan\nother=1\n");
    QCOMPARE(d.cat1, QString("Advent"));
    QCOMPARE(d.cat2, QString());
    QCOMPARE(d.volL, -2.5);
    QCOMPARE(d.volR, 0.0);  // not a finite number
    // 99 reads back as 20.0, so volR is held to an upper bound of 20, and inf in volL falls back
    // to 0.0 just as nan does.
    QCOMPARE(SongData::fromText("volL=inf\nvolR=99").volR, 20.0);
    QCOMPARE(SongData::fromText("volL=inf").volL, 0.0);
    // What is written reads back the same.
    d.cat2 = "Communion";
    const SongData back = SongData::fromText(d.toText());
    QCOMPARE(back.cat1, d.cat1);
    QCOMPARE(back.cat2, d.cat2);
    QCOMPARE(back.volL, d.volL);
    // toText writes all four keys in a fixed order, with volumes to one decimal, so volR is
    // written as 0.0 after the nan was read.
    QCOMPARE(d.toText(), QByteArray("cat1=Advent\ncat2=Communion\nvolL=-2.5\nvolR=0.0\n"));
}

namespace {
// The test data carries the kind as a plain int column, and decodeAs switches on it.
enum RecordKind { Status, Current, Song, Group, Recorder };

// Decodes the payload into a fresh record of the given kind and reports only whether decode
// accepted it; Recorder and any other value fall to the default branch.
bool decodeAs(int kind, const QByteArray& payload)
{
    switch (kind) {
    case Status: return PlayerStatusRecord().decode(payload);
    case Current: return CurrentSongRecord().decode(payload);
    case Song: return SongRecord().decode(payload);
    case Group: return GroupRecord().decode(payload);
    default: return RecorderStatusRecord().decode(payload);
    }
}
}  // namespace

// Each row is a complete payload made by the record's own encode. CurrentSongRecord appears twice,
// with and without its index part, so both of its lengths are covered.
void TstMediaText::recordsNeedTheWholePayload_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("whole");
    CurrentSongRecord indexed;
    indexed.file = "a.mp3";
    indexed.hasIndex = true;
    indexed.row = 4;
    indexed.indexFile = "a.mp3";
    SongRecord song{2, "b", "b.mp3", "cat1=x"};
    RecorderStatusRecord rec;
    rec.file = "REC0001.wav";
    QTest::newRow("status") << int(Status) << PlayerStatusRecord().encode();
    QTest::newRow("current song") << int(Current) << indexed.encode();
    QTest::newRow("current song without index") << int(Current) << CurrentSongRecord().encode();
    QTest::newRow("song") << int(Song) << song.encode();
    QTest::newRow("group") << int(Group) << GroupRecord{3, "Week.vgrp", "Week.vgrp"}.encode();
    QTest::newRow("recorder") << int(Recorder) << rec.encode();
}

void TstMediaText::recordsNeedTheWholePayload()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, whole);
    QVERIFY(decodeAs(kind, whole));
    // Dropping just the last byte must make decode fail, so each decoder needs every field present
    // and refuses a short tail.
    QVERIFY(!decodeAs(kind, whole.left(whole.size() - 1)));
}

// A decode that fails partway must not leave partial values in the record it was called on.
void TstMediaText::refusedRecordLeavesTargetAlone()
{
    GroupRecord g;
    QVERIFY(g.decode(GroupRecord{3, "Week.vgrp", "Week"}.encode()));
    // A string whose length runs past the payload.
    QVERIFY(!g.decode(Payload::make(qint32(7), qint32(0x7FFFFFF0))));
    // After the refused payload the fields still hold what the earlier good decode set: row 3 and
    // name Week.
    QCOMPARE(g.row, 3);
    QCOMPARE(g.name, QString("Week"));
}

// Under a limit of 100, decodeCount accepts 12 but refuses 101, -1 and a payload of two bytes,
// which is too short to hold a qint32.
void TstMediaText::countsAreBounded()
{
    int n = -1;
    QVERIFY(decodeCount(Payload::make(qint32(12)), 100, &n));
    QCOMPARE(n, 12);
    QVERIFY(!decodeCount(Payload::make(qint32(101)), 100, &n));
    QVERIFY(!decodeCount(Payload::make(qint32(-1)), 100, &n));
    QVERIFY(!decodeCount(QByteArray("\x00\x01", 2), 100, &n));
    // n still holds 12 after the three refusals, so decodeCount writes its output only when it
    // succeeds.
    QCOMPARE(n, 12);
}

QTEST_GUILESS_MAIN(TstMediaText)
#include "tst_mediatext.moc"
