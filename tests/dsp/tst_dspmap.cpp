// The map loader's grammar and the two maps shipped with the panel.

#include "dspfixture.h"

#include "dsp/dspautomix.h"
#include "dsp/dspdynamics.h"
#include "dsp/dspfilter.h"
#include "dsp/dsplevel.h"
#include "panel/prompter.h"

#include <QRegularExpression>

namespace {
// Debug lines of the model logged while a test step runs.
QStringList* g_log = nullptr;
// Holds the handler that was installed before capture. LogCapture restores it, and it receives
// every message that capture does not keep.
QtMessageHandler g_previous = nullptr;
// While a LogCapture is alive, keeps only messages of the corvid.dsp category. Everything else,
// and everything when no capture is alive, goes to the previous handler.
void capture(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (g_log && context.category && QByteArray(context.category) == "corvid.dsp")
        g_log->append(text);
    else if (g_previous)
        g_previous(type, context, text);
}

// Scoped capture: installs the handler on construction and restores the old one on destruction.
// g_log is a single pointer, so only one capture may be alive at a time. A test that wants capture
// to end early opens it in an inner block.
struct LogCapture {
    QStringList lines;
    LogCapture()
    {
        g_log = &lines;
        g_previous = qInstallMessageHandler(capture);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(g_previous);
        g_log = nullptr;
    }
};

// Builds a shipped map path under res/. The root is CORVID_SRC when that is set and the build-time
// CORVID_TEST_SRC otherwise, so the tests can run against another source tree.
QString shippedMapFile(const QString& name)
{
    return qEnvironmentVariable("CORVID_SRC", QStringLiteral(CORVID_TEST_SRC)) + QStringLiteral("/res/") + name;
}
}  // namespace

// Tests the map text loader: group nesting and repetition, block options, how bad lines are
// reported, and the contents of the two shipped maps.
class TstDspMap : public QObject {
    Q_OBJECT

private slots:
    void workedExample();
    void repeatedGroup();
    void grouprepWithoutStride();
    void endgroupAtDepthZero();
    void blankAndUnknownLines();
    void versionParsing_data();
    void versionParsing();
    void programAndVersionLines();
    void longLinesAreCutAt2047Bytes();
    void duplicateIdKeepsLaterInRegistry();
    void blockOptions();
    void shortLinesDoNotReadPastTheEnd_data();
    void shortLinesDoNotReadPastTheEnd();
    void automixShareMustComeFirst();
    void missingFileIsReported();

    void shippedMap_data();
    void shippedMap();
};

// Grouprep with stride 10 puts Mic0 at 1100 and Mic1 at 1110, and shifts each child id by the same
// step: Name 1101 becomes 1111 and Vol 1102 becomes 1112. In object names @ becomes the index. In
// Name text ~ becomes a space and @ the index plus one, giving "Mic 1" and "Mic 2".
void TstDspMap::workedExample()
{
    DspParContainer c;
    // The mute word two places after the name is honoured here; directly after the name it is not,
    // as blockOptions checks.
    QVERIFY(loadMapText(&c, "group 1000 In\ngrouprep 1100 Mic@ 2 10\nname 1101 Name Mic~@\nvol 1102 Vol x mute\n"
                            "endgroup\nendgroup\n"));
    auto* in = findParPath(&c, "In");
    QVERIFY(in);
    QCOMPARE(in->id(), quint16(1000));
    QCOMPARE(in->parent(), &c);
    const struct {
        const char* group;
        quint16 groupId, nameId, volId;
        const char* text;
    } expected[] = {{"In/Mic0", 1100, 1101, 1102, "Mic 1"}, {"In/Mic1", 1110, 1111, 1112, "Mic 2"}};
    for (const auto& e : expected) {
        auto* group = findParPath(&c, e.group);
        QVERIFY2(group, e.group);
        QCOMPARE(group->id(), e.groupId);
        QCOMPARE(group->parent(), in);
        auto* name = parAt<DspParName>(group, "Name");
        auto* vol = parAt<DspParVolume>(group, "Vol");
        QVERIFY(name && vol);
        QCOMPARE(name->id(), e.nameId);
        QCOMPARE(name->text(), QString::fromLatin1(e.text));
        QCOMPARE(vol->id(), e.volId);
        QVERIFY(vol->mute());
        QCOMPARE(c.findPar(e.volId), vol);
    }
    // The template leaves no extra child behind: In holds exactly the two copies.
    QCOMPARE(in->children().size(), 2);
}

void TstDspMap::repeatedGroup()
{
    DspParContainer c;
    // Stride 20 over three copies gives 500, 520 and 540, and Lim 501 becomes 521 and 541.
    QVERIFY(loadMapText(&c, "grouprep 500 Ch@ 3 20\nlim 501 Lim@\nendgroup\nvol 900 After\n"));
    QStringList names;
    QList<int> ids;
    for (QObject* child : c.children())
        if (auto* p = qobject_cast<DspPar*>(child)) {
            names << p->objectName();
            ids << p->id();
        }
    QCOMPARE(names, (QStringList{"Ch0", "Ch1", "Ch2", "After"}));
    QCOMPARE(ids, (QList<int>{500, 520, 540, 900}));
    QCOMPARE(c.findPar(541)->objectName(), QStringLiteral("Lim2"));
    // Each copy's children belong to that copy, so Lim2 hangs under Ch2.
    QCOMPARE(c.findPar(541)->parent(), c.findPar(540));
    // The repetition ended: the block after it has no stride.
    QCOMPARE(c.findPar(900)->parent(), &c);
}

// Without a stride the line is logged as invalid and no repetition happens. One group, reachable
// as Ch0, is built, and its child keeps the literal @.
void TstDspMap::grouprepWithoutStride()
{
    DspParContainer c;
    LogCapture log;
    QVERIFY(loadMapText(&c, "grouprep 500 Ch@ 3\nlim 501 Lim@\nendgroup\n"));
    QVERIFY(log.lines.contains("Vexa map: invalid grouprep"));
    auto* group = findParPath(&c, "Ch0");
    QVERIFY(group);
    QCOMPARE(group->children().size(), 1);
    QCOMPARE(group->children().at(0)->objectName(), QStringLiteral("Lim@"));  // no repetition: "@" stays
    QCOMPARE(c.children().size(), 1);
}

void TstDspMap::endgroupAtDepthZero()
{
    DspParContainer c;
    LogCapture log;
    // Both the leading endgroup and the one after the group has closed are logged. Depth never
    // drops below zero, so V stays top-level.
    QVERIFY(loadMapText(&c, "endgroup\ngroup 1 A\nendgroup\nendgroup\nvol 2 V\n"));
    QCOMPARE(log.lines.count("Vexa map: invalid endgroup"), 2);
    QCOMPARE(c.findPar(2)->parent(), &c);
}

void TstDspMap::blankAndUnknownLines()
{
    DspParContainer c;
    LogCapture log;
    // Blank and whitespace-only lines pass silently. Any other line whose first word is not a
    // known command is logged by that word, so # is no comment marker and commands are
    // case-sensitive.
    QVERIFY(loadMapText(&c, "\n   \t \n# a comment\nVol 3 X\nvol 4 Y\n"));
    QCOMPARE(log.lines, (QStringList{"Vexa map unknown command: #", "Vexa map unknown command: Vol"}));
    QCOMPARE(c.registeredCount(), 1);
}

// A version packs as major << 16 | minor << 8 | patch. An empty part counts as 0, text without
// digits yields 0, and a single part yields 0.
void TstDspMap::versionParsing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("version");
    QTest::newRow("three parts") << "2.1.3" << quint32(0x020103);
    QTest::newRow("one part") << "2" << quint32(0);
    QTest::newRow("empty middle") << "1..5" << quint32(0x010005);
    QTest::newRow("two parts") << "3.7" << quint32(0x030700);
    // The parts are not masked: 300 << 8 is 0x12C00, and ORed with 0x10000 that leaves 0x12C00.
    QTest::newRow("minor spills into major") << "1.300" << quint32((1u << 16) | (300u << 8));
    QTest::newRow("not numbers") << "a.b.c" << quint32(0);
}

void TstDspMap::versionParsing()
{
    QFETCH(QString, text);
    QFETCH(quint32, version);
    QCOMPARE(parseMapVersion(text), version);
}

void TstDspMap::programAndVersionLines()
{
    DspParContainer c;
    QCOMPARE(c.programName(), QStringLiteral("undefined"));
    // The program words are rejoined with single spaces, whatever whitespace separated them.
    QVERIFY(loadMapText(&c, "program  Vexa   Test\tMap\nver 2.1.3\n"));
    QCOMPARE(c.programName(), QStringLiteral("Vexa Test Map"));
    QCOMPARE(c.mapVersion(), quint32(0x020103));
    // A second load starts from "undefined" again.
    QVERIFY(loadMapText(&c, "vol 1 V\n"));
    QCOMPARE(c.programName(), QStringLiteral("undefined"));
    QCOMPARE(c.mapVersion(), quint32(0));
}

// A line of 2047 bytes is read whole; a longer one goes on as a new line.
void TstDspMap::longLinesAreCutAt2047Bytes()
{
    // "program " plus 2038 a's and one b is exactly 2047 bytes, so the name read back is 2039
    // characters and ends in b.
    const QByteArray head = "program ";
    const QByteArray whole = head + QByteArray(2047 - head.size() - 1, 'a') + 'b';
    DspParContainer c;
    QVERIFY(loadMapText(&c, whole + "\n"));
    QCOMPARE(c.programName().size(), 2047 - head.size());
    QVERIFY(c.programName().endsWith(QLatin1Char('b')));

    LogCapture log;
    DspParContainer longer;
    // Three more bytes go past the limit. The first 2047 bytes give the same program name, and the
    // rest, xyz, is parsed as its own line and logged.
    QVERIFY(loadMapText(&longer, whole + "xyz\n"));
    QCOMPARE(longer.programName(), c.programName());
    QCOMPARE(log.lines, QStringList{"Vexa map unknown command: xyz"});
}

// The id registry keeps the later of two blocks that share an id, while both stay in the object
// tree and can still be reached by path.
void TstDspMap::duplicateIdKeepsLaterInRegistry()
{
    DspParContainer c;
    QVERIFY(loadMapText(&c, "vol 7 First\nlim 7 Second\n"));
    QCOMPARE(c.findPar(7)->objectName(), QStringLiteral("Second"));
    QVERIFY(findParPath(&c, "First"));
    QVERIFY(findParPath(&c, "Second"));
}

void TstDspMap::blockOptions()
{
    DspParContainer c;
    // A's band counts add up to 3 + 2 + 1 = 6. Notch and hpflpf together give HpfLpf in either
    // order. Allpeaking does not imply nosave.
    QVERIFY(loadMapText(&c, "peq 1 A 3 append 2 append 1 nosave\npeq 2 B 4 notch hpflpf\npeq 3 C 4 hpflpf notch\n"
                            "peq 4 D 10 allpeaking\nvol 5 E mute\nvol 6 F x y mute\nread 7 G x onoff\nread 8 H onoff\n"
                            "gain 9 I 3 0 6.5 -3\ndelay 10 J 4800\nmatrix 11 K 4\nducker 12 L 3\n"));
    auto* a = parAt<DspParPeq>(&c, "A");
    QCOMPARE(a->bandCount(), 6);
    QVERIFY(a->noSave());
    QCOMPARE(a->kind(), int(DspParPeq::Parametric));
    QCOMPARE(parAt<DspParPeq>(&c, "B")->kind(), int(DspParPeq::HpfLpf));
    QCOMPARE(parAt<DspParPeq>(&c, "C")->kind(), int(DspParPeq::HpfLpf));
    QVERIFY(parAt<DspParPeq>(&c, "D")->allPeaking());
    QVERIFY(!parAt<DspParPeq>(&c, "D")->noSave());
    QVERIFY(!parAt<DspParVolume>(&c, "E")->mute());  // argument 2 is not read
    QVERIFY(parAt<DspParVolume>(&c, "F")->mute());
    // With onoff, a readback polls on a 125 ms timer, which the container's stopPolling stops.
    auto* g = parAt<DspParReadback>(&c, "G");
    QVERIFY(g->onOff());
    QVERIFY(g->pollTimer()->isActive());
    QCOMPARE(g->pollTimer()->interval(), 125);
    c.stopPolling();
    QVERIFY(!g->pollTimer()->isActive());
    QVERIFY(!parAt<DspParReadback>(&c, "H")->onOff());
    // A gain line gives its count, 3, and then that many steps.
    QCOMPARE(parAt<DspParGain>(&c, "I")->steps(), (QList<double>{0, 6.5, -3}));
    // A delay argument of 4800 yields a 100 ms maximum, which is 48 per millisecond.
    QCOMPARE(parAt<DspParDelay>(&c, "J")->maximumMs(), 100.0);
    QCOMPARE(parAt<DspParMatrix>(&c, "K")->count(), 4);
    QCOMPARE(parAt<DspParDucker>(&c, "L")->channelCount(), 3);
}

// Truncated lines. A non-empty complaint is the one debug line expected; an empty one means the
// line must load silently.
void TstDspMap::shortLinesDoNotReadPastTheEnd_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("complaint");
    QTest::newRow("peq without count") << QByteArray("peq 40 P") << "Cannot set peq bands for 40";
    QTest::newRow("peq append without number") << QByteArray("peq 40 P 0 append") << "Cannot set peq bands for 40";
    QTest::newRow("matrix") << QByteArray("matrix 41 M") << "Cannot set matrix channels for 41";
    QTest::newRow("automix") << QByteArray("automix 42 A") << "Cannot set automix channels for 42";
    QTest::newRow("automix shared at the end") << QByteArray("automix 42 A 2 0 0 0 0 0 0 0 0 0 shared") << "";
    QTest::newRow("share channels") << QByteArray("automixShare 43 S 0 2") << "Cannot set automix share channels for 43";
    QTest::newRow("share instances") << QByteArray("automixShare 43 S 4") << "Cannot set automix share instances for 43";
    QTest::newRow("ducker") << QByteArray("ducker 44 D") << "Cannot set ducker channels for 44";
    // The count asks for 4 steps, but only 2 follow.
    QTest::newRow("gain with fewer steps") << QByteArray("gain 45 G 4 0 10") << "Cannot set gain steps for 45";
    QTest::newRow("name without text") << QByteArray("name 46 N") << "";
    QTest::newRow("block without name") << QByteArray("lim") << "";
    QTest::newRow("delay without maximum") << QByteArray("delay 47 D") << "";
    QTest::newRow("group without name") << QByteArray("group") << "";
}

// Even a short line registers its one block. Reading that block's own default data back through
// readData must then succeed without reading past the end.
void TstDspMap::shortLinesDoNotReadPastTheEnd()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, complaint);
    DspParContainer c;
    LogCapture log;
    QVERIFY(loadMapText(&c, line + "\n"));
    QCOMPARE(c.registeredCount(), 1);
    QCOMPARE(log.lines, complaint.isEmpty() ? QStringList() : QStringList{complaint});
    // The block stays usable in its default state.
    DspPar* par = qobject_cast<DspPar*>(c.children().value(0));
    QVERIFY(par);
    // Uses the same stream version the blocks write with, so the round trip matches.
    QDataStream in(par->data());
    in.setVersion(DspStreamVersion);
    par->readData(in);
}

// An automix links to a share only if the share was declared on an earlier line. The shared word
// must also sit at its fixed place after the nine zeros, and the instance number follows the share
// id.
void TstDspMap::automixShareMustComeFirst()
{
    DspParContainer c;
    QVERIFY(loadMapText(&c, "automix 20001 Early 4 0 0 0 0 0 0 0 0 0 shared 20003 1\nautomixShare 20003 S 4 2\n"
                            "automix 20002 Late 4 0 0 0 0 0 0 0 0 0 shared 20003 1\n"
                            "automix 20004 Misplaced 4 shared 20003 1\n"));
    // Early names 20003 before that block exists, so it stays unshared.
    QCOMPARE(parAt<DspParAutomix>(&c, "Early")->share(), nullptr);
    auto* late = parAt<DspParAutomix>(&c, "Late");
    QCOMPARE(late->share(), parAt<DspParAutomixShare>(&c, "S"));
    QCOMPARE(late->instance(), 1);
    QCOMPARE(parAt<DspParAutomix>(&c, "Misplaced")->share(), nullptr);  // "shared" before argument 12
}

// A queued Ok answers the prompt that reports the missing file, so the test does not wait. loadMap
// returns false and leaves the container empty with its default name.
void TstDspMap::missingFileIsReported()
{
    DspParContainer c;
    Prompter::clear();
    Prompter::queueAnswer(int(QMessageBox::Ok));
    QVERIFY(!c.loadMap("/nonexistent/dir/none.pmd"));
    QCOMPARE(Prompter::asked(), QStringList{"Cannot load map data file /nonexistent/dir/none.pmd"});
    QCOMPARE(c.registeredCount(), 0);
    QCOMPARE(c.programName(), QStringLiteral("undefined"));
}

// The columns are the mic channel count, the bus count, and the index of the main bus in the
// recorder's input list.
void TstDspMap::shippedMap_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("mics");
    QTest::addColumn<int>("buses");
    QTest::addColumn<int>("recorderDefault");
    QTest::newRow("compact") << "dsp1.pmd" << 8 << 2 << 10;
    QTest::newRow("grande") << "dspgrande.pmd" << 12 << 8 << 20;
}

// Loads the shipped file and requires that it logs nothing. It then checks each channel's blocks
// and classes, the registry, the automix sharing and the recorder inputs against the row.
void TstDspMap::shippedMap()
{
    QFETCH(QString, file);
    QFETCH(int, mics);
    QFETCH(int, buses);
    QFETCH(int, recorderDefault);
    DspParContainer c;
    {
        LogCapture log;
        QVERIFY(c.loadMap(shippedMapFile(file)));
        QCOMPARE(log.lines, QStringList());
    }
    QVERIFY(c.programName() != QLatin1String("undefined"));
    QVERIFY(c.mapVersion() != 0);

    // Checks that a path resolves, that the block's class is exactly cls rather than a subclass,
    // and that the registry maps its id back to this very object. That last check shows no later
    // block with the same id replaced it.
    auto expect = [&c](const QString& path, const QMetaObject& cls) {
        DspPar* par = findParPath(&c, path);
        QVERIFY2(par, qPrintable(path + " missing"));
        QVERIFY2(par->metaObject() == &cls, qPrintable(path + " is a " + par->metaObject()->className()));
        QCOMPARE(c.findPar(par->id()), par);
    };
    // Groups are plain DspPar objects.
    const QMetaObject& group = DspPar::staticMetaObject;
    for (int i = 0; i < mics; ++i) {
        const QString m = QStringLiteral("In/Mic%1/").arg(i);
        expect(m.chopped(1), group);
        expect(m + "Name", DspParName::staticMetaObject);
        expect(m + "Gain", DspParGain::staticMetaObject);
        expect(m + "Vol", DspParVolume::staticMetaObject);
        expect(m + "SenseThreshold", DspParVolume::staticMetaObject);
        expect(m + "Peq", DspParPeq::staticMetaObject);
        expect(m + "Lim", DspParLimiter::staticMetaObject);
        expect(m + "Deess", DspParDeesser::staticMetaObject);
        expect(m + "BusMatrix", DspParMatrix::staticMetaObject);
        for (const char* r : {"Level", "SenseStatus", "AmixStatus"})
            expect(m + r, DspParReadback::staticMetaObject);
        // Each mic's hidden PEQ is top-level and numbered from 1.
        expect(QStringLiteral("M%1HiddenPeq").arg(i + 1), DspParPeq::staticMetaObject);
        QCOMPARE(parAt<DspParMatrix>(&c, m + "BusMatrix")->count(), buses);
        QVERIFY(!parAt<DspParGain>(&c, m + "Gain")->steps().isEmpty());
        QVERIFY(parAt<DspParReadback>(&c, m + "SenseStatus")->onOff());
    }
    for (int i = 0; i < 2; ++i) {
        const QString p = QStringLiteral("In/Player%1/").arg(i);
        expect(p.chopped(1), group);
        expect(p + "Name", DspParName::staticMetaObject);
        expect(p + "Vol", DspParVolume::staticMetaObject);
        expect(p + "VolFix", DspParVolume::staticMetaObject);
        expect(p + "Peq", DspParPeq::staticMetaObject);
        expect(p + "BusMatrix", DspParMatrix::staticMetaObject);
        expect(p + "Level", DspParReadback::staticMetaObject);
    }
    for (int i = 0; i < buses; ++i) {
        const QString b = QStringLiteral("Bus/Bus%1/").arg(i);
        const QString o = QStringLiteral("Out/Out%1/").arg(i);
        expect(b.chopped(1), group);
        expect(o.chopped(1), group);
        for (const QString& prefix : {b, o}) {
            expect(prefix + "Name", DspParName::staticMetaObject);
            expect(prefix + "Vol", DspParVolume::staticMetaObject);
            expect(prefix + "Peq", DspParPeq::staticMetaObject);
            expect(prefix + "Level", DspParReadback::staticMetaObject);
        }
        expect(b + "HiddenPeq", DspParPeq::staticMetaObject);
        expect(b + "Shift", DspParFrshift::staticMetaObject);
        expect(b + "OutMatrix", DspParMatrix::staticMetaObject);
        expect(b + "Freq", DspParReadback::staticMetaObject);
        expect(o + "Lim", DspParLimiter::staticMetaObject);
        expect(o + "Delay", DspParDelay::staticMetaObject);
        QCOMPARE(parAt<DspParPeq>(&c, b + "Peq")->kind(), int(DspParPeq::NotchBank));
        QVERIFY(parAt<DspParPeq>(&c, b + "HiddenPeq")->noSave());
    }
    for (const char* v : {"RecVol"})
        expect(v, DspParVolume::staticMetaObject);
    for (const char* m : {"RecMatrixL", "RecMatrixR"})
        expect(m, DspParMatrix::staticMetaObject);
    for (const char* r : {"RecLevelL", "RecLevelR"})
        expect(r, DspParReadback::staticMetaObject);
    expect("Automix", DspParAutomix::staticMetaObject);
    QCOMPARE(c.findPar(DspParAutomix::FirstInstanceId), findParPath(&c, "Automix"));
    // Only the larger map has more than eight mics. There, two automix instances share block
    // 20003, which covers every mic, and 20002 is instance 1.
    if (mics > 8) {
        auto* share = qobject_cast<DspParAutomixShare*>(c.findPar(20003));
        QVERIFY(share);
        QCOMPARE(share->channelCount(), mics);
        auto* second = qobject_cast<DspParAutomix*>(c.findPar(20002));
        QVERIFY(second);
        QCOMPARE(second->share(), share);
        QCOMPARE(second->instance(), 1);
        QCOMPARE(parAt<DspParAutomix>(&c, "Automix")->instance(), 0);
    }

    // The recorder names its inputs by walking the name blocks from 10101.
    auto* recorder = parAt<DspParMatrix>(&c, "RecMatrixL");
    QStringList inputs;
    // Walks the name ids in steps of 100. On a gap it jumps to 101 in the next family, so a
    // missing 10901 leads to (1 + 1) × 10000 + 101 = 20101. The walk stops past 49999.
    quint32 id = 10101;
    for (int input = 0; input < recorder->count(); ++input) {
        while (!qobject_cast<DspParName*>(c.findPar(quint16(id))) && id <= 49999)
            id = (id / 10000 + 1) * 10000 + 101;
        QVERIFY2(id <= 49999, qPrintable(QStringLiteral("input %1 has no name").arg(input)));
        inputs << c.findPar(quint16(id))->parent()->objectName();
        id += 100;
    }
    // One input for each mic, each of the two players, and each Bus and Out group.
    QCOMPARE(inputs.size(), mics + 2 + 2 * buses);
    QCOMPARE(inputs.at(0), QStringLiteral("Mic0"));
    QCOMPARE(inputs.at(mics), QStringLiteral("Player0"));
    // recorderDefault picks the main bus out of that list, and its Name must read Main 1.
    const QString mainBus = inputs.at(recorderDefault);
    QVERIFY2(mainBus.startsWith("Bus"), qPrintable(mainBus));
    QCOMPARE(parAt<DspParName>(&c, "Bus/" + mainBus + "/Name")->text(), QStringLiteral("Main 1"));
    // The main pair is a stereo pair.
    auto* mainVol = parAt<DspParVolume>(&c, "Bus/" + mainBus + "/Vol");
    // partnerId leads to the other half of the stereo pair, whose group is named Main 2.
    QCOMPARE(qobject_cast<DspParVolume*>(c.findPar(mainVol->partnerId()))->parent()->findChild<DspParName*>("Name")->text(),
             QStringLiteral("Main 2"));

    // Every block id follows family / channel step 100 / kind, so navigation finds each channel.
    auto* lim0 = parAt<DspParLimiter>(&c, "In/Mic0/Lim");
    // The Mic limiters sit 100 ids apart, so findParAfter with stride 100 moves from Mic0 to Mic1.
    QCOMPARE(c.findParAfter(lim0->id(), 100), findParPath(&c, "In/Mic1/Lim"));
}

QTEST_MAIN(TstDspMap)
#include "tst_dspmap.moc"
