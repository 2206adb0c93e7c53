// Every block class: its bytes on the wire for a known state, its setter rules and the
// behaviours that go beyond storing a value.

#include "dspfixture.h"

#include "dsp/dspautomix.h"
#include "dsp/dspdynamics.h"
#include "dsp/dspfilter.h"
#include "dsp/dsplevel.h"
#include "panel/panelenv.h"
#include "panel/prompter.h"

#include <QDoubleSpinBox>
#include <QImage>
#include <QPushButton>
#include <QSpinBox>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {
// Checks every DSP block class at the byte level and its setter rules. Each test loads a map into
// a fresh container and connects a MachineLink. It changes a block and compares the write frames
// the link captured with bytes built by streamBytes; notify and reply feed data the other way, as
// if the machine had sent it. sent() drains the link, so many tests call it once just to discard
// setup traffic before the frames they check. Data-driven slots cover value tables such as
// clamping ranges, name texts and activation codes.
const QByteArray kMap = R"(group 10000 In
grouprep 10100 Mic@ 4 100
name 10101 Name Mic~@
vol 10102 Vol 0
gain 10103 Gain 4 0 10 20 30
lim 10106 Lim
deess 10107 Deess
endgroup
endgroup
ducker 20090 Ducker 3
automixShare 20003 Share 8 2
automix 20001 Amix 8
automix 20002 Amix2 8 0 0 0 0 0 0 0 0 0 shared 20003 1
peq 30105 Peq10 10
peq 30106 Peq31 31
peq 30107 Shelves 3
peq 30108 Peaks 3 allpeaking
peq 30109 Notch 4 notch
peq 30110 Filters 8 hpflpf
matrix 30111 Matrix 4
delay 40115 Delay 48000
frshift 30113 Shift
)";

// Gathers the type codes of count bands starting at first; callers keep the range inside the
// block's bands.
QList<int> codes(const DspParPeq* peq, int first, int count)
{
    QList<int> list;
    for (int i = first; i < first + count; ++i)
        list << peq->band(i).type;
    return list;
}
}  // namespace

// A slot ending in _data supplies rows to the slot with the same base name, which then runs once
// per row.
class TstDspBlocks : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void volumeWire();
    void volumeIgnoresTinyChanges_data();
    void volumeIgnoresTinyChanges();
    void volumeReferenceClamping_data();
    void volumeReferenceClamping();
    void volumeRelativeSendsReference();
    void volumeReadClampsReference();
    void attenuationAsksBeforeRaising_data();
    void attenuationAsksBeforeRaising();
    void stereoLink();
    void volumeLoadResetsReference();

    void gainWireAndTable();
    void nameDefaultText_data();
    void nameDefaultText();
    void nameDialog();
    void readbackMeter_data();
    void readbackMeter();
    void readbackOnOff();
    void readbackIdleAndPolling();

    void limiterResetKeepsEnable();
    void deesserEnableSitsAtOffset32();
    void duckerWireAndRoles();
    void duckerModeSignals();
    void duckerSettingsAreIntegers();

    void automixWire();
    void automixShareMembership();
    void automixResetAndActivation();
    void automixSettingsKeys();
    void shareChangeMixer();

    void peqResetBands();
    void peqActivationCodes_data();
    void peqActivationCodes();
    void peqBandChangeSendsOneBand();
    void peqHpfLpfSlopes();
    void peqEnableMarksPending();
    void peqResetToSize();
    void peqReadData();
    void matrixEnableSingle();
    void matrixWireAndRead();
    void delayAndShiftWire();

private:
    // The link captures frames that blocks send and injects messages as if from the machine;
    // cleanup destroys the container before it.
    std::unique_ptr<MachineLink> m_link;
    std::unique_ptr<DspParContainer> m_c;
    template <class T>
    T* at(const QString& path) { return parAt<T>(m_c.get(), path); }
    // The data of every 263 frame sent since the last call.
    QList<QByteArray> sent()
    {
        // take() empties the link's queue, and only Write frames are kept, so read requests from
        // polling never count here.
        QList<QByteArray> list;
        for (const WireFrame& f : m_link->take())
            if (f.cmd == DspCmd::Write)
                list << f.data();
        return list;
    }
};

void TstDspBlocks::init()
{
    m_link.reset(new MachineLink);
    m_c.reset(new DspParContainer);
    QVERIFY(loadMapText(m_c.get(), kMap));
    // Blocks send through a connected link; the polling test later disconnects to exercise the
    // offline path.
    QVERIFY(m_link->connect());
}

void TstDspBlocks::cleanup()
{
    Prompter::clear();
    m_c.reset();
    m_link.reset();
}

// ---------------------------------------------------------------------------------------

void TstDspBlocks::volumeWire()
{
    auto* v = at<DspParVolume>("In/Mic0/Vol");
    v->volumeChange(-6.5);
    v->muteChange(true);
    v->attnChange2(true);
    v->invertChange(true);
    // Each setter sends the whole block, so four setters give four frames and the last holds the
    // final state.
    const QList<QByteArray> frames = sent();
    QCOMPARE(frames.size(), 4);
    // 18 bytes: volume double, flags byte, invert bool and reference double; mute plus attenuation
    // give flags 3, and volumeReadClampsReference shows that 2 alone is attenuation.
    QCOMPARE(frames.last(), streamBytes([](QDataStream& o) { o << -6.5 << qint8(3) << true << -6.5; }));
    QCOMPARE(frames.last().size(), 18);
}

void TstDspBlocks::volumeIgnoresTinyChanges_data()
{
    // Starting from the map's 0 dB, a change smaller than 0.01 dB emits no signal and sends no
    // frame.
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("sends");
    QTest::newRow("within 0.01") << 0.009 << false;
    QTest::newRow("exactly equal") << 0.0 << false;
    QTest::newRow("beyond 0.01") << -0.02 << true;
}

void TstDspBlocks::volumeIgnoresTinyChanges()
{
    QFETCH(double, value);
    QFETCH(bool, sends);
    auto* v = at<DspParVolume>("In/Mic0/Vol");
    QSignalSpy changed(v, &DspParVolume::volumeChanged);
    v->volumeChange(value);
    QCOMPARE(changed.count(), sends ? 1 : 0);
    QCOMPARE(sent().size(), sends ? 1 : 0);
}

void TstDspBlocks::volumeReferenceClamping_data()
{
    QTest::addColumn<double>("reference");
    QTest::addColumn<double>("range");
    QTest::addColumn<double>("clamped");
    // The clamp window is [-120 + range, 20 - range]: range 12 gives [-108, 8], while range 0
    // means absolute display and leaves the reference untouched.
    QTest::newRow("above the top") << 10.0 << 12.0 << 8.0;
    QTest::newRow("below the bottom") << -115.0 << 12.0 << -108.0;
    QTest::newRow("inside") << -30.0 << 12.0 << -30.0;
    QTest::newRow("absolute display") << 10.0 << 0.0 << 10.0;
}

void TstDspBlocks::volumeReferenceClamping()
{
    QFETCH(double, reference);
    QFETCH(double, range);
    QFETCH(double, clamped);
    auto* v = at<DspParVolume>("In/Mic0/Vol");
    v->setReference(reference);
    // The range arrives with attachRelativeControls, so the clamped reference is read after it.
    v->attachRelativeControls(nullptr, nullptr, nullptr, range);
    QCOMPARE(v->reference(), clamped);
}

void TstDspBlocks::volumeRelativeSendsReference()
{
    auto* v = at<DspParVolume>("In/Mic0/Vol");
    v->setReference(-10);
    v->attachRelativeControls(nullptr, nullptr, nullptr, 6);
    QSignalSpy delta(v, &DspParVolume::volumeChangedDelta);
    // A delta moves the volume from the reference, -10 + 2.5 = -7.5, and the signal carries the
    // delta itself.
    v->volumeChangeDelta(2.5);
    QCOMPARE(v->volume(), -7.5);
    QCOMPARE(delta.takeFirst().at(0).toDouble(), 2.5);
    // An absolute change moves the reference along with the volume, as the second frame's -3/-3
    // shows, while the delta frame kept -10.
    v->volumeChange(-3);
    const QList<QByteArray> frames = sent();
    QCOMPARE(frames.size(), 2);
    QCOMPARE(frames.at(0), streamBytes([](QDataStream& o) { o << -7.5 << qint8(0) << false << -10.0; }));
    QCOMPARE(frames.at(1), streamBytes([](QDataStream& o) { o << -3.0 << qint8(0) << false << -3.0; }));
}

void TstDspBlocks::volumeReadClampsReference()
{
    auto* v = at<DspParVolume>("In/Mic0/Vol");
    v->attachRelativeControls(nullptr, nullptr, nullptr, 12);
    QSignalSpy mute(v, &DspParVolume::muteChanged);
    QSignalSpy attn(v, &DspParVolume::attnChanged);
    // With range 12, the incoming volume 15 is taken as is but the reference 18 is clamped to 20 -
    // 12 = 8; flags 2 switch attenuation on without touching mute, and nothing is sent back.
    m_link->notify(blockMessage(10102, [](QDataStream& o) { o << 15.0 << qint8(2) << false << 18.0; }));
    QCOMPARE(v->volume(), 15.0);
    QCOMPARE(v->reference(), 8.0);
    QCOMPARE(mute.count(), 0);
    QCOMPARE(attn.count(), 1);
    QVERIFY(v->attenuation());
    QCOMPARE(sent().size(), 0);
}

void TstDspBlocks::attenuationAsksBeforeRaising_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("result");
    QTest::newRow("cancel keeps the pad") << int(QMessageBox::Cancel) << true;
    QTest::newRow("yes removes it") << int(QMessageBox::Yes) << false;
}

void TstDspBlocks::attenuationAsksBeforeRaising()
{
    QFETCH(int, answer);
    QFETCH(bool, result);
    auto* v = at<DspParVolume>("In/Mic0/Vol");
    v->attnChange(true);  // switching the pad on asks nothing
    QCOMPARE(Prompter::asked().size(), 0);
    // Discards the frame from switching the pad on.
    sent();
    QSignalSpy attn(v, &DspParVolume::attnChanged);
    Prompter::queueAnswer(answer);
    // Switching off goes through the prompt; the signal fires once with the final state, and a
    // frame goes out even when Cancel keeps the pad.
    v->attnChange(false);
    QCOMPARE(Prompter::asked(), QStringList{"The input signal will be increased by 20dB!"});
    QCOMPARE(v->attenuation(), result);
    QCOMPARE(attn.count(), 1);
    QCOMPARE(attn.at(0).at(0).toBool(), result);
    QCOMPARE(sent().size(), 1);
}

void TstDspBlocks::stereoLink()
{
    auto* mic2 = at<DspParVolume>("In/Mic2/Vol");  // channel step 3 (10302)
    auto* mic3 = at<DspParVolume>("In/Mic3/Vol");
    // Neighbouring channels pair up: Mic2 (10302) with Mic3 (10402), each naming the other.
    QCOMPARE(mic2->partnerId(), quint16(10402));
    QCOMPARE(mic3->partnerId(), quint16(10302));
    mic2->volumeChange(-4);
    sent();
    QSignalSpy linked(mic3, &DspParVolume::linkChanged);
    // Linking copies this channel's volume to its partner and sends only the partner's frame;
    // linkChanged fires once on the partner.
    mic2->setLinkedVol(true);
    QVERIFY(mic2->linked() && mic3->linked());
    QCOMPARE(linked.count(), 1);
    QCOMPARE(mic3->volume(), -4.0);
    QCOMPARE(sent().size(), 1);  // only the partner's copy
    // While linked, changes flow in both directions.
    mic3->volumeChange(-9);
    QCOMPARE(mic2->volume(), -9.0);
    // Unlinking one side unlinks both, and afterwards the two move independently.
    mic2->setLinkedVol(false);
    QVERIFY(!mic3->linked());
    mic3->volumeChange(-1);
    mic2->volumeChange(-2);
    QCOMPARE(mic2->volume(), -2.0);
    QCOMPARE(mic3->volume(), -1.0);

    // A volume block with no partner in the container logs "no other" and stays unlinked.
    DspParVolume lonely(m_c.get());
    lonely.setId(60102);
    QTest::ignoreMessage(QtDebugMsg, "no other");
    lonely.setLinkedVol(true);
    QVERIFY(!lonely.linked());
}

void TstDspBlocks::volumeLoadResetsReference()
{
    QTemporaryDir dir;
    QSettings s(dir.filePath("c.ini"), QSettings::IniFormat);
    s.setValue("In/Mic0/VolDb", -20.0);
    auto* v = at<DspParVolume>("In/Mic0/Vol");
    v->setReference(5);
    QSignalSpy delta(v, &DspParVolume::volumeChangedDelta);
    // The key is prefix plus VolDb; loading sets the reference to the loaded volume, so the delta
    // becomes 0, and sends one frame.
    v->loadCfg(s, "In/Mic0/");
    QCOMPARE(v->volume(), -20.0);
    QCOMPARE(v->reference(), -20.0);
    QCOMPARE(delta.last().at(0).toDouble(), 0.0);
    QCOMPARE(sent().size(), 1);
}

// ---------------------------------------------------------------------------------------

void TstDspBlocks::gainWireAndTable()
{
    auto* g = at<DspParGain>("In/Mic0/Gain");
    QSignalSpy db(g, &DspParGain::gainDbChanged);
    // Index 2 is 20 dB; index 7 lies outside the four steps and is dropped with no signal and no
    // frame.
    g->gainChange(2);
    g->gainChange(7);  // outside the table
    g->ppChange(true);
    QCOMPARE(db.count(), 1);
    QCOMPARE(db.at(0).at(0).toDouble(), 20.0);
    const QList<QByteArray> frames = sent();
    QCOMPARE(frames.size(), 2);
    // The frame is the index as qint32 followed by the phantom bool.
    QCOMPARE(frames.last(), streamBytes([](QDataStream& o) { o << qint32(2) << true; }));

    // From the machine: an index outside the table keeps the step, phantom power follows.
    m_link->notify(blockMessage(10103, [](QDataStream& o) { o << qint32(9) << false; }));
    QCOMPARE(g->index(), 2);
    QVERIFY(!g->phantom());
    // A negative index is rejected in the same way as 9.
    m_link->notify(blockMessage(10103, [](QDataStream& o) { o << qint32(-1) << false; }));
    QCOMPARE(g->index(), 2);
    m_link->notify(blockMessage(10103, [](QDataStream& o) { o << qint32(3) << false; }));
    QCOMPARE(g->gainDb(), 30.0);

    QTemporaryDir dir;
    QSettings s(dir.filePath("c.ini"), QSettings::IniFormat);
    // Unlike on the wire, a stored index past the table is clamped to the last step, 3.
    s.setValue("GainIndex", 99);
    g->loadCfg(s, QString());
    QCOMPARE(g->index(), 3);
}

void TstDspBlocks::nameDefaultText_data()
{
    // The first "~" followed by digits becomes a space and the number plus one; without digits
    // after it, the text is left as is.
    QTest::addColumn<QString>("map");
    QTest::addColumn<QString>("text");
    QTest::newRow("tilde number") << "Out~3" << "Out 4";
    QTest::newRow("zero counts from one") << "Mic~0" << "Mic 1";
    QTest::newRow("only the first") << "A~1~2" << "A 2~2";
    QTest::newRow("no digits") << "A~b" << "A~b";
    QTest::newRow("plain") << "Main" << "Main";
}

void TstDspBlocks::nameDefaultText()
{
    QFETCH(QString, map);
    QFETCH(QString, text);
    QCOMPARE(DspParName::defaultText(map), text);
}

void TstDspBlocks::nameDialog()
{
    auto* n = at<DspParName>("In/Mic1/Name");
    // An empty answer means the prompt was cancelled: the default name Mic 2 stays and nothing is
    // sent.
    Prompter::queueAnswer(QVariant());
    n->openNameDialog();
    QCOMPARE(n->text(), QStringLiteral("Mic 2"));
    QCOMPARE(sent().size(), 0);
    // A text answer becomes the name and is sent as one QString.
    Prompter::queueAnswer(QStringLiteral("Vocals"));
    n->openNameDialog();
    QCOMPARE(Prompter::asked().last(), QStringLiteral("Change channel name to:"));
    QCOMPARE(n->text(), QStringLiteral("Vocals"));
    QCOMPARE(sent(), QList<QByteArray>{streamBytes([](QDataStream& o) { o << QStringLiteral("Vocals"); })});
}

void TstDspBlocks::readbackMeter_data()
{
    // The shown value is clamped to -40..0 dB and its tenths are truncated toward zero, so -12.36
    // gives -123; volumeFullChanged carries the raw input.
    QTest::addColumn<double>("in");
    QTest::addColumn<double>("shown");
    QTest::addColumn<int>("tenths");
    QTest::newRow("above 0 dB") << 5.0 << 0.0 << 0;
    QTest::newRow("below -40 dB") << -55.5 << -40.0 << -400;
    QTest::newRow("inside truncates") << -12.36 << -12.36 << -123;
}

void TstDspBlocks::readbackMeter()
{
    QFETCH(double, in);
    QFETCH(double, shown);
    QFETCH(int, tenths);
    // Built and registered by hand under id 555 so that notify() reaches it.
    DspParReadback r(m_c.get());
    r.setId(555);
    m_c->registerPar(&r);
    QSignalSpy full(&r, &DspParReadback::volumeFullChanged);
    QSignalSpy ten(&r, &DspParReadback::volumeChanged10);
    m_link->notify(blockMessage(555, [in](QDataStream& o) { o << in; }));
    QCOMPARE(full.count(), 1);
    QCOMPARE(full.at(0).at(0).toDouble(), in);
    QCOMPARE(r.value(), shown);
    QCOMPARE(r.value10(), tenths);
    QCOMPARE(ten.count(), shown == 0.0 ? 0 : 1);  // 0 dB is already shown
    QCOMPARE(r.data(), streamBytes([in](QDataStream& o) { o << in; }));  // round-trips the raw value
}

void TstDspBlocks::readbackOnOff()
{
    // Two LED images told apart by their size.
    QTemporaryDir dir;
    QImage(2, 2, QImage::Format_RGB32).save(dir.filePath("led_red.png"));
    QImage(1, 1, QImage::Format_RGB32).save(dir.filePath("led_red_off.png"));
    // Images are looked up in the override folder, which is reset after the loop so later tests
    // use the normal resources.
    setResourcePathOverride(dir.path() + "/");
    DspParReadback r(m_c.get());
    r.setOnOff(true);
    QSignalSpy image(&r, &DspParReadback::onOffChanged);
    // 0.5 selects the lit, larger image and 0.49 the off one; the repeated 0.49 emits nothing, and
    // 1.0 emits the lit image again, three signals in all.
    for (double v : {0.5, 0.49, 0.49, 1.0}) {
        QDataStream in(streamBytes([v](QDataStream& o) { o << v; }));
        in.setVersion(DspStreamVersion);
        r.readData(in);
    }
    setResourcePathOverride(QString());
    QCOMPARE(image.count(), 3);
    QCOMPARE(image.at(0).at(0).value<QPixmap>().width(), 2);
    QCOMPARE(image.at(1).at(0).value<QPixmap>().width(), 1);
    QCOMPARE(r.fullValue(), 1.0);
}

void TstDspBlocks::readbackIdleAndPolling()
{
    DspParReadback meter(m_c.get());
    meter.setId(556);
    QSignalSpy ten(&meter, &DspParReadback::volumeChanged10);
    QSignalSpy full(&meter, &DspParReadback::volumeFullChanged);
    meter.timerUpdate();  // connected: one read request
    QList<WireFrame> frames = m_link->take();
    QCOMPARE(frames.size(), 1);
    QCOMPARE(frames.at(0).cmd, DspCmd::Read);
    QCOMPARE(frames.at(0).blockId(), qint16(556));
    // No further poll while that one is unanswered; its answer, or a refusal, frees the next.
    meter.timerUpdate();
    // A second tick stays silent while the first request is unanswered.
    QVERIFY(m_link->take().isEmpty());
    // The reply to the pending sequence number frees the poller.
    m_link->reply(frames.at(0).seq, blockMessage(556, [](QDataStream& o) { o << -20.0; }));
    meter.timerUpdate();
    frames = m_link->take();
    QCOMPARE(frames.size(), 1);
    QTest::ignoreMessage(QtDebugMsg, qPrintable(QString("Unknown reply seq %1").arg(frames.at(0).seq)));
    // An error frame for the pending sequence logs the unknown-reply line, yet still frees the
    // next poll.
    m_link->machineSends(frames.at(0).seq, RpcHeader::ErrorField, QByteArray());
    meter.timerUpdate();
    QCOMPARE(m_link->take().size(), 1);

    // Offline, two ticks give a single floor report of -400 tenths and -144 raw; the counts also
    // show that the earlier -20 reply emitted neither signal.
    m_link->disconnectMachine();
    meter.timerUpdate();
    meter.timerUpdate();
    QCOMPARE(ten.count(), 1);
    QCOMPARE(ten.at(0).at(0).toInt(), -400);
    QCOMPARE(full.count(), 1);
    QCOMPARE(full.at(0).at(0).toDouble(), -144.0);

    // An LED readback shows its off state once while offline, with full value -1.
    DspParReadback led(m_c.get());
    led.setOnOff(true);
    QSignalSpy image(&led, &DspParReadback::onOffChanged);
    led.timerUpdate();
    led.timerUpdate();
    QCOMPARE(image.count(), 1);
    QCOMPARE(led.fullValue(), -1.0);
}

// ---------------------------------------------------------------------------------------

void TstDspBlocks::limiterResetKeepsEnable()
{
    auto* l = at<DspParLimiter>("In/Mic0/Lim");
    l->enableChange(true);
    l->attackChange(50);
    l->thresholdChange(-20);
    sent();
    // reset restores the defaults seen in the frame, four doubles 10, 500, 100 and -3, but keeps
    // enable true.
    l->reset();
    QVERIFY(l->enable());
    QCOMPARE(sent(), QList<QByteArray>{streamBytes([](QDataStream& o) { o << 10.0 << 500.0 << 100.0 << -3.0 << true; })});
}

void TstDspBlocks::deesserEnableSitsAtOffset32()
{
    auto* d = at<DspParDeesser>("In/Mic0/Deess");
    d->enableChange(true);
    d->freqChange(6300);
    const QByteArray data = sent().last();
    // Seven doubles plus one enable byte make 57 bytes; the byte sits at offset 32 after four
    // doubles, the frequency follows at 33, and the last double, at 49, stays 5.
    QCOMPARE(data.size(), 8 * 7 + 1);
    QCOMPARE(data.at(32), char(1));
    QCOMPARE(data.mid(33, 8), streamBytes([](QDataStream& o) { o << 6300.0; }));
    QCOMPARE(data.mid(49), streamBytes([](QDataStream& o) { o << 5.0; }));
}

void TstDspBlocks::duckerWireAndRoles()
{
    auto* d = at<DspParDucker>("Ducker");
    d->slaveChange(1, true);
    QSignalSpy master(d, &DspParDucker::masterChanged);
    QSignalSpy slave(d, &DspParDucker::slaveChanged);
    d->masterChange(1, true);  // a slave becomes master
    QCOMPARE(d->role(1), int(DspParDucker::Master));
    QCOMPARE(master.takeFirst(), (QVariantList{1, true}));
    QCOMPARE(slave.takeFirst(), (QVariantList{1, false}));
    d->masterChange(1, false);
    QCOMPARE(d->role(1), int(DspParDucker::None));
    // Channel 3 is past the three ducker channels and is ignored.
    d->masterChange(3, true);  // beyond the channels
    d->slaveChange(2, true);
    d->enableFixedChange(true);
    // Six doubles, the mode as qint32 (fixed is 1), then one role byte per channel: channel 1 was
    // cleared to 0, and channel 2 is a slave, 2.
    const QByteArray expected = streamBytes([](QDataStream& o) {
        o << 10.0 << 500.0 << 2000.0 << -40.0 << 10.0 << -40.0 << qint32(1) << qint8(0) << qint8(0) << qint8(2);
    });
    QCOMPARE(sent().last(), expected);
}

void TstDspBlocks::duckerModeSignals()
{
    auto* d = at<DspParDucker>("Ducker");
    d->slaveChange(0, true);
    QSignalSpy active(d, &DspParDucker::activeEnChanged);
    // Switching fixed mode on emits activeEnChanged once for each of the three channels: true for
    // slave channel 0, false for channel 1.
    d->enableFixedChange(true);
    QCOMPARE(active.count(), 3);
    QCOMPARE(active.at(0), (QVariantList{0, true}));
    QCOMPARE(active.at(1), (QVariantList{1, false}));
    // Unchecking the other mode's button while switching does not switch ducking off.
    d->enableNoiseChange(false);
    // The fixed mode set earlier is still in force.
    QCOMPARE(d->mode(), 1);
    d->enableNoiseChange(true);
    QCOMPARE(d->mode(), 2);

    active.clear();
    QSignalSpy fixed(d, &DspParDucker::enableFixedChanged);
    sent();
    // The machine reports mode 0; the block follows, emits enableFixedChanged once, sends nothing
    // and leaves per-channel activity alone.
    m_link->notify(blockMessage(20090, [](QDataStream& o) {
        o << 10.0 << 500.0 << 2000.0 << -40.0 << 10.0 << -40.0 << qint32(0) << qint8(2) << qint8(0) << qint8(0);
    }));
    QCOMPARE(d->mode(), 0);
    QCOMPARE(fixed.count(), 1);
    QCOMPARE(active.count(), 0);  // a mode change from the machine alone
    QCOMPARE(sent().size(), 0);
}

void TstDspBlocks::duckerSettingsAreIntegers()
{
    QTemporaryDir dir;
    QSettings s(dir.filePath("c.ini"), QSettings::IniFormat);
    auto* d = at<DspParDucker>("Ducker");
    d->enableNoiseChange(true);
    d->masterChange(2, true);
    // Mode and roles are stored as integers: noise mode is 2 and master role 1, with the channel
    // number at the end of the key.
    d->storeCfg(s, "X/");
    QCOMPARE(s.value("X/DuckerEnable").type(), QVariant::Int);
    QCOMPARE(s.value("X/DuckerEnable").toInt(), 2);
    QCOMPARE(s.value("X/DuckerActive2").type(), QVariant::Int);
    QCOMPARE(s.value("X/DuckerActive2").toInt(), 1);
    QCOMPARE(s.value("X/DuckerNoiseGain").toDouble(), 10.0);
}

// ---------------------------------------------------------------------------------------

void TstDspBlocks::automixWire()
{
    auto* a = at<DspParAutomix>("Amix");
    a->activeChange(1, true);
    // activeChange sends the whole block, so the last frame holds the complete state checked
    // below.
    const QByteArray data = sent().last();
    QByteArray expected = streamBytes([](QDataStream& o) {
        // Six doubles, the channel count as qint32 and three bools, followed by two bytes per
        // channel; channel 1 reads 1,1 because activating it also made it a source.
        o << 10.0 << 500.0 << 100.0 << 3.0 << -20.0 << -3.0 << qint32(8) << true << false << true;
    });
    for (int ch = 0; ch < 8; ++ch)
        expected += ch == 1 ? QByteArray("\x01\x01", 2) : QByteArray(2, '\0');
    QCOMPARE(data, expected);
}

void TstDspBlocks::automixShareMembership()
{
    auto* a2 = at<DspParAutomix>("Amix2");
    auto* share = at<DspParAutomixShare>("Share");
    // Amix2 is automixer 1 of the share by its map line, and channel 4 starts on automixer 0.
    QCOMPARE(share->assign(4), 0);
    QSignalSpy active(a2, &DspParAutomix::activeChanged);
    QSignalSpy activeEn(a2, &DspParAutomix::activeEnChanged);
    // For a channel it doesn't own, the change is stored, signalled and sent, but activeEnChanged
    // stays silent.
    a2->activeChange(4, true);
    QCOMPARE(active.count(), 1);
    QCOMPARE(activeEn.count(), 0);
    QVERIFY(!sent().isEmpty());

    // The share block from the machine moves channel 4 to automixer 1, after which the same kind
    // of change also emits activeEnChanged.
    m_link->notify(blockMessage(20003, [](QDataStream& o) {
        for (int ch = 0; ch < 8; ++ch)
            o << qint32(ch == 4 ? 1 : 0);
    }));
    QCOMPARE(share->assign(4), 1);
    a2->activeChange(4, false);
    QCOMPARE(activeEn.count(), 1);
    QCOMPARE(activeEn.at(0), (QVariantList{4, false}));
    // Without a share every channel belongs.
    QVERIFY(at<DspParAutomix>("Amix")->belongs(4));
}

void TstDspBlocks::automixResetAndActivation()
{
    auto* a = at<DspParAutomix>("Amix");
    a->enableChange(false);
    a->maxOpenChange(3);
    sent();
    a->activeChange(2, true);  // not yet a source: two sends
    QCOMPARE(sent().size(), 2);
    QVERIFY(a->source(2));
    // Channel 9 is past the eight channels and is ignored.
    a->activeChange(9, true);
    QCOMPARE(sent().size(), 0);
    // One frame; afterwards max open is back at 8, the mixer is off and every channel is cleared.
    a->reset();
    QCOMPARE(a->maxOpen(), 8);
    QVERIFY(!a->enable());
    QVERIFY(!a->active(2) && !a->source(2));
    QCOMPARE(sent().size(), 1);
}

void TstDspBlocks::automixSettingsKeys()
{
    QTemporaryDir dir;
    QSettings s(dir.filePath("c.ini"), QSettings::IniFormat);
    // With an empty prefix the keys are the block name, the field and the channel number 0..7.
    at<DspParAutomix>("Amix")->storeCfg(s, QString());
    for (int ch = 0; ch < 8; ++ch) {
        QVERIFY(s.contains(QStringLiteral("AmixActive%1").arg(ch)));
        QVERIFY(s.contains(QStringLiteral("AmixSource%1").arg(ch)));
    }
    QVERIFY(!s.contains("AmixActive8"));
    QCOMPARE(s.value("AmixMaxOpen").toInt(), 8);
}

void TstDspBlocks::shareChangeMixer()
{
    auto* share = at<DspParAutomixShare>("Share");
    QPushButton a1, a2;
    // One button per automixer for channel 3, which starts on automixer 0.
    share->attachMixerButton(3, 0, &a1);
    share->attachMixerButton(3, 1, &a2);
    QVERIFY(a1.isChecked() && !a2.isChecked());
    // Choosing automixer 1 unchecks the other button and sends the whole share, one qint32 per
    // channel.
    a2.click();
    QCOMPARE(share->assign(3), 1);
    QVERIFY(!a1.isChecked());
    QByteArray expected;
    for (int ch = 0; ch < 8; ++ch)
        expected += streamBytes([ch](QDataStream& o) { o << qint32(ch == 3 ? 1 : 0); });
    QCOMPARE(sent(), QList<QByteArray>{expected});
    // Unchecking changes nothing; checking the same instance again sends the same data.
    a2.click();
    // Clicking the checked button unchecks it but keeps the assignment and sends nothing.
    QCOMPARE(share->assign(3), 1);
    QCOMPARE(sent().size(), 0);
    a2.click();
    QCOMPARE(sent(), QList<QByteArray>{expected});
}

// ---------------------------------------------------------------------------------------

void TstDspBlocks::peqResetBands()
{
    auto* p = at<DspParPeq>("Peq10");
    p->gainChange(3, 2.0);
    sent();
    // Ten bands, octave steps from 31 Hz, with Q 1, flat and inactive, in one frame of 4 + 1 + 10
    // × 28 bytes: a qint32 header, one enable byte and 28 bytes per band.
    p->resetBands();
    const double freqs[] = {31, 63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(p->band(i).freq, freqs[i]);
        QCOMPARE(p->band(i).q, 1.0);
        QCOMPARE(p->band(i).gain, 0.0);
        QVERIFY(!p->isBandActive(i));
    }
    const QList<QByteArray> frames = sent();
    QCOMPARE(frames.size(), 1);
    QCOMPARE(frames.at(0).size(), 4 + 1 + 10 * 28);
}

void TstDspBlocks::peqActivationCodes_data()
{
    // The code depends on band position and map flag: lowest band shelves as 9, highest as 10,
    // middle peaks as 8; allpeaking makes every band 8, and notch uses 7.
    QTest::addColumn<QString>("peq");
    QTest::addColumn<int>("band");
    QTest::addColumn<int>("code");
    QTest::newRow("lowest band shelves") << "Shelves" << 0 << 9;
    QTest::newRow("middle band peaks") << "Shelves" << 1 << 8;
    QTest::newRow("highest band shelves") << "Shelves" << 2 << 10;
    QTest::newRow("allpeaking lowest") << "Peaks" << 0 << 8;
    QTest::newRow("allpeaking highest") << "Peaks" << 2 << 8;
    QTest::newRow("notch") << "Notch" << 1 << 7;
}

void TstDspBlocks::peqActivationCodes()
{
    QFETCH(QString, peq);
    QFETCH(int, band);
    QFETCH(int, code);
    auto* p = at<DspParPeq>(peq);
    QSignalSpy active(p, &DspParPeq::activeChanged);
    // Changing a frequency activates an inactive band with its code and emits activeChanged once.
    p->freqChange(band, 777);
    QCOMPARE(p->band(band).type, code);
    QCOMPARE(active.count(), 1);
    QCOMPARE(active.at(0), (QVariantList{band, true}));
}

void TstDspBlocks::peqBandChangeSendsOneBand()
{
    auto* p = at<DspParPeq>("Shelves");
    p->activeChange(1, true);
    sent();
    p->gainChange(1, 0.0);  // unchanged
    QCOMPARE(sent().size(), 0);
    QDoubleSpinBox band;  // a control carrying its band index
    band.setProperty("ch", 1);
    // qfChange takes its band from the sender's ch property, so this box acts on band 1 and one
    // 32-byte band frame goes out.
    connect(&band, qOverload<double>(&QDoubleSpinBox::valueChanged), p, qOverload<double>(&DspParPeq::qfChange));
    band.setValue(2.5);
    const QList<QByteArray> frames = sent();
    QCOMPARE(frames.size(), 1);
    QCOMPARE(frames.at(0), streamBytes([](QDataStream& o) { o << qint32(1) << 0.0 << 2.5 << 2500.0 << qint32(8); }));
    QCOMPARE(frames.at(0).size(), 4 + 8 + 8 + 8 + 4);

    // Out-of-range band indexes are ignored.
    p->gainChange(3, 1.0);
    p->activeChange(-1, true);
    QCOMPARE(sent().size(), 0);

    // A high/low-pass pair sends the whole block and keeps the half in step.
    auto* f = at<DspParPeq>("Filters");
    // Setting band 0 of the filter pair to 80 Hz moves all four bands of that half; band 4 of the
    // other half stays at 12000.
    f->freqChange(0, 80);
    const QList<QByteArray> whole = sent();
    QVERIFY(!whole.isEmpty());
    QCOMPARE(whole.at(0).size(), 4 + 1 + 8 * 28);
    // Whole-block frames start with band index -1.
    QCOMPARE(whole.at(0).left(4), streamBytes([](QDataStream& o) { o << qint32(-1); }));
    for (int i = 0; i < 4; ++i)
        QCOMPARE(f->band(i).freq, 80.0);
    QCOMPARE(f->band(4).freq, 12000.0);
}

void TstDspBlocks::peqHpfLpfSlopes()
{
    auto* f = at<DspParPeq>("Filters");
    // After a reset both halves are fully second-order.
    QCOMPARE(codes(f, 0, 8), (QList<int>{4, 4, 4, 4, 2, 2, 2, 2}));
    QCOMPARE(f->slope(0), 8);
    QSignalSpy slope(f, &DspParPeq::slopeChanged);
    QSpinBox lower;
    lower.setProperty("ch", 0);
    connect(&lower, qOverload<int>(&QSpinBox::valueChanged), f, &DspParPeq::slopeChange);
    // The half is chosen by the sender's band: slope 3 turns the lower half into codes 4, 5, 0, 0,
    // and slope 2 the upper half into 2, 0, 0, 0.
    lower.setValue(3);
    QCOMPARE(codes(f, 0, 4), (QList<int>{4, 5, 0, 0}));
    QCOMPARE(slope.last(), (QVariantList{0, 3}));
    QCOMPARE(f->slope(5), 8);  // the other half is untouched
    QSpinBox upper;
    upper.setProperty("ch", 4);
    connect(&upper, qOverload<int>(&QSpinBox::valueChanged), f, &DspParPeq::slopeChange);
    upper.setValue(2);
    QCOMPARE(codes(f, 4, 4), (QList<int>{2, 0, 0, 0}));
    QCOMPARE(sent().last().size(), 4 + 1 + 8 * 28);
    // A band index from a widget outside the bands is ignored.
    QSpinBox stray;
    stray.setProperty("ch", 8);
    connect(&stray, qOverload<int>(&QSpinBox::valueChanged), f, &DspParPeq::slopeChange);
    stray.setValue(1);
    // ch 8 is past the eight bands, so the lower slope stays 3.
    QCOMPARE(f->slope(0), 3);
}

void TstDspBlocks::peqEnableMarksPending()
{
    auto* p = at<DspParPeq>("Shelves");
    p->activeChange(0, true);
    p->activeChange(1, true);
    // Disabling sets bit 0x8000 on every band while keeping its code, so enabling restores it;
    // inactive band 2 reads plain 0x8000.
    p->enableChange(false);
    QCOMPARE(codes(p, 0, 3), (QList<int>{0x8009, 0x8008, 0x8000}));
    p->enableChange(true);
    QCOMPARE(codes(p, 0, 3), (QList<int>{9, 8, 0x8000}));
    // Raising a gain of a disabled equaliser switches it on again.
    p->enableChange(false);
    p->gainChange(2, 3.0);
    QVERIFY(p->enable());
    // The gain change also activated band 2 as the high shelf, code 10.
    QCOMPARE(codes(p, 0, 3), (QList<int>{9, 8, 10}));
}

void TstDspBlocks::peqResetToSize()
{
    auto* p = at<DspParPeq>("Peq31");
    p->activeChange(10, true);
    sent();
    // Five visible bands: four at 63, 250, 1000 and 4000 Hz with Q 0.5 plus the last band at
    // 16000; bands 4..29 are hidden at 20000 Hz and inactive, including band 10 that was active,
    // all in one frame.
    p->resetToSize(5);
    const double shown[] = {63, 250, 1000, 4000};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(p->band(i).freq, shown[i]);
        QCOMPARE(p->band(i).q, 0.5);
        QVERIFY(!p->isBandHidden(i));
    }
    QCOMPARE(p->band(30).freq, 16000.0);
    QVERIFY(!p->isBandHidden(30));
    for (int i = 4; i < 30; ++i) {
        QVERIFY(p->isBandHidden(i));
        QCOMPARE(p->band(i).freq, 20000.0);
        QVERIFY(!p->isBandActive(i));
    }
    QCOMPARE(p->visibleBandCount(), 5);
    QCOMPARE(sent().size(), 1);
}

void TstDspBlocks::peqReadData()
{
    auto* p = at<DspParPeq>("Shelves");
    QSignalSpy gain(p, &DspParPeq::gainChanged);
    QSignalSpy active(p, &DspParPeq::activeChanged);
    // A one-band message for band 2 with gain 6 and type 10 updates that band and activates it.
    m_link->notify(blockMessage(30107, [](QDataStream& o) { o << qint32(2) << 6.0 << 1.0 << 10000.0 << qint32(10); }));
    QCOMPARE(gain.count(), 1);
    QCOMPARE(active.count(), 1);
    QCOMPARE(p->band(2).type, 10);
    // Band 7 is past the three bands, so the message is ignored.
    m_link->notify(blockMessage(30107, [](QDataStream& o) { o << qint32(7) << 6.0 << 1.0 << 10000.0 << qint32(10); }));
    QCOMPARE(gain.count(), 1);
    QCOMPARE(sent().size(), 0);
    // The whole block, including the enable flag.
    p->enableChange(false);
    // data() snapshots the whole block with enable off; applyData brings back the flag and band
    // 0's gain, and data() then matches the snapshot byte for byte.
    const QByteArray whole = p->data();
    p->enableChange(true);
    p->gainChange(0, -5.0);
    sent();
    p->applyData(whole);
    QVERIFY(!p->enable());
    QCOMPARE(p->band(0).gain, 0.0);
    QCOMPARE(p->data(), whole);
}

void TstDspBlocks::matrixEnableSingle()
{
    auto* m = at<DspParMatrix>("Matrix");
    m->enableChange(0, true);
    sent();
    QSignalSpy enable(m, &DspParMatrix::enableChanged);
    // Crosspoint 0, enabled earlier, is switched off before 2 is switched on, each with its own
    // signal and frame.
    m->enableChangeSingle(2);
    QCOMPARE(enable.count(), 2);
    QCOMPARE(enable.at(0), (QVariantList{0, false}));
    QCOMPARE(enable.at(1), (QVariantList{2, true}));
    QCOMPARE(sent(), (QList<QByteArray>{streamBytes([](QDataStream& o) { o << qint32(0) << 0.0 << false; }),
                                         streamBytes([](QDataStream& o) { o << qint32(2) << 0.0 << true; })}));
    QCOMPARE(m->firstEnabled(), 2);
    // Index 4 is past the four crosspoints, so nothing is sent.
    m->enableChangeSingle(4);
    QCOMPARE(sent().size(), 0);
}

void TstDspBlocks::matrixWireAndRead()
{
    auto* m = at<DspParMatrix>("Matrix");
    m->volumeChange(1, -6.0);
    // The frame is the crosspoint index, its level and its on flag.
    QCOMPARE(sent(), QList<QByteArray>{streamBytes([](QDataStream& o) { o << qint32(1) << -6.0 << false; })});
    m->volumeChange(4, -6.0);
    QCOMPARE(sent().size(), 0);
    QSignalSpy volume(m, &DspParMatrix::volumeChanged);
    // A single update for crosspoint 9 is ignored; index -1 carries all four, bringing crosspoint
    // 1 back to 0 and setting 3 to -20 and on.
    m_link->notify(blockMessage(30111, [](QDataStream& o) { o << qint32(9) << -1.0 << true; }));
    m_link->notify(blockMessage(30111, [](QDataStream& o) {
        o << qint32(-1);
        for (int i = 0; i < 4; ++i)
            o << (i == 3 ? -20.0 : 0.0) << (i == 3);
    }));
    QCOMPARE(volume.count(), 2);  // crosspoint 1 back to 0 and crosspoint 3
    QCOMPARE(m->level(3), -20.0);
    QVERIFY(m->isOn(3));
    m->reset();
    // reset sends the whole matrix: a 4-byte header and then a double and a bool, 9 bytes, per
    // crosspoint.
    QCOMPARE(sent().last().size(), 4 + 4 * 9);
}

void TstDspBlocks::delayAndShiftWire()
{
    auto* d = at<DspParDelay>("Delay");
    d->delayChange(12.5);
    d->enableChange(true);
    d->reset();
    QVERIFY(d->enable());
    auto* s = at<DspParFrshift>("Shift");
    s->freqChange(-2.5);
    s->reset();
    // Frames in order: delay time, enable, delay reset, shift frequency, shift reset.
    const QList<QByteArray> frames = sent();
    QCOMPARE(frames.size(), 5);
    QCOMPARE(frames.at(1), streamBytes([](QDataStream& o) { o << 12.5 << true; }));
    // The delay reset zeroes the time but keeps enable; the shifter reset returns to 5 and stays
    // off.
    QCOMPARE(frames.at(2), streamBytes([](QDataStream& o) { o << 0.0 << true; }));
    QCOMPARE(frames.at(3), streamBytes([](QDataStream& o) { o << -2.5 << false; }));
    QCOMPARE(frames.at(4), streamBytes([](QDataStream& o) { o << 5.0 << false; }));
    // The map's 48000 gives 1000 ms here and 4800 gives 100 ms in the bindings test, 48 per
    // millisecond.
    QCOMPARE(d->maximumMs(), 1000.0);
}

QTEST_MAIN(TstDspBlocks)
#include "tst_dspblocks.moc"
