// Widget bindings: controls configured from a block, driving it and following it.

#include "dspfixture.h"

#include "dsp/dspautomix.h"
#include "dsp/dspdynamics.h"
#include "dsp/dspfilter.h"
#include "dsp/dsplevel.h"
#include "panel/prompter.h"
#include "widgets/doubleslider.h"
#include "widgets/freqresponsediagram.h"
#include "widgets/matrixbutton.h"
#include "widgets/statusbutton.h"
#include "widgets/valuebutton.h"

#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

namespace {
// Checks how DSP parameter blocks bind to Qt widgets. Each test loads a small text map into a
// fresh container, looks a block up by path and attaches real widgets. It then drives changes from
// both sides: a setter on the block must update the widgets, and a user action on a widget must
// reach the block. Tests that open dialogs register a factory under the block kind, and queued
// prompt answers decide confirmations; cleanup clears both after every slot. The map holds three
// repeated Mic channels, and the tests use Mic0 and Mic1 under the group In.
const QByteArray kMap = R"(group 10000 In
grouprep 10100 Mic@ 3 100
name 10101 Name Mic~@
vol 10102 Vol 0
gain 10103 Gain 3 0 20 40
endgroup
endgroup
ducker 20090 Ducker 2
automixShare 20003 Share 3 2
automix 20001 Automix 3 0 0 0 0 0 0 0 0 0 shared 20003 0
automix 20002 Automix2 3 0 0 0 0 0 0 0 0 0 shared 20003 1
peq 30105 Peq 5
matrix 30108 Matrix 3
delay 40115 Delay 4800
)";
}  // namespace

// Qt Test calls init before and cleanup after every private slot, so each test starts from a newly
// loaded container with no leftover block state.
class TstDspBindings : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void volumeControls();
    void relativeControls();
    void attenuationCancelRechecksButton();
    void gainButtonAndControls();
    void nameOnButtons();
    void duckerButtonsActAsPairs();
    void automixChannelButtons();
    void peqBandControlsRouteByBand();
    void peqDiagramDragOrder();
    void matrixControlsAndButton();
    void delayRangeFromMapMaximum();
    void shareDialog();

private:
    // Owns the container and, through it, every block the map created; resetting it deletes them
    // all.
    std::unique_ptr<DspParContainer> m_c;
    // Paths are group, repeat instance and name joined by slashes, e.g. In/Mic0/Vol for the first
    // repeated channel.
    template <class T>
    T* at(const QString& path) { return parAt<T>(m_c.get(), path); }
};

void TstDspBindings::init()
{
    m_c.reset(new DspParContainer);
    // A map the loader rejects fails init, and the test body is then skipped rather than run
    // against a half-built container.
    QVERIFY(loadMapText(m_c.get(), kMap));
}

void TstDspBindings::cleanup()
{
    // Prompter answers and dialog factories are reached through static calls, so they persist
    // between tests unless dropped here; a leftover answer or factory would change the next test's
    // outcome.
    Prompter::clear();
    DspPar::unregisterDialogFactory("gain");
    DspPar::unregisterDialogFactory("automix");
    m_c.reset();
}

void TstDspBindings::volumeControls()
{
    auto* v = at<DspParVolume>("In/Mic0/Vol");
    DoubleSlider slider;
    QDoubleSpinBox box;
    QPushButton mute, invert;
    // Set before attaching, so the asserts below show that attachControls pushes the current value
    // into freshly attached widgets.
    v->volumeChange(-12.3);
    v->attachControls(&slider, &box, &mute, &invert, nullptr);
    // One decimal means the slider counts tenths: -1200..200 is -120 dB to +20 dB, and -12.3 dB
    // sits at raw -123.
    QCOMPARE(slider.decimals(), 1);
    QCOMPARE(slider.minimum(), -1200);
    QCOMPARE(slider.maximum(), 200);
    QCOMPARE(slider.doubleValue(), -12.3);
    // The box only displays the value here; input goes through the slider.
    QVERIFY(box.isReadOnly());
    QCOMPARE(box.suffix(), QStringLiteral(" dB"));
    QCOMPARE(box.value(), -12.3);
    QVERIFY(mute.isCheckable());

    v->volumeChange(-3);
    QCOMPARE(slider.doubleValue(), -3.0);
    QCOMPARE(box.value(), -3.0);
    // The QSlider base setter bypasses the double scaling, so raw -55 tenths must reach the block
    // as -5.5 dB.
    slider.QSlider::setValue(-55);  // the user moves the handle
    QCOMPARE(v->volume(), -5.5);
    mute.click();
    QVERIFY(v->mute());
    // A block-side invert change only moves the button's check state.
    v->invertChange(true);
    QVERIFY(invert.isChecked());
}

void TstDspBindings::relativeControls()
{
    auto* v = at<DspParVolume>("In/Mic0/Vol");
    v->volumeChange(-10);
    // The reference becomes the zero point of the relative widgets, which show volume minus
    // reference.
    v->setReference(-10);
    DoubleSlider slider;
    QDoubleSpinBox box;
    // Range 6 gives a slider of ±6 dB around the reference and a box stepping in 0.5 dB.
    v->attachRelativeControls(&slider, &box, nullptr, 6);
    QCOMPARE(slider.doubleMinimum(), -6.0);
    QCOMPARE(slider.doubleMaximum(), 6.0);
    QCOMPARE(box.singleStep(), 0.5);
    // Raw 25 is +2.5 dB relative, so the absolute volume becomes -10 + 2.5 = -7.5 while the box
    // shows the relative 2.5.
    slider.QSlider::setValue(25);
    QCOMPARE(v->volume(), -7.5);
    QCOMPARE(box.value(), 2.5);
}

void TstDspBindings::attenuationCancelRechecksButton()
{
    auto* v = at<DspParVolume>("In/Mic0/Vol");
    QPushButton attn;
    // Only the attenuation button is attached; null for the other widgets is accepted.
    v->attachControls(nullptr, nullptr, nullptr, nullptr, &attn);
    QCOMPARE(attn.property("cls").toString(), QStringLiteral("grnylw"));
    // Switching the pad on needs no prompt.
    attn.click();
    QVERIFY(v->attenuation());
    // Switching it off asks first; Cancel keeps the pad and re-checks the button that the click
    // had just unchecked.
    Prompter::queueAnswer(int(QMessageBox::Cancel));
    attn.click();
    QVERIFY(v->attenuation());
    QVERIFY(attn.isChecked());
    // Yes confirms, so block and button both end up off.
    Prompter::queueAnswer(int(QMessageBox::Yes));
    attn.click();
    QVERIFY(!v->attenuation());
    QVERIFY(!attn.isChecked());
}

void TstDspBindings::gainButtonAndControls()
{
    // Mic1's table has the three steps 0, 20 and 40 dB from its map line, which sets the slider
    // range 0..2.
    auto* g = at<DspParGain>("In/Mic1/Gain");
    // Lets button.click() below open a plain dialog instead of a real editor.
    DspPar::registerDialogFactory("gain", [](QObject*, QWidget* parent) { return new QDialog(parent); });
    ValueButton button;
    QSlider slider;
    QDoubleSpinBox box;
    QPushButton phantom;
    g->attachButton(&button);
    g->attachControls(&slider, &box, &phantom);
    QCOMPARE(button.prefix(), QStringLiteral("G "));
    QCOMPARE(button.defaultText(), QStringLiteral("LINE"));
    QCOMPARE(slider.maximum(), 2);
    // The box only mirrors the step's dB, so it stays disabled.
    QVERIFY(!box.isEnabled());
    // The slider moves by table index: index 2 shows as 40 dB on both the button and the box.
    slider.setValue(2);
    QCOMPARE(g->index(), 2);
    QCOMPARE(button.value(), 40);
    QCOMPARE(box.value(), 40.0);
    // Phantom power shows as a border on the value button and as the green class on the phantom
    // button.
    phantom.click();
    QVERIFY(g->phantom());
    QVERIFY(button.border());
    QCOMPARE(phantom.property("cls").toString(), QStringLiteral("green"));
    // The dialog title uses the channel's display name, which counts from one, so Mic1 appears as
    // Mic 2.
    button.click();
    QVERIFY(g->dialog());
    QCOMPARE(g->dialog()->windowTitle(), QStringLiteral("Gain - Mic 2"));
    // Closed before the stack widgets go out of scope.
    g->dialog()->close();
}

void TstDspBindings::nameOnButtons()
{
    auto* n = at<DspParName>("In/Mic0/Name");
    QLabel label;
    QPushButton plain;
    // A MatrixButton is treated apart from a plain button: its caption is set and fitText switched
    // on.
    MatrixButton matrix;
    n->attachLabel(&label);
    n->attachButton(&plain);
    n->attachButton(&matrix);
    QVERIFY(matrix.fitText);
    // One nameChange reaches every attached widget at once.
    n->nameChange("Lead");
    QCOMPARE(label.text(), QStringLiteral("Lead"));
    QCOMPARE(plain.text(), QStringLiteral("Lead"));
    QCOMPARE(matrix.caption(), QStringLiteral("Lead"));
    QVERIFY(plain.isFlat());
}

void TstDspBindings::duckerButtonsActAsPairs()
{
    auto* d = at<DspParDucker>("Ducker");
    QPushButton fixed, noise, master, slave;
    StatusButton status;
    // The mode buttons form a pair where the checked one can also be unchecked: fixed is mode 1,
    // noise mode 2 and neither is 0.
    d->attachModeButtons(&fixed, &noise);
    d->attachChannelButtons(1, &master, &slave);
    d->attachStatusButton(1, &status);
    // Here the class property is a list of two class names, not a single string.
    QCOMPARE(fixed.property("cls").toStringList(), (QStringList{"green", "butmw"}));
    fixed.click();
    QCOMPARE(d->mode(), 1);
    noise.click();  // straight from one mode to the other
    QCOMPARE(d->mode(), 2);
    QVERIFY(!fixed.isChecked());
    QVERIFY(noise.isChecked());

    // Slave turns the status light on; Master then replaces Slave and unchecks it; clicking Master
    // again clears the role to None and the light goes off.
    slave.click();
    QCOMPARE(d->role(1), int(DspParDucker::Slave));
    QVERIFY(status.isOn());
    master.click();
    QCOMPARE(d->role(1), int(DspParDucker::Master));
    QVERIFY(!slave.isChecked());
    master.click();
    QCOMPARE(d->role(1), int(DspParDucker::None));
    QVERIFY(!status.isOn());
    // Clicking the already checked noise button switches ducking off, mode 0.
    noise.click();
    QCOMPARE(d->mode(), 0);
}

void TstDspBindings::automixChannelButtons()
{
    auto* a = at<DspParAutomix>("Automix");
    QPushButton active, source;
    StatusButton status;
    a->attachChannelButtons(2, &active, &source);
    a->attachStatusButton(2, &status);
    // Activating a channel also makes it a source, so the source button follows and the status
    // light turns on.
    active.click();
    QVERIFY(a->active(2) && a->source(2));
    QVERIFY(source.isChecked());
    QVERIFY(status.isOn());
    // The source flag can be cleared on its own.
    source.click();
    QVERIFY(!a->source(2));
    // Disabling the whole mixer turns the channel's status off even though the channel stays
    // active.
    a->enableChange(false);
    QVERIFY(!status.isOn());
    a->activeChange(1, true);  // another channel leaves this button alone
    QVERIFY(active.isChecked());
}

void TstDspBindings::peqBandControlsRouteByBand()
{
    auto* p = at<DspParPeq>("Peq");
    DoubleSlider gain0, gain2, q0, q2;
    QDoubleSpinBox gainBox2;
    QPushButton active2;
    // Bands 0 and 2 get separate widgets; null slots are skipped.
    p->attachBandControls(0, &gain0, nullptr, nullptr, nullptr, &q0, nullptr, nullptr);
    p->attachBandControls(2, &gain2, &gainBox2, nullptr, nullptr, &q2, nullptr, &active2);
    QVERIFY(qAbs(q0.doubleMaximum() - 5.0) < 0.01);  // the shelves of a parametric equaliser
    QVERIFY(qAbs(q2.doubleMaximum() - 50.0) < 0.01);
    QCOMPARE(gain2.doubleMinimum(), -24.0);
    // Raw 35 is 3.5 dB; only band 2's widgets follow, and the band becomes active with type 8, the
    // middle-band code seen in the blocks tests.
    gain2.QSlider::setValue(35);
    QCOMPARE(p->band(2).gain, 3.5);
    QCOMPARE(gainBox2.value(), 3.5);
    QCOMPARE(gain0.doubleValue(), 0.0);
    QVERIFY(active2.isChecked());
    QCOMPARE(p->band(2).type, 8);
    // A block-side change to band 0 moves only band 0's slider.
    p->gainChange(0, -2.0);
    QCOMPARE(gain0.doubleValue(), -2.0);
    QCOMPARE(gain2.doubleValue(), 3.5);
    active2.click();
    QVERIFY(!p->isBandActive(2));
}

void TstDspBindings::peqDiagramDragOrder()
{
    auto* p = at<DspParPeq>("Peq");
    FreqResponseDiagram diagram;
    // The diagram receives the block's band list, compared by value right after attaching.
    p->attachDiagram(&diagram);
    QCOMPARE(diagram.bands, p->bands());
    // A handle drag delivers frequency and gain together; a Q drag delivers Q alone.
    emit diagram.handleMoved(1, 300.0, 4.0);
    QCOMPARE(p->band(1).freq, 300.0);
    QCOMPARE(p->band(1).gain, 4.0);
    emit diagram.handledQMoved(1, 2.0);
    QCOMPARE(p->band(1).q, 2.0);
    // Disabling the equaliser makes the diagram inactive.
    p->enableChange(false);
    QVERIFY(!diagram.isActive());
}

void TstDspBindings::matrixControlsAndButton()
{
    auto* m = at<DspParMatrix>("Matrix");
    DoubleSlider slider;
    QDoubleSpinBox box;
    QPushButton on;
    MatrixButton button;
    m->attachControls(1, &slider, &box, &on);
    m->attachButton(&button);
    // The button holds a pointer to the block's own level list, not a copy.
    QCOMPARE(button.levels, &m->levels());
    // The on button toggles crosspoint 1, the index given to attachControls.
    on.click();
    QVERIFY(m->isOn(1));
    m->volumeChange(1, -6.0);
    QCOMPARE(slider.doubleValue(), -6.0);
    QCOMPARE(box.value(), -6.0);
    // Enabling crosspoint 0 alone switches crosspoint 1 off, so its button unchecks.
    m->enableChangeSingle(0);
    QVERIFY(!on.isChecked());
}

void TstDspBindings::delayRangeFromMapMaximum()
{
    auto* d = at<DspParDelay>("Delay");
    DoubleSlider slider;
    QDoubleSpinBox box;
    // The map's maximum of 4800 appears as 100 ms; the slider's raw maximum is 100 too.
    d->attachControls(&slider, &box);
    QCOMPARE(box.maximum(), 100.0);
    QCOMPARE(slider.maximum(), 100);
    QCOMPARE(box.suffix(), QStringLiteral(" ms"));
}

void TstDspBindings::shareDialog()
{
    auto* share = at<DspParAutomixShare>("Share");
    QObject* opened = nullptr;
    // The factory records which block it was asked to open, so the test can check which automixer
    // the share dialog forwards to.
    DspPar::registerDialogFactory("automix", [&opened](QObject* block, QWidget* parent) {
        opened = block;
        return new QDialog(parent);
    });
    // QPointer turns null once the dialog deletes itself.
    QPointer<AutomixerShareDialog> dialog = new AutomixerShareDialog(share);
    QCOMPARE(dialog->objectName(), QStringLiteral("EditorSubDialog"));
    // One group box per channel of the share and one button per automixer inside each, matching
    // the 3 and 2 of the share's map line.
    const QList<QGroupBox*> boxes = dialog->findChildren<QGroupBox*>("mixGroupBox");
    QCOMPARE(boxes.size(), 3);
    QCOMPARE(boxes.at(1)->findChild<QLabel*>("chLabel")->text(), QStringLiteral("Mic 2"));
    QList<QPushButton*> buttons = boxes.at(1)->findChildren<QPushButton*>();
    QCOMPARE(buttons.size(), 2);
    // Channel 1 starts on automixer 0; choosing automixer 1 moves it and unchecks the first
    // button.
    QVERIFY(buttons.at(0)->isChecked());
    buttons.at(1)->click();
    QCOMPARE(share->assign(1), 1);
    QVERIFY(!buttons.at(0)->isChecked());

    dialog->show();
    auto* second = dialog->findChild<QPushButton*>("automixer2Button");
    QCOMPARE(second->text(), QStringLiteral("Automixer 2"));
    // Opening the automixer closes the share dialog through deferred deletion; flushing
    // DeferredDelete events performs it now so the QPointer can be tested.
    second->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!dialog);
    // The second automixer block, id 20002, is what the factory received.
    QCOMPARE(opened, static_cast<QObject*>(m_c->findPar(20002)));
    at<DspParAutomix>("Automix2")->dialog()->close();
}

QTEST_MAIN(TstDspBindings)
#include "tst_dspbindings.moc"
