// The DSP model against maps and machine data that are broken or hostile: counts no
// message can carry, endless repetitions, short payloads, numbers that are not finite,
// assignments to automixers that do not exist; and the equaliser and navigation paths
// that such maps made slow or wrong.

#include "dspfixture.h"

#include "dsp/dspautomix.h"
#include "dsp/dspdynamics.h"
#include "dsp/dspfilter.h"
#include "dsp/dsplevel.h"
#include "widgets/freqresponsediagram.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <cmath>

namespace {
// The '@' in a repeated name is replaced by the copy's index (In/Mic0/Vol). Share has four
// channels and two automixer instances. Filters is an eight-band high/low-pass equaliser whose
// bands form two halves of four.
const QByteArray kMap = R"(group 10000 In
grouprep 10100 Mic@ 2 100
name 10101 Name Mic~@
vol 10102 Vol 0
lim 10106 Lim
endgroup
endgroup
automixShare 20003 Share 4 2
peq 30107 Shelves 3
peq 30110 Filters 8 hpflpf
matrix 30111 Matrix 4
read 30104 Level
delay 40115 Delay 48000
)";

// Reads the map from memory and ignores the result, unlike loadMapText, which goes through a
// temporary file and returns whether loading worked.
void loadText(DspParContainer* c, const QByteArray& text)
{
    QBuffer buffer;
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly | QIODevice::Text);
    c->loadMap(&buffer);
}

// Bands, crosspoints or channels of a block that has them.
int elementCount(DspPar* par)
{
    if (auto* p = qobject_cast<DspParPeq*>(par))
        return p->bandCount();
    if (auto* m = qobject_cast<DspParMatrix*>(par))
        return m->count();
    if (auto* a = qobject_cast<DspParAutomix*>(par))
        return a->channelCount();
    if (auto* s = qobject_cast<DspParAutomixShare*>(par))
        return s->channelCount();
    if (auto* d = qobject_cast<DspParDucker*>(par))
        return d->channelCount();
    // -1 for a block kind without elements, so a block of an unexpected kind fails the count
    // comparison.
    return -1;
}

// The data of a block and every block below it.
QByteArray state(DspPar* par)
{
    // findChildren searches recursively, so a change anywhere below the block changes this result.
    QByteArray all = par->data();
    for (DspPar* child : par->findChildren<DspPar*>())
        all += child->data();
    return all;
}

// The values are serialised with the DSP stream version, so they sit where a block's doubles
// would; HUGE_VAL is positive infinity.
QByteArray nan() { return streamBytes([](QDataStream& o) { o << std::nan(""); }); }
QByteArray inf() { return streamBytes([](QDataStream& o) { o << HUGE_VAL; }); }
}  // namespace

class TstDspBadInput : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void mapCountsFitOneMessage_data();
    void mapCountsFitOneMessage();
    void mapBudgetBoundsRepetitionsAndElements();
    void shortOrCorruptPayloadChangesNothing_data();
    void shortOrCorruptPayloadChangesNothing();
    void storedNonFiniteValuesAreIgnored();
    void shareIgnoresMissingInstances();
    void hpfLpfHandleMovesTheWholeHalf();
    void navigationFollowsSiblingChannels_data();
    void navigationFollowsSiblingChannels();
    void largeHpfLpfDerivesInLinearTime();

private:
    // The link is built first, because its constructor registers the machine context that the
    // container then finds.
    std::unique_ptr<MachineLink> m_link;
    std::unique_ptr<DspParContainer> m_c;
    template <class T>
    T* at(const QString& path) { return parAt<T>(m_c.get(), path); }
    // Drains every frame sent so far and keeps the block data (after the id) of Write frames only;
    // calling it throws away earlier writes.
    QList<QByteArray> sent()
    {
        QList<QByteArray> list;
        for (const WireFrame& f : m_link->take())
            if (f.cmd == DspCmd::Write)
                list << f.data();
        return list;
    }
};

void TstDspBadInput::init()
{
    m_link.reset(new MachineLink);
    m_c.reset(new DspParContainer);
    loadText(m_c.get(), kMap);
    QVERIFY(m_link->connect());
}

void TstDspBadInput::cleanup()
{
    DspPar::unregisterDialogFactory(QStringLiteral("peq"));
    // The container is destroyed while the link's context and RPC service still exist.
    m_c.reset();
    m_link.reset();
}

void TstDspBadInput::mapCountsFitOneMessage_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("count");
    // One frame carries 65535 bytes, 2 of them the id.
    QTest::newRow("peq") << QByteArray("peq 1 P 2147483647") << (65533 - 5) / 28;
    // Two appends that each ask for the maximum are capped together, not one by one.
    QTest::newRow("peq appends") << QByteArray("peq 1 P 1 append 2147483647 append 2147483647") << (65533 - 5) / 28;
    QTest::newRow("peq hpflpf") << QByteArray("peq 1 P 60000 hpflpf") << (65533 - 5) / 28;
    QTest::newRow("matrix") << QByteArray("matrix 1 P 2000000000") << (65533 - 4) / 9;
    QTest::newRow("automix") << QByteArray("automix 1 P 2000000000") << (65533 - 55) / 2;
    QTest::newRow("share") << QByteArray("automixShare 1 P 2147483647 2") << 65533 / 4;
    QTest::newRow("ducker") << QByteArray("ducker 1 P 2147483647") << 65533 - 52;
    // A count that fits already is kept unchanged.
    QTest::newRow("within a frame") << QByteArray("matrix 1 P 30") << 30;
}

void TstDspBadInput::mapCountsFitOneMessage()
{
    QFETCH(QByteArray, line);
    QFETCH(int, count);
    DspParContainer c;
    loadText(&c, line);
    DspPar* par = c.findPar(1);
    QVERIFY(par);
    QCOMPARE(elementCount(par), count);
    // Beyond the expected count, the block's serialised data must fit one frame together with its
    // id.
    QVERIFY(par->data().size() <= RpcHeader::MaxPayload - 2);
}

void TstDspBadInput::mapBudgetBoundsRepetitionsAndElements()
{
    QElapsedTimer clock;
    clock.start();
    DspParContainer endless;
    // A repetition count of 2147483647 yields only MapLimits().repetitions copies, and the empty
    // group gives each copy no children to count.
    loadText(&endless, "grouprep 1 G@ 2147483647 1\nendgroup\n");
    QCOMPARE(endless.findChildren<DspPar*>().size(), DspParContainer::MapLimits().repetitions);

    // Each copy asks for a frame's worth of bands: the map's element budget runs out.
    DspParContainer greedy;
    // 1000 copies of a 2340-band equaliser exceed the element budget, so the copies stop growing
    // at the budget and the later matrix gets no crosspoints.
    loadText(&greedy, "grouprep 1 G@ 1000 1\npeq 2 P 2340\nendgroup\nmatrix 60000 After 4\n");
    int elements = 0;
    for (DspParPeq* peq : greedy.findChildren<DspParPeq*>())
        elements += peq->bandCount();
    QCOMPARE(elements, DspParContainer::MapLimits().elements);
    QCOMPARE(elementCount(greedy.findPar(60000)), 0);  // the budget is spent
    // The time bound covers both loads, so capping the count may not leave a walk over all the
    // requested repetitions.
    QVERIFY2(clock.elapsed() < 20000, qPrintable(QString::number(clock.elapsed())));
}

void TstDspBadInput::shortOrCorruptPayloadChangesNothing_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("data");
    // The volume payload is a double level, a qint8, a bool and a double reference, 18 bytes in
    // all. The rows cut it or replace one of its doubles.
    const QByteArray volume = streamBytes([](QDataStream& o) { o << -6.0 << qint8(3) << true << -6.0; });
    QTest::newRow("volume cut after the level") << "In/Mic0/Vol" << volume.left(8);
    QTest::newRow("volume cut in the reference") << "In/Mic0/Vol" << volume.left(volume.size() - 1);
    QTest::newRow("volume level not a number") << "In/Mic0/Vol" << nan() + volume.mid(8);
    QTest::newRow("volume reference infinite") << "In/Mic0/Vol" << volume.left(10) + inf();
    // A QString is a quint32 byte count followed by UTF-16, so nine bytes end in the middle of a
    // character.
    QTest::newRow("name cut") << "In/Mic0/Name"
                              << streamBytes([](QDataStream& o) { o << QStringLiteral("Lead vocal"); }).left(9);
    // A byte count of 3 cannot hold whole UTF-16 characters.
    QTest::newRow("name of odd length")
        << "In/Mic0/Name" << streamBytes([](QDataStream& o) { o << quint32(3) << qint16(65) << qint8(66); });
    // The group's name and volume are whole; its limiter is cut short.
    QTest::newRow("group cut in its last block")
        << "In/Mic0" << streamBytes([&volume](QDataStream& o) { o << QStringLiteral("Lead"); }) + volume + QByteArray(20, '\0');
    // A band index followed by only three of the band's four values.
    QTest::newRow("equaliser band cut")
        << "Shelves" << streamBytes([](QDataStream& o) { o << qint32(1) << 3.0 << 1.0 << 900.0; });
    QTest::newRow("equaliser frequency infinite")
        << "Shelves" << streamBytes([](QDataStream& o) { o << qint32(1) << 3.0 << 1.0; }) + inf()
                            + streamBytes([](QDataStream& o) { o << qint32(8); });
    // -1 addresses the whole block, so -2 is out of range even though full band data follows.
    QTest::newRow("equaliser index below -1") << "Shelves" << streamBytes([](QDataStream& o) {
        o << qint32(-2) << true;
        for (int i = 0; i < 3; ++i)
            o << 1.0 << 1.0 << 1000.0 << qint32(8);
    });
    // Whole-matrix index -1 with only three of the four crosspoints.
    QTest::newRow("matrix cut") << "Matrix" << streamBytes([](QDataStream& o) {
        o << qint32(-1);
        for (int i = 0; i < 3; ++i)
            o << -3.0 << true;
    });
    QTest::newRow("matrix level not a number")
        << "Matrix" << streamBytes([](QDataStream& o) { o << qint32(2); }) + nan() + QByteArray(1, '\1');
    QTest::newRow("meter not a number") << "Level" << nan();
    QTest::newRow("delay not a number") << "Delay" << nan() + QByteArray(1, '\1');
    // Three qint32 values, while an assignment message carries one for each of the four channels
    // after the index.
    QTest::newRow("share cut") << "Share" << streamBytes([](QDataStream& o) { o << qint32(1) << qint32(1) << qint32(1); });
}

void TstDspBadInput::shortOrCorruptPayloadChangesNothing()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, data);
    DspPar* par = findParPath(m_c.get(), path);
    QVERIFY(par);
    // The state is moved away from its defaults and the resulting writes are drained, so a partial
    // apply shows in state and an echo shows in sent.
    at<DspParVolume>("In/Mic0/Vol")->muteChange(true);
    at<DspParName>("In/Mic0/Name")->nameChange(QStringLiteral("Choir"));
    at<DspParLimiter>("In/Mic0/Lim")->thresholdChange(-12);
    sent();
    const QByteArray before = state(par);
    m_link->notify(blockMessage(par->id()) + data);
    QCOMPARE(state(par), before);
    // The sequence is read before syncFromServer takes it, so the reply matches the outstanding
    // request.
    const quint16 seq = m_link->rpc.nextSequence();
    m_c->syncFromServer(par);
    m_link->reply(seq, blockMessage(par->id()) + data);
    QCOMPARE(state(par), before);
    // Neither the notification nor the reply may cause a write back to the machine.
    QCOMPARE(sent().size(), 0);
    // Applied locally as well (the copy path and applyData share the rule).
    par->applyData(data);
    QCOMPARE(state(par), before);
}

void TstDspBadInput::storedNonFiniteValuesAreIgnored()
{
    QTemporaryFile file;
    QVERIFY(file.open());
    file.write("[In]\nMic0\\VolDb=nan\nMic0\\LimThreshold=inf\n[General]\nMatrixDb1=-inf\nDelayDelay=nan\n"
               "FiltersFreq0=nan\n");
    file.close();
    QSettings settings(file.fileName(), QSettings::IniFormat);
    // QSettings returns the text "nan", so any rejection has to happen inside loadCfg.
    QCOMPARE(settings.value("In/Mic0/VolDb").toString(), QStringLiteral("nan"));
    m_c->loadCfg(settings);
    // Each block keeps the value it had before loading.
    QCOMPARE(at<DspParVolume>("In/Mic0/Vol")->volume(), 0.0);
    QCOMPARE(at<DspParLimiter>("In/Mic0/Lim")->threshold(), -3.0);
    QCOMPARE(at<DspParMatrix>("Matrix")->level(1), 0.0);
    QCOMPARE(at<DspParDelay>("Delay")->delay(), 0.0);
    QCOMPARE(at<DspParPeq>("Filters")->band(0).freq, 100.0);
}

void TstDspBadInput::shareIgnoresMissingInstances()
{
    auto* share = at<DspParAutomixShare>("Share");
    QCOMPARE(share->instances(), 2);
    QSignalSpy assigned(share, &DspParAutomixShare::assignChanged);
    // With two instances only 0 and 1 are valid: 7 and -1 are skipped, and only channels 0 and 3
    // change, which gives two signals.
    m_link->notify(blockMessage(20003, [](QDataStream& o) { o << qint32(1) << qint32(7) << qint32(-1) << qint32(1); }));
    QCOMPARE(share->assign(0), 1);
    QCOMPARE(share->assign(1), 0);
    QCOMPARE(share->assign(2), 0);
    QCOMPARE(share->assign(3), 1);
    QCOMPARE(assigned.count(), 2);

    QTemporaryFile file;
    QVERIFY(file.open());
    // ShareAssign1=2 names a third instance that does not exist, so channel 1 stays at 0.
    file.write("[General]\nShareAssign0=0\nShareAssign1=2\nShareAssign2=1\n");
    file.close();
    QSettings settings(file.fileName(), QSettings::IniFormat);
    m_c->loadCfg(settings);
    QCOMPARE(share->assign(0), 0);
    QCOMPARE(share->assign(1), 0);
    QCOMPARE(share->assign(2), 1);
}

void TstDspBadInput::hpfLpfHandleMovesTheWholeHalf()
{
    auto* f = at<DspParPeq>("Filters");
    FreqResponseDiagram diagram;
    f->attachDiagram(&diagram);
    sent();
    // The upper half's handle sits on its first band.
    emit diagram.handleMoved(4, 9000.0, 0.0);
    for (int i = 4; i < 8; ++i)
        QCOMPARE(f->band(i).freq, 9000.0);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(f->band(i).freq, 100.0);
    const QList<QByteArray> frames = sent();
    QCOMPARE(frames.size(), 1);
    // The move sends a single write that carries the whole block.
    QCOMPARE(frames.at(0), f->data());  // the whole block, index -1
    // A band in the middle of a half moves the half too, on either path.
    f->gainAndFreqChange(2, 0.0, 70.0);
    f->freqChange(6, 11000.0);
    for (int i = 0; i < 8; ++i)
        QCOMPARE(f->band(i).freq, i < 4 ? 70.0 : 11000.0);
}

void TstDspBadInput::navigationFollowsSiblingChannels_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("next");
    QTest::addColumn<QString>("to");
    // The large model numbers Mic0-Mic8 10100-10900 and Mic9-Mic11 11000-11200.
    QTest::newRow("previous from the first microphone") << "In/Mic0/Peq" << false << "In/Mic11/Peq";
    QTest::newRow("next from the last microphone") << "In/Mic11/Peq" << true << "In/Mic0/Peq";
    QTest::newRow("across the id families") << "In/Mic8/Peq" << true << "In/Mic9/Peq";
    QTest::newRow("back across them") << "In/Mic9/Peq" << false << "In/Mic8/Peq";
    QTest::newRow("players stay among players") << "In/Player1/Peq" << true << "In/Player0/Peq";
    QTest::newRow("buses built apart from their repetition") << "Bus/Bus5/Peq" << true << "Bus/Bus6/Peq";
    QTest::newRow("top-level blocks named alike") << "M1HiddenPeq" << false << "M12HiddenPeq";
    QTest::newRow("a block kind of its own") << "Bus/Bus0/HiddenPeq" << true << "Bus/Bus1/HiddenPeq";
}

void TstDspBadInput::navigationFollowsSiblingChannels()
{
    QFETCH(QString, from);
    QFETCH(bool, next);
    QFETCH(QString, to);
    DspParContainer c;
    // stopPolling keeps the larger model from polling the machine during the test.
    QVERIFY(c.loadMap(QStringLiteral(CORVID_TEST_SRC "/res/dspgrande.pmd")));
    c.stopPolling();
    // The dialog is a plain QDialog; cleanup unregisters this factory.
    DspPar::registerDialogFactory(QStringLiteral("peq"), [](QObject*, QWidget* parent) { return new QDialog(parent); });
    auto* source = parAt<DspParPeq>(&c, from);
    auto* target = parAt<DspParPeq>(&c, to);
    QVERIFY(source && target);
    source->openPeqDialog();
    if (next)
        source->nextPeqDialog();
    else
        source->prevPeqDialog();
    QVERIFY(target->dialog());
    // The source's dialog is deleted through a posted deferred delete, so it is gone only once
    // those events are sent.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!source->dialog());
    target->dialog()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TstDspBadInput::largeHpfLpfDerivesInLinearTime()
{
    // Deriving each band's code used to walk half the bands again: 20000 bands took 15 s.
    DspParPeq peq;
    peq.setKind(DspParPeq::HpfLpf);
    peq.setBandCount(20000);
    QElapsedTimer clock;
    clock.start();
    // Disabling and enabling again runs the band derivation a second time, so the three-second
    // bound covers both passes over 20000 bands.
    peq.resetBands();
    peq.enableChange(false);
    peq.enableChange(true);
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(peq.slope(0), 20000);
    // After the two passes, band 0 carries a slope of 20000 and the last band is a second-order
    // low-pass.
    QCOMPARE(peq.band(19999).type, int(PeqLowPass2));
}

QTEST_MAIN(TstDspBadInput)
#include "tst_dspbadinput.moc"
