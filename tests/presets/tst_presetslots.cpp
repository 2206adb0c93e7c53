// Slot counts, file names and quick-control options as presets.ini describes them.

#include "link/streamsettings.h"
#include "presets/presetslots.h"

#include <QtTest>

class TstPresetSlots : public QObject {
    Q_OBJECT
private slots:
    // Each row feeds an ini text to StreamSettings and lists the counts PresetSlots::counts must
    // derive: missing keys give 4 left, 4 right and 8 list slots, and given values are clamped,
    // e.g. RightCnt=1 rises to 2, RightCnt=9 falls to 4, LeftCnt=20 falls to 16 and ListCnt=100
    // falls to 64.
    void counts_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("list");
        QTest::newRow("empty file: defaults") << QByteArray() << 4 << 4 << 8;
        QTest::newRow("RightCnt 1 gives 2") << QByteArray("RightCnt=1\n") << 4 << 2 << 8;
        QTest::newRow("RightCnt 9 gives 4") << QByteArray("RightCnt=9\n") << 4 << 4 << 8;
        QTest::newRow("LeftCnt 20 gives 16") << QByteArray("LeftCnt=20\n") << 16 << 4 << 8;
        QTest::newRow("ListCnt 100 gives 64") << QByteArray("ListCnt=100\n") << 4 << 4 << 64;
        // Negative left and list counts become 0 rather than falling back to the default; the
        // right count stays at 4 only because this row sets no RightCnt.
        QTest::newRow("negative counts give none") << QByteArray("LeftCnt=-3\nListCnt=-1\n") << 0 << 4 << 0;
        // Zero is kept as it is for left and list counts, while RightCnt never reads below 2 in
        // these rows.
        QTest::newRow("zero") << QByteArray("LeftCnt=0\nListCnt=0\n") << 0 << 4 << 0;
    }
    void counts()
    {
        QFETCH(QByteArray, ini);
        const PresetSlots::Counts c = PresetSlots::counts(StreamSettings(ini));
        QTEST(c.left, "left");
        QTEST(c.right, "right");
        QTEST(c.list, "list");
    }

    // A name is a grid slot only in the exact form "Preset<left>x<right>.vexa" and a list slot
    // only as "List<k>.vexa"; companion ".d.vexa" files, extra text before or after, a lower-case
    // "preset" and the empty name all match neither parser.
    void fileNames_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("gridLeft");   // 0: not a grid slot
        QTest::addColumn<int>("gridRight");
        QTest::addColumn<int>("list");       // 0: not a list slot
        QTest::newRow("grid") << "Preset2x1.vexa" << 2 << 1 << 0;
        QTest::newRow("grid, two digits") << "Preset12x4.vexa" << 12 << 4 << 0;
        QTest::newRow("list") << "List3.vexa" << 0 << 0 << 3;
        QTest::newRow("companion is no slot") << "Preset1x2.d.vexa" << 0 << 0 << 0;
        QTest::newRow("prefix") << "xList3.vexa" << 0 << 0 << 0;
        QTest::newRow("suffix") << "List3.vexa.bak" << 0 << 0 << 0;
        QTest::newRow("case") << "preset1x1.vexa" << 0 << 0 << 0;
        QTest::newRow("empty") << "" << 0 << 0 << 0;
    }
    // Parsing and building are checked as a round trip: "Preset12x4.vexa" must parse to 12 and 4,
    // and fileName(gridStem(12, 4)) must rebuild exactly that name, so the two directions cannot
    // drift apart.
    void fileNames()
    {
        QFETCH(QString, file);
        QFETCH(int, gridLeft);
        QFETCH(int, gridRight);
        QFETCH(int, list);
        // The out-values start at 0 and are only compared when the row expects a match, so nothing
        // is required of them after a refused name.
        int a = 0, b = 0, k = 0;
        QCOMPARE(PresetSlots::parseGrid(file, &a, &b), gridLeft != 0);
        if (gridLeft) {
            QCOMPARE(a, gridLeft);
            QCOMPARE(b, gridRight);
            QCOMPARE(PresetSlots::fileName(PresetSlots::gridStem(a, b)), file);
        }
        QCOMPARE(PresetSlots::parseList(file, &k), list != 0);
        if (list)
            QCOMPARE(PresetSlots::fileName(PresetSlots::listStem(k)), file);
    }

    void companion()
    {
        // companion puts ".d" before the extension, which turns a grid slot's file into a name
        // that parseGrid refuses.
        QCOMPARE(PresetSlots::companion("Preset1x2.vexa"), QString("Preset1x2.d.vexa"));
        QCOMPARE(PresetSlots::companion("a.vexa.vexa"), QString("a.d.vexa.d.vexa"));  // every occurrence
        QCOMPARE(PresetSlots::companion("List1.VEXA"), QString("List1.VEXA"));        // case-sensitive
        // stemOf drops the ".vexa" extension and leaves the bare slot name.
        QCOMPARE(PresetSlots::stemOf("List4.vexa"), QString("List4"));
    }

    // The stored option text is a set of space-separated keywords mapped to a choice index: "0" or
    // empty is 0, "vol6" is 1, "novol" 2, "nomute" 3, and "nomute" together with "vol6" is 4 in
    // either order; upper-case words count as unknown and give 0.
    void options_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("index");
        QTest::newRow("absent (\"0\")") << "0" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("vol6") << "vol6" << 1;
        QTest::newRow("novol") << "novol" << 2;
        QTest::newRow("nomute") << "nomute" << 3;
        QTest::newRow("nomute vol6") << "nomute vol6" << 4;
        QTest::newRow("other order") << "vol6 nomute" << 4;
        QTest::newRow("case-sensitive") << "NOMUTE" << 0;
    }
    void options()
    {
        QFETCH(QString, stored);
        QFETCH(int, index);
        // The stored text must map to the row's index, whichever keyword order it uses.
        QCOMPARE(PresetSlots::optionIndex(stored), index);
        // What a choice writes reads back as the same choice.
        QCOMPARE(PresetSlots::optionIndex(PresetSlots::optionKeywords(index)), index);
    }
};

QTEST_MAIN(TstPresetSlots)
#include "tst_presetslots.moc"
