// The container: registry and path lookup, machine sync with its echo guard, copying,
// stored configurations and the dialog navigation between channels.

#include "dspfixture.h"

#include "dsp/dspdynamics.h"
#include "dsp/dspfilter.h"
#include "dsp/dsplevel.h"

#include <QSignalSpy>
#include <QTemporaryDir>

namespace {
// Shared map for every test. The grouprep line makes three channels 100 ids apart, so Mic0, Mic1
// and Mic2 are 10100, 10200 and 10300, and their Vol blocks are 10102, 10202 and 10302. The Name
// template gives the texts "Mic 1" and "Mic 2" that later tests compare against. Both PEQ blocks
// are nosave, which the load tests rely on, and Empty is a group with no blocks.
const QByteArray kMap = R"(group 10000 In
grouprep 10100 Mic@ 3 100
name 10101 Name Mic~@
vol 10102 Vol 0
lim 10106 Lim
peq 10105 Peq 3 nosave
endgroup
endgroup
group 30000 Empty
endgroup
vol 50003 RecVol 0
peq 50010 TopPeq 3 nosave
)";
}  // namespace

// Tests DspParContainer against a simulated machine link. It covers path and id lookups, the
// limiter dialog's channel navigation, which changes reach the wire, data copying, and storing and
// loading through QSettings.
class TstDspContainer : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pathLookup_data();
    void pathLookup();
    void parContainerWalksUp();
    void familyLookups();
    void navigationWraps_data();
    void navigationWraps();
    void navigationWithoutOtherStays();
    void dialogOpensOnceAndForgetsOnClose();

    void withoutConnectionNothingIsSent();
    void unregisteredNotificationIsIgnored();
    void notificationIsNotEchoedButReplyIs();
    void emptyDataSendsNothing();
    void syncFromServerAsksEachTopLevelBlock();
    void replyToReadIsApplied();
    void syncToServerSendsEveryTopLevelBlock();

    void copyExcludesName();
    void storeKeyLayout();
    void loadSkipsOrTakesNosaveLeaves_data();
    void loadSkipsOrTakesNosaveLeaves();

private:
    // Simulated machine: take() drains the frames the container has sent so far, while notify()
    // and reply() feed it incoming messages.
    std::unique_ptr<MachineLink> m_link;
    std::unique_ptr<DspParContainer> m_container;
    // Returns a Mic channel's Vol block by index; with kMap only 0 to 2 exist.
    DspParVolume* vol(int mic) { return parAt<DspParVolume>(m_container.get(), QStringLiteral("In/Mic%1/Vol").arg(mic)); }
};

// Each test gets a fresh link and a freshly loaded container, so values, open dialogs and pending
// frames from one test cannot reach the next.
void TstDspContainer::init()
{
    m_link.reset(new MachineLink);
    m_container.reset(new DspParContainer);
    QVERIFY(loadMapText(m_container.get(), kMap));
}

void TstDspContainer::cleanup()
{
    // Some tests register a limiter dialog factory through a static call, so it would outlive the
    // test unless it is dropped here.
    DspPar::unregisterDialogFactory(QStringLiteral("limiter"));
    m_container.reset();
    m_link.reset();
}

// Each row maps a path to the expected id; 0 means findParPath returned null.
void TstDspContainer::pathLookup_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("id");  // 0: not found
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("top group") << "In" << 10000;
    // Mic2 is 10100 + 2 × 100 = 10300, and Vol sits 2 above its group, giving 10302.
    QTest::newRow("nested block") << "In/Mic2/Vol" << 10302;
    QTest::newRow("top block") << "RecVol" << 50003;
    // Lookup starts at the container's direct children, so a path must begin with a top-level
    // name.
    QTest::newRow("child of a group is not a top-level name") << "Mic0/Vol" << 0;
    QTest::newRow("missing channel") << "In/Mic3/Vol" << 0;
    // A block has no children to descend into, so anything after Vol fails.
    QTest::newRow("path past a block") << "In/Mic0/Vol/More" << 0;
    QTest::newRow("empty component") << "In//Mic0" << 0;
}

void TstDspContainer::pathLookup()
{
    QFETCH(QString, path);
    QFETCH(int, id);
    DspPar* par = ::findParPath(m_container.get(), path);
    QCOMPARE(par ? int(par->id()) : 0, id);
}

// parContainer climbs the parent chain to the owning container. The container counts as its own,
// and an object outside any container gives null.
void TstDspContainer::parContainerWalksUp()
{
    QCOMPARE(parContainer(vol(1)), m_container.get());
    QCOMPARE(parContainer(m_container.get()), m_container.get());
    QObject orphan;
    QCOMPARE(parContainer(&orphan), nullptr);
}

// The family helpers step ids by the given stride. After Mic0's Lim 10106 comes 10206, and before
// it 10006 is not registered. Given 1000 and 100, firstParOf and lastParOf reach the lowest and
// highest limiter, 10106 and 10306. For the wrap, 65535 + 10103 = 75638, and minus 65536 that
// gives 10102, which is Mic0's Vol.
void TstDspContainer::familyLookups()
{
    DspParContainer* c = m_container.get();
    QCOMPARE(c->findParAfter(10106, 100), c->findPar(10206));
    QCOMPARE(c->findParBefore(10106, 100), nullptr);
    QCOMPARE(c->firstParOf(10306, 1000, 100), c->findPar(10106));
    QCOMPARE(c->lastParOf(10106, 1000, 100), c->findPar(10306));
    // id arithmetic wraps in 16 bits
    QCOMPARE(c->findParAfter(65535, 10103), c->findPar(10102));
}

// Channel indices run from 0 to 2, and both next and previous wrap around the three Mic limiters.
void TstDspContainer::navigationWraps_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("next");
    QTest::addColumn<int>("to");
    QTest::newRow("next") << 0 << true << 1;
    QTest::newRow("next from the last wraps to the first") << 2 << true << 0;
    QTest::newRow("previous") << 2 << false << 1;
    QTest::newRow("previous from the first wraps to the last") << 0 << false << 2;
}

void TstDspContainer::navigationWraps()
{
    QFETCH(int, from);
    QFETCH(bool, next);
    QFETCH(int, to);
    // A bare factory is enough, because the test checks only which limiter holds a dialog, its
    // title and its modality.
    DspPar::registerDialogFactory(QStringLiteral("limiter"), [](QObject*, QWidget* parent) { return new QDialog(parent); });
    auto lim = [this](int mic) { return parAt<DspParLimiter>(m_container.get(), QStringLiteral("In/Mic%1/Lim").arg(mic)); };
    lim(from)->openLimDialog();
    QVERIFY(lim(from)->dialog());
    if (next)
        lim(from)->nextLimDialog();
    else
        lim(from)->prevLimDialog();
    // The old dialog is only scheduled for deletion. Flushing deferred deletes clears its guarded
    // pointer, so the next check can see it gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!lim(from)->dialog());
    QVERIFY(lim(to)->dialog());
    // The title takes the text of the channel's Name block, so Mic2's limiter reads "Mic 3".
    QCOMPARE(lim(to)->dialog()->windowTitle(), QStringLiteral("Limiter - Mic %1").arg(to + 1));
    QVERIFY(lim(to)->dialog()->isModal());
}

// A lone limiter with no other channel: navigation logs "no other" and keeps the same dialog open
// instead of closing it.
void TstDspContainer::navigationWithoutOtherStays()
{
    DspParContainer container;
    QVERIFY(loadMapText(&container, "group 100 Out\nlim 40106 Lim\nendgroup\n"));
    DspPar::registerDialogFactory(QStringLiteral("limiter"), [](QObject*, QWidget* parent) { return new QDialog(parent); });
    auto* lim = parAt<DspParLimiter>(&container, QStringLiteral("Out/Lim"));
    lim->openLimDialog();
    QPointer<QDialog> open = lim->dialog();
    // Registers the expected debug line, so QTest does not print it and can report if it never
    // appears.
    QTest::ignoreMessage(QtDebugMsg, "no other");
    lim->nextLimDialog();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(open);
    QCOMPARE(lim->dialog(), open.data());
    QCOMPARE(open->windowTitle(), QStringLiteral("Limiter"));  // no Name sibling
}

// The factory counts builds. A second open while a dialog exists reuses it. Only after close and
// deferred deletion does dialog() return null and a new open build again.
void TstDspContainer::dialogOpensOnceAndForgetsOnClose()
{
    int built = 0;
    DspPar::registerDialogFactory(QStringLiteral("limiter"), [&built](QObject*, QWidget* parent) {
        ++built;
        return new QDialog(parent);
    });
    auto* lim = parAt<DspParLimiter>(m_container.get(), QStringLiteral("In/Mic0/Lim"));
    lim->openLimDialog();
    lim->openLimDialog();
    QCOMPARE(built, 1);
    lim->dialog()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(lim->dialog(), nullptr);
    lim->openLimDialog();
    QCOMPARE(built, 2);
    // Closed so no dialog is left open when cleanup destroys the container.
    lim->dialog()->close();
}

// After a disconnect, a local change still emits volumeChanged once, yet neither sync direction
// nor the change itself puts a frame on the link.
void TstDspContainer::withoutConnectionNothingIsSent()
{
    QVERIFY(m_link->connect());
    m_link->disconnectMachine();
    QSignalSpy changed(vol(0), &DspParVolume::volumeChanged);
    vol(0)->volumeChange(-10);
    m_container->syncFromServer();
    m_container->syncToServer();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(m_link->take().size(), 0);
}

void TstDspContainer::unregisteredNotificationIsIgnored()
{
    QVERIFY(m_link->connect());
    QSignalSpy changed(vol(0), &DspParVolume::volumeChanged);
    // Id 10199 is not in the registry, so the notification is dropped without touching any block.
    m_link->notify(blockMessage(10199, [](QDataStream& out) { out << -5.0 << qint8(0) << false << -5.0; }));
    m_link->notify(QByteArray(1, '\0'));  // shorter than an id
    QCOMPARE(changed.count(), 0);
    QCOMPARE(vol(0)->volume(), 0.0);
    QCOMPARE(m_link->take().size(), 0);
}

void TstDspContainer::notificationIsNotEchoedButReplyIs()
{
    QVERIFY(m_link->connect());
    // A screen that copies Mic0's level to Mic1 whenever Mic0 changes.
    connect(vol(0), &DspParVolume::volumeChanged, vol(1), &DspParVolume::volumeChange);
    // The payload after the block id holds the level -6.0, the mute byte 1, a bool and a second
    // level.
    const QByteArray message = blockMessage(10102, [](QDataStream& out) { out << -6.0 << qint8(1) << false << -6.0; });

    m_link->notify(message);
    QCOMPARE(vol(0)->volume(), -6.0);
    QVERIFY(vol(0)->mute());
    // Mic1 followed through the connected slot, but no Write went out for it, because the guard
    // was active while Mic0 was applied.
    QCOMPARE(vol(1)->volume(), -6.0);
    QCOMPARE(m_link->take().size(), 0);
    // The guard is released once the notification has been applied.
    QVERIFY(!m_container->isApplying());

    // The same data as the reply to a read request is applied without the guard.
    vol(0)->volumeChange(0);
    vol(1)->volumeChange(0);
    m_link->take();
    m_container->syncFromServer(vol(0));
    const QList<WireFrame> request = m_link->take();
    QCOMPARE(request.size(), 1);
    // The reply is matched by the request's sequence number. Applying it moves Mic1 again, and
    // this time Mic1's block 10202 is written.
    m_link->reply(request.at(0).seq, message);
    const QList<WireFrame> echo = m_link->take();
    QCOMPARE(echo.size(), 1);
    QCOMPARE(echo.at(0).cmd, DspCmd::Write);
    QCOMPARE(echo.at(0).blockId(), qint16(10202));
}

void TstDspContainer::emptyDataSendsNothing()
{
    QVERIFY(m_link->connect());
    // An empty group, a matrix with no crosspoints and a null block each have nothing to
    // serialise, so no frame is sent.
    m_container->syncToServer(::findParPath(m_container.get(), QStringLiteral("Empty")), -1);
    DspParMatrix matrix(m_container.get());  // no crosspoints
    matrix.setId(777);
    m_container->syncToServer(&matrix, -1);
    m_container->syncToServer(nullptr, -1);
    QCOMPARE(m_link->take().size(), 0);
}

void TstDspContainer::syncFromServerAsksEachTopLevelBlock()
{
    QVERIFY(m_link->connect());
    // A plain QObject child is skipped, so only DspPar children are asked for.
    new QObject(m_container.get());  // not a block: not asked for
    m_container->syncFromServer(nullptr);
    QList<qint16> ids;
    for (const WireFrame& f : m_link->take()) {
        QCOMPARE(f.cmd, DspCmd::Read);
        // A read request carries only the two-byte block id.
        QCOMPARE(f.payload.size(), 2);
        ids << f.blockId();
    }
    // Ids above 32767 wrap in qint16, for example 50003 - 65536 = -15533, hence the casts.
    QCOMPARE(ids, (QList<qint16>{10000, 30000, qint16(50003), qint16(50010)}));
}

// The reply payload is the subtree's own data, captured while Mic2 was at -20. After Mic2 is reset
// to 0, a correctly applied reply brings -20 back.
void TstDspContainer::replyToReadIsApplied()
{
    QVERIFY(m_link->connect());
    auto* in = ::findParPath(m_container.get(), QStringLiteral("In"));
    m_container->syncFromServer(in);
    const QList<WireFrame> request = m_link->take();
    QCOMPARE(request.size(), 1);
    // The whole subtree as the machine would answer it: the same layout as our own data.
    vol(2)->volumeChange(-20);
    const QByteArray full = blockMessage(10000, [in](QDataStream& out) { out.writeRawData(in->data().constData(), in->data().size()); });
    vol(2)->volumeChange(0);
    // Drains the Writes caused by the two local changes before replying.
    m_link->take();
    m_link->reply(request.at(0).seq, full);
    QCOMPARE(vol(2)->volume(), -20.0);
}

void TstDspContainer::syncToServerSendsEveryTopLevelBlock()
{
    QVERIFY(m_link->connect());
    // With no argument, every top-level block with data is written, in the container's child
    // order.
    m_container->syncToServer();
    QList<qint16> ids;
    for (const WireFrame& f : m_link->take()) {
        QCOMPARE(f.cmd, DspCmd::Write);
        ids << f.blockId();
    }
    // The empty group has nothing to send.
    QCOMPARE(ids, (QList<qint16>{10000, qint16(50003), qint16(50010)}));
}

// copyData copies all of Mic0's group except the blocks named in the exclusion list, then writes
// the whole destination group once.
void TstDspContainer::copyExcludesName()
{
    QVERIFY(m_link->connect());
    auto* mic0 = ::findParPath(m_container.get(), QStringLiteral("In/Mic0"));
    auto* mic1 = ::findParPath(m_container.get(), QStringLiteral("In/Mic1"));
    vol(0)->volumeChange(-12);
    vol(0)->muteChange(true);
    parAt<DspParLimiter>(mic0, QStringLiteral("Lim"))->thresholdChange(-9);
    m_link->take();

    // The exclusion list applies to this call only; the container's own list is empty again
    // afterwards.
    m_container->copyData(mic0, mic1, {QStringLiteral("Name")});
    QCOMPARE(vol(1)->volume(), -12.0);
    QVERIFY(vol(1)->mute());
    QCOMPARE(parAt<DspParLimiter>(mic1, QStringLiteral("Lim"))->threshold(), -9.0);
    // Name was excluded, so Mic1 keeps its own text.
    QCOMPARE(parAt<DspParName>(mic1, QStringLiteral("Name"))->text(), QStringLiteral("Mic 2"));
    QVERIFY(m_container->exclusionList().isEmpty());

    const QList<WireFrame> frames = m_link->take();
    QCOMPARE(frames.size(), 1);
    QCOMPARE(frames.at(0).blockId(), qint16(10200));
    // A single frame for Mic1's group 10200 carries the group's complete data, rather than one
    // frame per block.
    QCOMPARE(frames.at(0).data(), mic1->data());

    // Another class's data would be misread: nothing happens.
    m_container->copyData(vol(0), parAt<DspParLimiter>(mic1, QStringLiteral("Lim")), {});
    QCOMPARE(m_link->take().size(), 0);
}

// A store key is the group path plus the block name with a field suffix, as in In/Mic1/VolDb.
// Top-level blocks have no prefix, and PEQ fields add a band number. storeCfg still writes nosave
// blocks.
void TstDspContainer::storeKeyLayout()
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath("cfg.ini"), QSettings::IniFormat);
    vol(1)->volumeChange(-3.5);
    m_container->storeCfg(settings);
    QCOMPARE(settings.value("In/Mic1/VolDb").toDouble(), -3.5);
    QCOMPARE(settings.value("In/Mic0/Name").toString(), QStringLiteral("Mic 1"));
    QVERIFY(settings.contains("In/Mic2/LimThreshold"));
    QVERIFY(settings.contains("In/Mic2/PeqEnabled"));
    QVERIFY(settings.contains("RecVolMute"));
    QVERIFY(settings.contains("TopPeqFreq2"));
}

// Runs loadCfg in both modes: taking only the nosave blocks, or taking only the others.
void TstDspContainer::loadSkipsOrTakesNosaveLeaves_data()
{
    QTest::addColumn<bool>("nosaveOnly");
    QTest::newRow("ordinary load") << false;
    QTest::newRow("nosave only") << true;
}

void TstDspContainer::loadSkipsOrTakesNosaveLeaves()
{
    QFETCH(bool, nosaveOnly);
    QTemporaryDir dir;
    QSettings settings(dir.filePath("cfg.ini"), QSettings::IniFormat);
    // Saved values for one ordinary block and one nosave block, both nested and at top level.
    settings.setValue("In/Mic0/VolDb", -7.0);
    settings.setValue("RecVolDb", -8.0);
    settings.setValue("In/Mic0/PeqGain1", 4.0);
    settings.setValue("TopPeqGain1", 5.0);
    m_container->loadCfg(settings, nosaveOnly);

    auto* nestedPeq = parAt<DspParPeq>(m_container.get(), QStringLiteral("In/Mic0/Peq"));
    auto* topPeq = parAt<DspParPeq>(m_container.get(), QStringLiteral("TopPeq"));
    auto* recVol = parAt<DspParVolume>(m_container.get(), QStringLiteral("RecVol"));
    // An ordinary load sets both volumes and ignores the PEQ gains; a nosave-only load does the
    // reverse.
    QCOMPARE(vol(0)->volume(), nosaveOnly ? 0.0 : -7.0);
    QCOMPARE(recVol->volume(), nosaveOnly ? 0.0 : -8.0);
    QCOMPARE(nestedPeq->band(1).gain, nosaveOnly ? 4.0 : 0.0);
    QCOMPARE(topPeq->band(1).gain, nosaveOnly ? 5.0 : 0.0);
    // The nosave-only mode is not left switched on after loadCfg returns.
    QVERIFY(!m_container->nosaveOnly());
}

QTEST_MAIN(TstDspContainer)
#include "tst_dspcontainer.moc"
