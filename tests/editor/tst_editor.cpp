// The mixer editor offscreen, on models built from maps: navigation, the strips and their
// bindings, the block dialogs and the equaliser editor with its feedback detector.

#include "editorfixture.h"

#include "dsp/dspautomix.h"
#include "dsp/dspfilter.h"
#include "dsp/dsplevel.h"
#include "editor/automixerdialog.h"
#include "editor/copydatadialog.h"
#include "editor/editordialog.h"
#include "editor/editorscreens.h"
#include "editor/frdetectbox.h"
#include "editor/gaindialog.h"
#include "editor/matrixdialog.h"
#include "editor/peqdialog.h"
#include "editor/sensedialog.h"
#include "editor/strips.h"
#include "editor/valuedialogs.h"
#include "widgets/matrixbutton.h"
#include "widgets/navbutton.h"
#include "widgets/valuebutton.h"

#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QtTest>

namespace {
// Microphone channels with the blocks of channelLines; inside follows them in the input
// group, after follows the group.
QByteArray micMap(const QByteArray& channelLines, const QByteArray& after = QByteArray(), int mics = 1,
                  const QByteArray& inside = QByteArray())
{
    // Assembles map text. For example, micMap("vol 10102 Vol 0\n") with one mic gives "group 10000
    // In\ngrouprep 10100 Mic@ 1 100\nname 10101 Name Mic~@\nvol 10102 Vol
    // 0\nendgroup\nendgroup\n". The first endgroup closes the repeated channel, so inside lands in
    // In beside the channels and after lands at the top level.
    return "group 10000 In\ngrouprep 10100 Mic@ " + QByteArray::number(mics) + " 100\nname 10101 Name Mic~@\n"
           + channelLines + "endgroup\n" + inside + "endgroup\n" + after;
}

// A bus with its notch bank, meters and fader, for the feedback detector.
const QByteArray busMap = "group 30000 Bus\ngrouprep 30100 Bus@ 1 100\nname 30101 Name Main~@\nvol 30102 Vol 0\n"
                          "read 30104 Level\npeq 30105 Peq 4 notch\nread 30114 Freq\nendgroup\nendgroup\n";

QByteArray reading(double v)
{
    // Serialises one double through streamBytes; applyData with these bytes stands in for a meter
    // reading arriving from the machine.
    return streamBytes([v](QDataStream& s) { s << v; });
}

// Moves a slider as a touch would (only such moves are reported).
void touchSlider(QSlider* slider, int position)
{
    slider->QSlider::setValue(position);
}

QList<QGroupBox*> groups(QWidget* parent, const char* name)
{
    // findChildren searches all descendants, so nested group boxes with the name are returned too.
    return parent->findChildren<QGroupBox*>(QLatin1String(name));
}

QStringList buttonTexts(QWidget* parent)
{
    // Texts come in findChildren order, which the caption comparisons rely on.
    QStringList texts;
    for (QPushButton* b : parent->findChildren<QPushButton*>())
        texts.append(b->text());
    return texts;
}
}  // namespace

class TstEditor : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        uiScale = 0.75;
        // Built maps such as dsp1.pmd are read from the folder named by CORVID_RES.
        setResourcePathOverride(qEnvironmentVariable("CORVID_RES"));
        // Registered once for the whole run, before any test builds an editor dialog.
        registerEditor();
    }
    void init() { Prompter::clear(); }
    void cleanup()
    {
        // A queued answer left over means the code under test skipped a question it should have
        // asked, so each queueAnswer must be consumed by the test that queued it.
        QVERIFY2(!Prompter::hasQueuedAnswers(), "an expected question was not asked");
        Prompter::clear();
    }

    // ---- navigation ---------------------------------------------------------------------

    void navigationSteps_data()
    {
        QTest::addColumn<QString>("slot");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("target");
        // Rows pin the steps: right goes 0 → 485, then 485 → 1261 (+776).
        QTest::newRow("right from the start") << "right" << 0 << 2037 << 485;
        QTest::newRow("right from an inner page") << "right" << 485 << 2037 << 1261;
        // Left from inside steps back 776 (1746 → 970), but from the very end only 291 (2037 →
        // 1746).
        QTest::newRow("left below the end") << "left" << 1746 << 2037 << 970;
        QTest::newRow("left from the end") << "left" << 2037 << 2037 << 1746;
        // Flip jumps to the maximum only from 0; from the end or from any position in between it
        // returns to 0.
        QTest::newRow("flip from the start") << "flip" << 0 << 500 << 500;
        QTest::newRow("flip back") << "flip" << 500 << 500 << 0;
        QTest::newRow("flip from between") << "flip" << 120 << 500 << 0;
    }
    void navigationSteps()
    {
        QFETCH(QString, slot);
        QFETCH(int, value);
        QFETCH(int, maximum);
        QFETCH(int, target);
        // Any slot name other than "right" or "left" selects flipTarget.
        const int got = slot == "right"  ? EditorDialog::rightTarget(value)
                        : slot == "left" ? EditorDialog::leftTarget(value, maximum)
                                         : EditorDialog::flipTarget(value, maximum);
        QCOMPARE(got, target);
    }

    void largeModelScrolling()
    {
        // Model 128 is the large model, whose row is wide enough to scroll horizontally.
        EditorModel m(128);
        QVERIFY(m.loadBuilt("dspgrande.pmd"));
        EditorDialog editor;
        auto* r = editor.findChild<QPushButton*>("rButton");
        auto* lr = editor.findChild<QPushButton*>("lrButton");
        auto* nav = editor.findChild<NavButton*>("navButton");
        // Before the first layout pass the row counts as 1600 pixels wide: there is room
        // to the right.
        QVERIFY(!r->icon().isNull());
        QVERIFY(lr->icon().isNull());
        // The large model's navigation button shows a quarter of the width; stripsPerModel checks
        // 0.5 for the compact model.
        QCOMPARE(nav->sizeX(), 0.25);

        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QScrollBar* bar = editor.findChild<QScrollArea*>("scrollArea")->horizontalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        // The scroll maximum is read from the real layout, so the steps are checked against it
        // rather than against a fixed width.
        const int max = bar->maximum();
        int expected = 485;
        // The first click lands on 485 and each later one adds 776, as in navigationSteps, for as
        // long as the target stays below the end.
        while (expected < max) {
            QTest::mouseClick(r, Qt::LeftButton);
            QTRY_COMPARE(bar->value(), expected);
            QTRY_VERIFY(!lr->icon().isNull());
            // The position is the scroll value over 1.25 times the maximum. If the maximum were
            // 2037, the first page would give 485 / 2546.25 ≈ 0.19.
            QCOMPARE(nav->posX(), double(expected) / (max + 0.25 * max));
            expected += 776;
        }
        // From the last inner page the step overshoots and stops at the maximum, and the right
        // arrow loses its icon because there is no more room.
        QTest::mouseClick(r, Qt::LeftButton);
        QTRY_COMPARE(bar->value(), max);
        QTRY_VERIFY(r->icon().isNull());
        QTest::mouseClick(lr, Qt::LeftButton);
        // Stepping left from the end moves only 291, matching the "left from the end" row.
        QTRY_COMPARE(bar->value(), max - 291);
        QTRY_VERIFY(!r->icon().isNull());

        // The halves: the lower one shows the faders.
        QScrollBar* vertical = editor.findChild<QScrollArea*>("scrollArea")->verticalScrollBar();
        // The up/down button scrolls to the lower half, and the navigation button then reports a
        // vertical position of 0.5.
        QTest::mouseClick(editor.findChild<QPushButton*>("udButton"), Qt::LeftButton);
        QTRY_COMPARE(vertical->value(), vertical->maximum());
        QTRY_COMPARE(nav->posY(), 0.5);
    }

    void stripsPerModel_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QString>("map");
        QTest::addColumn<int>("mics");
        QTest::addColumn<int>("buses");
        QTest::addColumn<bool>("directBus");
        // The compact model (82) has 8 microphones and 2 buses with direct routing buttons; the
        // large model (128) has 12 and 8 without them. Each bus has one output strip.
        QTest::newRow("compact") << 82 << "dsp1.pmd" << 8 << 2 << true;
        QTest::newRow("large") << 128 << "dspgrande.pmd" << 12 << 8 << false;
    }
    void stripsPerModel()
    {
        QFETCH(int, model);
        QFETCH(QString, map);
        QFETCH(int, mics);
        QFETCH(int, buses);
        QFETCH(bool, directBus);
        EditorModel m(model);
        QVERIFY(m.loadBuilt(map));
        EditorDialog editor;
        QCOMPARE(editor.findChildren<MicGroupBox*>().size(), mics);
        QCOMPARE(editor.findChildren<PlGroupBox*>().size(), 1);
        QCOMPARE(editor.findChildren<BusGroupBox*>().size(), buses);
        QCOMPARE(editor.findChildren<OutGroupBox*>().size(), buses);
        // The right arrow exists only on the large model; the compact row fits without horizontal
        // paging.
        QCOMPARE(editor.findChild<QPushButton*>("rButton")->isHidden(), model != 128);
        QCOMPARE(editor.findChild<NavButton*>("navButton")->sizeX(), model == 128 ? 0.25 : 0.5);

        // Direct routing buttons only for a matrix of two outputs; never on the player.
        auto* mic = editor.findChildren<MicGroupBox*>().first();
        // directBus is true only for the compact model, whose microphone matrix has two outputs.
        QCOMPARE(!mic->findChild<QPushButton*>("bus1Button")->isHidden(), directBus);
        QCOMPARE(!mic->findChild<QPushButton*>("bus2Button")->isHidden(), directBus);
        auto* player = editor.findChild<PlGroupBox*>();
        for (const char* name : {"bus1ButtonL", "bus2ButtonL", "bus1ButtonR", "bus2ButtonR"})
            QVERIFY(player->findChild<QPushButton*>(name)->isHidden());

        // Strips and blocks are bound: the model drives them and they drive the model.
        auto* vol = m.at<DspParVolume>("Out/Out1/Vol");
        auto* out = editor.findChildren<OutGroupBox*>().at(1);
        // A change on the model reaches the strip's spin box, and a click on the strip's phase
        // button sets invert on the model, covering both directions of the binding.
        vol->volumeChange(-9.5);
        QCOMPARE(out->findChild<QDoubleSpinBox*>("volumeSpinBox")->value(), -9.5);
        QTest::mouseClick(out->findChild<QPushButton*>("phaseButton"), Qt::LeftButton);
        QVERIFY(vol->invert());
        // Player channel captions are numbered from 1, so chLabel2 reads "Player 2".
        QCOMPARE(qobject_cast<MatrixButton*>(player->findChild<QPushButton*>("chLabel2"))->caption(), QString("Player 2"));
    }

    // ---- microphone strip ---------------------------------------------------------------

    void micWithoutGain()
    {
        EditorModel m;
        // Without a Gain block the gain button shows "AS" and the attenuation button is visible.
        QVERIFY(m.loadText(micMap("vol 10102 Vol 0\nvol 10109 SenseThreshold 0\n")));
        MicGroupBox strip(0);
        auto* gain = strip.findChild<QPushButton*>("gainButton");
        auto* attn = strip.findChild<QPushButton*>("attnButton");
        QCOMPARE(gain->text(), QString("AS"));
        QVERIFY(!attn->isHidden());
        QTest::mouseClick(attn, Qt::LeftButton);
        QCOMPARE(attn->text(), QString("LINE"));
        QVERIFY(m.at<DspParVolume>("In/Mic0/Vol")->attenuation());
        // Switching back to MIC asks for confirmation first. The answer has to be queued before
        // the click because the prompter replies from its queue during the click.
        Prompter::queueAnswer(int(QMessageBox::Yes));  // "The input signal will be increased by 20dB!"
        QTest::mouseClick(attn, Qt::LeftButton);
        QCOMPARE(attn->text(), QString("MIC"));
        QVERIFY(!m.at<DspParVolume>("In/Mic0/Vol")->attenuation());
    }

    void missingBlocksLeaveWidgetsUnbound()
    {
        EditorModel m;
        QVERIFY(m.loadText(micMap("")));
        // ignoreMessage needs the exact text, "?" included, and an expected message that never
        // arrives fails the test. So every missing block must log exactly this line.
        for (const char* block : {"Vol", "Peq", "Lim", "Deess", "BusMatrix", "Level", "SenseThreshold", "SenseStatus"})
            QTest::ignoreMessage(QtDebugMsg, qPrintable(QString("In/Mic?/%1 cannot be found").arg(block)));
        // The automixer is looked up at the top level, so its message has no channel path.
        QTest::ignoreMessage(QtDebugMsg, "Automix cannot be found");
        MicGroupBox strip(0);
        QCOMPARE(qobject_cast<MatrixButton*>(strip.findChild<QPushButton*>("chLabel"))->caption(), QString("Mic 1"));
        QCOMPARE(strip.findChild<QPushButton*>("limButton")->text(), QString("Limiter"));
        // Without a group the copy button only logs.
        BusGroupBox bus(0);
        QTest::ignoreMessage(QtDebugMsg, "no dspPar");
        // With no Bus group in the map, bus 0 has no parameter, and the copy request logs "no
        // dspPar" instead of opening a dialog.
        bus.openCopyDialog();
    }

    void senseDialogNeedsASupportingMixer_data()
    {
        // The cast to qint16 matters in the last row: 0x8001 becomes -32767, so the row checks
        // that such a negative value still opens the dialog instead of counting as below 514.
        QTest::addColumn<int>("extra");  // -1: not connected
        QTest::addColumn<bool>("opens");
        QTest::newRow("offline") << -1 << true;
        QTest::newRow("513 refuses") << 513 << false;
        QTest::newRow("514 opens") << 514 << true;
        QTest::newRow("above 0x7fff opens") << 0x8001 << true;
    }
    void senseDialogNeedsASupportingMixer()
    {
        QFETCH(int, extra);
        QFETCH(bool, opens);
        EditorModel m;
        QVERIFY(m.loadText(micMap("vol 10102 Vol 0\nvol 10109 SenseThreshold 0\n")));
        // Without connectMixer the context has no socket or descriptor, which is the offline case.
        if (extra >= 0)
            m.connectMixer(qint16(extra));
        MicGroupBox strip(0);
        // A refusing mixer makes the button show a message instead of the dialog, and that message
        // needs an Ok answer.
        if (!opens)
            Prompter::queueAnswer(int(QMessageBox::Ok));
        QTest::mouseClick(strip.findChild<QPushButton*>("gainButton"), Qt::LeftButton);
        auto* dialog = strip.findChild<SenseDialog*>();
        // The dialog is searched among the strip's children, so it must be created with the strip
        // as parent to be found.
        QCOMPARE(dialog != nullptr, opens);
        if (dialog) {
            QCOMPARE(dialog->windowTitle(), QString("Sense - Mic 1"));
            QVERIFY(dialog->isModal());
        } else {
            QCOMPARE(Prompter::asked(), QStringList{"Feature is not supported in this model!"});
        }
    }

    void lineModeLeavesTheAutomixer()
    {
        EditorModel m;
        QVERIFY(m.loadBuilt("dsp1.pmd"));
        auto* gain = m.at<DspParGain>("In/Mic2/Gain");
        auto* automix = m.at<DspParAutomix>("Automix");
        // Gain index 3 is a microphone setting, so the strip may take part in the automixer.
        gain->gainChange(3);
        automix->activeChange(2, true);
        MicGroupBox strip(2);
        auto* button = strip.findChild<QPushButton*>("automixButton");
        QVERIFY(button->isEnabled());
        QVERIFY(automix->active(2));
        // Gain index 0 is line mode: the automix button is disabled and the channel leaves the
        // automixer at once.
        gain->gainChange(0);  // no gain, no phantom power, no auto-sense: a line input
        QVERIFY(!button->isEnabled());
        QVERIFY(!automix->active(2));
        gain->gainChange(4);
        QVERIFY(button->isEnabled());
        // Raising the gain again only re-enables the button; membership stays off until it is set
        // again.
        QVERIFY(!automix->active(2));  // leaving line mode does not add it back
    }

    void senseMarksOnTheGainButton()
    {
        EditorModel m;
        QVERIFY(m.loadBuilt("dsp1.pmd"));
        auto* threshold = m.at<DspParVolume>("In/Mic0/SenseThreshold");
        auto* status = m.at<DspParReadback>("In/Mic0/SenseStatus");
        MicGroupBox strip(0);
        auto* gain = strip.findChild<ValueButton*>("gainButton");
        // The threshold starts at 0, which means auto-sense is off, so the gain button's
        // background mark is disabled.
        QVERIFY(!gain->backgroundEnabled());  // auto-sense off: the mark is not in use
        // Any non-zero threshold, here -60, turns auto-sense on and enables the mark.
        threshold->volumeChange(-60.0);
        QVERIFY(gain->backgroundEnabled());
        // A status reading of 1 lights the mark and -1 clears it, as the sense LED does in
        // senseLed.
        status->applyData(reading(1.0));
        QVERIFY(gain->background());
        status->applyData(reading(-1.0));
        QVERIFY(!gain->background());
    }

    void hiddenFilter_data()
    {
        QTest::addColumn<bool>("concealed");   // the map has a concealed equaliser
        QTest::addColumn<QString>("setting");  // null: the default password
        QTest::addColumn<QVariant>("answer");  // invalid: no question expected
        QTest::addColumn<bool>("opens");
        QTest::newRow("none in the map: no question") << false << QString() << QVariant() << false;
        QTest::newRow("default password") << true << QString() << QVariant("tarpon") << true;
        QTest::newRow("wrong case") << true << QString() << QVariant("Tarpon") << false;
        QTest::newRow("cancelled") << true << QString() << QVariant(QString()) << false;
        QTest::newRow("own password") << true << "pike" << QVariant("pike") << true;
        QTest::newRow("default no longer works") << true << "pike" << QVariant("tarpon") << false;
    }
    void hiddenFilter()
    {
        QFETCH(bool, concealed);
        QFETCH(QString, setting);
        QFETCH(QVariant, answer);
        QFETCH(bool, opens);
        EditorModel m;
        // The concealed equaliser is placed after the input group, at the top level, which is
        // where m.at looks for "M1HiddenPeq".
        QVERIFY(m.loadText(micMap("peq 10105 Peq 5\n", concealed ? "peq 10112 M1HiddenPeq 8 hpflpf nosave\n" : "")));
        // Without a stored setting the default password applies; once a setting exists, only that
        // password opens the equaliser.
        if (!setting.isNull())
            m.settings.setValue(HiddenFilterPasswordKey, setting);
        if (answer.isValid())
            Prompter::queueAnswer(answer.toString().isNull() ? QVariant() : answer);
        MicGroupBox strip(0);
        strip.openHiddenFilter();
        // The password question is asked only when the map has a concealed equaliser, whatever the
        // password.
        QCOMPARE(Prompter::asked(), answer.isValid() ? QStringList{"Type access password:"} : QStringList());
        auto* hidden = m.at<DspParPeq>("M1HiddenPeq");
        // With no concealed block, hidden is null and the comparison is false, matching opens.
        QCOMPARE(hidden && hidden->dialog(), opens);
        if (hidden) {
            QVERIFY(hidden->property("nofrdetect").toBool());
            // The dialog opened by openHiddenFilter is removed here, before the model it is bound
            // to goes away at the end of the test.
            delete hidden->dialog();
        }
    }

    // ---- block dialogs ------------------------------------------------------------------

    void delayInMetres_data()
    {
        QTest::addColumn<double>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("0 ms") << 0.0 << "Delay: 0.00 mt";
        // Distance uses 343.2 m/s of sound: 10 ms × 0.3432 m/ms = 3.432, shown rounded to two
        // places as 3.43.
        QTest::newRow("10 ms") << 10.0 << "Delay: 3.43 mt";
        QTest::newRow("1 s") << 1000.0 << "Delay: 343.20 mt";
    }
    void delayInMetres()
    {
        QFETCH(double, ms);
        QFETCH(QString, text);
        EditorModel m;
        QVERIFY(m.loadBuilt("dsp1.pmd"));
        auto* delay = m.at<DspParDelay>("Out/Out0/Delay");
        // The dialog is created before the change so the label has to follow through its binding
        // rather than from its initial state.
        QScopedPointer<DelayDialog> dialog(new DelayDialog(delay));
        delay->delayChange(ms);  // as a change from the machine arrives
        QCOMPARE(dialog->findChild<QLabel*>("delayMtLabel")->text(), text);
    }

    void gainDialogWithoutVolumeHasNoAttenuation()
    {
        EditorModel m;
        // The map has a Gain block but no Vol block, and the attenuation switch acts on the
        // volume, so there is nothing for it to control.
        QVERIFY(m.loadText(micMap("gain 10103 Gain 3 0 30 40\n")));
        QScopedPointer<GainDialog> dialog(new GainDialog(m.at<DspParGain>("In/Mic0/Gain")));
        QVERIFY(dialog->findChild<QPushButton*>("attnButton")->isHidden());
    }

    void autoSenseFollowsTheGain()
    {
        EditorModel m;
        QVERIFY(m.loadText(micMap("vol 10102 Vol 0\ngain 10103 Gain 3 0 30 40\nvol 10109 SenseThreshold 0\n"
                                  "read 10110 SenseStatus 0 onoff\n")));
        auto* gain = m.at<DspParGain>("In/Mic0/Gain");
        auto* threshold = m.at<DspParVolume>("In/Mic0/SenseThreshold");
        gain->gainChange(1);
        // At gain index 1 a threshold of -58 means auto-sense on with sensitivity 0.
        threshold->volumeChange(-58.0);  // auto-sense on, sensitivity 0 at 30 dB
        QScopedPointer<GainDialog> dialog(new GainDialog(gain));
        auto* sense = dialog->findChild<QPushButton*>("senseButton");
        auto* slider = dialog->findChild<QSlider*>("senseSlider");
        QVERIFY(sense->isChecked());
        QVERIFY(slider->isEnabled());

        // Slider units are tenths of a dB: position 50 adds 5.0, so -58 becomes -53.
        touchSlider(slider, 50);  // +5.0
        QCOMPARE(threshold->volume(), -53.0);
        // At gain index 2 the base threshold moves up by the 10 dB gain step, from -58 to -48, and
        // the +5 from the slider is dropped, giving -48 rather than -43.
        gain->gainChange(2);  // 40 dB: the sensitivity is not added
        QCOMPARE(threshold->volume(), -48.0);

        sense->click();
        // Turning sense off writes 0, the same value the strip and the LED read as "auto-sense
        // off".
        QCOMPARE(threshold->volume(), 0.0);
        QVERIFY(!slider->isEnabled());
        QCOMPARE(dialog->findChild<QLabel*>("senseStatus")->property("led").toString(), QString("led or off.png"));
        // Line mode: no gain, no auto-sense, no phantom power.
        auto* line = dialog->findChild<ValueButton*>("lineButton");
        QVERIFY(!line->border());
        // The line button puts the gain at index 0, and its border marks line mode as active.
        dialog->findChild<QPushButton*>("lineButton")->click();
        QCOMPARE(gain->index(), 0);
        QVERIFY(line->border());
    }

    void senseLed_data()
    {
        QTest::addColumn<double>("threshold");
        QTest::addColumn<double>("status");
        QTest::addColumn<QString>("led");
        // With a threshold of 0 the LED shows off even though the status says sensed; the status
        // only counts while auto-sense is on.
        QTest::newRow("auto-sense off") << 0.0 << 1.0 << "led or off.png";
        QTest::newRow("nothing sensed") << -60.0 << -1.0 << "led red.png";
        QTest::newRow("sensed") << -60.0 << 1.0 << "led gr.png";
    }
    void senseLed()
    {
        QFETCH(double, threshold);
        QFETCH(double, status);
        QFETCH(QString, led);
        EditorModel m;
        QVERIFY(m.loadBuilt("dsp1.pmd"));
        m.at<DspParVolume>("In/Mic0/SenseThreshold")->volumeChange(threshold);
        m.at<DspParReadback>("In/Mic0/SenseStatus")->applyData(reading(status));
        // The dialog is built on the whole channel group, from which it finds the threshold and
        // status blocks itself.
        QScopedPointer<SenseDialog> dialog(new SenseDialog(m.at<DspPar>("In/Mic0"), false));
        QCOMPARE(dialog->findChild<QLabel*>("senseStatus")->property("led").toString(), led);
        QVERIFY(dialog->findChild<QLabel*>("senseInfo")->isHidden());
    }

    void automixerCaptions_data()
    {
        QTest::addColumn<int>("channels");
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("8 channels") << 8 << QStringList{"Active", "Th. Src."};
        // With 12 channels the columns use the short captions "Act" and "Src" instead of "Active"
        // and "Th. Src.".
        QTest::newRow("12 channels") << 12 << QStringList{"Act", "Src"};
    }
    void automixerCaptions()
    {
        QFETCH(int, channels);
        QFETCH(QStringList, captions);
        EditorModel m;
        // Only an automix block is in the map, so the dialog has no channel names to draw on and
        // labels each column by its number.
        QVERIFY(m.loadText("automix 20001 Automix " + QByteArray::number(channels) + "\n"));
        QScopedPointer<AutomixerDialog> dialog(new AutomixerDialog(m.at<DspParAutomix>("Automix")));
        const QList<QGroupBox*> columns = groups(dialog.data(), "mixGroupBox");
        QCOMPARE(columns.size(), channels);
        QCOMPARE(buttonTexts(columns.last()), captions);
        QCOMPARE(columns.last()->findChild<QLabel*>("chLabel")->text(), QString::number(channels));
        QVERIFY(dialog->findChild<QPushButton*>("shareButton")->isHidden());
    }

    void matrixColumnNames_data()
    {
        QTest::addColumn<QString>("matrix");
        QTest::addColumn<QStringList>("names");
        // Columns take the names of the groups the matrix feeds: buses show their names (Main 1,
        // Main 2), outputs show Out 1, Out 2.
        QTest::newRow("to buses") << "In/Mic0/BusMatrix" << QStringList{"Main 1", "Main 2"};
        QTest::newRow("to outputs") << "Bus/Bus1/OutMatrix" << QStringList{"Out 1", "Out 2"};
        // RecMatrixL feeds neither buses nor outputs, so its 14 columns are simply numbered.
        QTest::newRow("neither") << "RecMatrixL"
                                 << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14"};
    }
    void matrixColumnNames()
    {
        QFETCH(QString, matrix);
        QFETCH(QStringList, names);
        EditorModel m;
        QVERIFY(m.loadBuilt("dsp1.pmd"));
        QScopedPointer<MatrixDialog> dialog(new MatrixDialog(m.at<DspParMatrix>(matrix)));
        QStringList shown;
        for (QGroupBox* column : groups(dialog.data(), "matGroupBox"))
            shown.append(column->findChild<QLabel*>("chLabel")->text());
        QCOMPARE(shown, names);
    }

    void copyChannels_data()
    {
        QTest::addColumn<int>("mics");
        QTest::addColumn<QStringList>("targets");
        // Targets are the other microphones: with one mic there are none, and the player is
        // excluded because its id 20100 lies outside the range 10000–14000 passed to the dialog.
        QTest::newRow("no target") << 1 << QStringList();
        QTest::newRow("one target copies on the first touch") << 2 << QStringList{"Mic 2"};
        QTest::newRow("several wait for the copy button") << 3 << QStringList{"Mic 2", "Mic 3"};
    }
    void copyChannels()
    {
        QFETCH(int, mics);
        QFETCH(QStringList, targets);
        EditorModel m;
        // The player shares the input group but lies outside the microphones' ids.
        QVERIFY(m.loadText(micMap("vol 10102 Vol 0\npeq 10105 Peq 5\n", QByteArray(), mics,
                                  "group 20100 Player0\nname 20101 Name Player\nvol 20102 Vol 0\nendgroup\n")));
        m.at<DspParVolume>("In/Mic0/Vol")->volumeChange(-7.0);
        m.at<DspParName>("In/Mic0/Name")->nameChange("Pulpit");
        // The last two arguments bound the ids of groups that may be targets.
        CopyDataDialog dialog(m.at<DspPar>("In/Mic0"), QString(), nullptr, 10000, 14000);
        QCOMPARE(dialog.findChild<QLabel*>("srcLabel")->text(), QString("Pulpit"));
        QCOMPARE(dialog.targetNames(), targets);
        // The copy button appears only with at least two targets (three mics); a single target
        // copies on its first touch.
        QCOMPARE(!dialog.findChild<QPushButton*>("copyButton")->isHidden(), mics > 2);
        if (targets.isEmpty())
            return;
        QList<QPushButton*> buttons;
        // Only target buttons carry a "ch" property; this leaves out the dialog's own buttons.
        for (QPushButton* b : dialog.findChildren<QPushButton*>())
            if (b->property("ch").isValid())
                buttons.append(b);
        buttons.first()->click();
        auto* copied = m.at<DspParVolume>("In/Mic1/Vol");
        if (mics == 2) {
            // With a single target the first touch copies and accepts the dialog at once.
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(copied->volume(), -7.0);
        } else {
            QCOMPARE(copied->volume(), 0.0);  // a touch only selects
            buttons.first()->click();         // and a second one deselects
            // Copying with nothing selected warns and leaves the dialog open; its result stays
            // Rejected.
            Prompter::queueAnswer(int(QMessageBox::Ok));
            dialog.multicopyClick();
            QCOMPARE(Prompter::asked(), QStringList{"Select at least one target!"});
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            // The first button was selected and then deselected, so clicking every button now
            // selects all targets.
            for (QPushButton* b : buttons)
                b->click();
            dialog.findChild<QPushButton*>("copyButton")->click();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(m.at<DspParVolume>("In/Mic2/Vol")->volume(), -7.0);
        }
        QCOMPARE(copied->volume(), -7.0);
        // Both copy paths are checked to leave the name alone, even though the whole channel group
        // is copied.
        QCOMPARE(m.at<DspParName>("In/Mic1/Name")->text(), QString("Mic 2"));  // names are never copied
    }

    void copyOneBlock()
    {
        EditorModel m;
        QVERIFY(m.loadBuilt("dsp1.pmd"));
        auto* source = m.at<DspParPeq>("Bus/Bus0/Peq");
        source->freqChange(3, 777.0);
        // The equaliser's own copy button runs the dialog for its block.
        QStringList targets;
        // openCopyDialog blocks in the modal dialog's own event loop, so the single-shot callback
        // runs inside it. The callback reads the targets and presses the last button, the single
        // target, which copies on its first touch.
        QTimer::singleShot(0, [&] {
            if (auto* copy = qobject_cast<CopyDataDialog*>(QApplication::activeModalWidget())) {
                targets = copy->targetNames();
                copy->findChildren<QPushButton*>().last()->click();
            }
        });
        source->openCopyDialog();
        // The only other bus's notch bank is the sole target, named after its group.
        QCOMPARE(targets, QStringList{"Main 2"});
        auto* target = m.at<DspParPeq>("Bus/Bus1/Peq");
        QCOMPARE(target->band(3).freq, 777.0);
        QVERIFY(target->isBandActive(3));
        QCOMPARE(m.at<DspParName>("Bus/Bus1/Name")->text(), QString("Main 2"));
    }

    // ---- equaliser editor ---------------------------------------------------------------

    void fixedPresetButton_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("shown");
        // The preset button appears only for a 31-band parametric equaliser; fewer bands, a notch
        // bank or a high/low-pass pair all hide it.
        QTest::newRow("31-band parametric") << QByteArray("peq 10105 Peq 31\n") << true;
        QTest::newRow("10-band parametric") << QByteArray("peq 10105 Peq 10\n") << false;
        QTest::newRow("notch bank") << QByteArray("peq 10105 Peq 31 notch\n") << false;
        QTest::newRow("high/low-pass pair") << QByteArray("peq 10105 Peq 32 hpflpf\n") << false;
    }
    void fixedPresetButton()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, shown);
        EditorModel m;
        QVERIFY(m.loadText(micMap(line)));
        QScopedPointer<PeqDialog> dialog(new PeqDialog(m.at<DspParPeq>("In/Mic0/Peq")));
        QCOMPARE(!dialog->findChild<QPushButton*>("presetButton")->isHidden(), shown);
    }

    void fixedPresetRebuildsTheBands()
    {
        EditorModel m;
        QVERIFY(m.loadText(micMap("peq 10105 Peq 31\n")));
        QScopedPointer<PeqDialog> dialog(new PeqDialog(m.at<DspParPeq>("In/Mic0/Peq")));
        QCOMPARE(groups(dialog.data(), "peqGroupBox").size(), 31);
        // A cancelled choice leaves all 31 band groups in place.
        Prompter::queueAnswer(QVariant());  // cancelled: nothing changes
        dialog->selectPreset();
        QCOMPARE(groups(dialog.data(), "peqGroupBox").size(), 31);
        Prompter::queueAnswer("5 Bands");
        dialog->selectPreset();
        // QTRY is used because the band groups are rebuilt only after selectPreset returns; the
        // block's visible band count follows the preset too.
        QTRY_COMPARE(groups(dialog.data(), "peqGroupBox").size(), 5);
        QCOMPARE(m.at<DspParPeq>("In/Mic0/Peq")->visibleBandCount(), 5);
    }

    void highAndLowPassGroups()
    {
        EditorModel m;
        QVERIFY(m.loadText("peq 10112 M1HiddenPeq 8 hpflpf nosave\n"));
        QScopedPointer<PeqDialog> dialog(new PeqDialog(m.at<DspParPeq>("M1HiddenPeq")));
        // A high/low-pass block of 8 bands is shown as two groups of four: the high-pass half
        // starts at band 0 and the low-pass half at band 4.
        const QList<QGroupBox*> halves = groups(dialog.data(), "peqGroupBox");
        QCOMPARE(halves.size(), 2);
        QStringList captions;
        QList<int> bands;
        for (QGroupBox* half : halves) {
            auto* active = half->findChild<QPushButton*>();
            captions.append(active->text());
            bands.append(active->property("ch").toInt());
        }
        QCOMPARE(captions, QStringList({"HPF Active", "LPF Active"}));
        QCOMPARE(bands, QList<int>({0, 4}));
        // Outside a channel there is nothing to copy to.
        QVERIFY(dialog->findChild<QPushButton*>("copyButton")->isHidden());
    }

    void detectorOnlyOnNotchBanks_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("concealed");
        QTest::addColumn<bool>("detector");
        QTest::newRow("notch bank") << QByteArray("peq 10105 Peq 11 notch\n") << false << true;
        QTest::newRow("concealed notch bank") << QByteArray("peq 10105 Peq 11 notch\n") << true << false;
        QTest::newRow("parametric") << QByteArray("peq 10105 Peq 5\n") << false << false;
    }
    void detectorOnlyOnNotchBanks()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, concealed);
        QFETCH(bool, detector);
        EditorModel m;
        QVERIFY(m.loadText(micMap(line)));
        auto* peq = m.at<DspParPeq>("In/Mic0/Peq");
        // The same nofrdetect property that openHiddenFilter sets on a concealed equaliser; a
        // notch bank carrying it gets no detector.
        if (concealed)
            peq->setProperty("nofrdetect", true);
        QScopedPointer<PeqDialog> dialog(new PeqDialog(peq));
        QCOMPARE(dialog->detector() != nullptr, detector);
    }

    void detectorReadings()
    {
        EditorModel m;
        QVERIFY(m.loadText(busMap));
        auto* level = m.at<DspParReadback>("Bus/Bus0/Level");
        auto* freq = m.at<DspParReadback>("Bus/Bus0/Freq");
        FrdetectBox box(m.at<DspPar>("Bus/Bus0"));
        auto* label = box.findChild<QLabel*>("freqLabel");
        QCOMPARE(label->text(), QString("0 Hz"));
        struct Step {
            double level, x;
            const char* shown;
        };
        // Readings are fractions of 24000 Hz: 0.25 shows 6000 Hz and 0.1 shows 2400 Hz. Levels
        // below a threshold, such as -60, are reported as too low, and readings above 1 are
        // rejected.
        const Step steps[] = {
            {-20, 0.25, "6000 Hz"},
            {-20, 0.0, "6000 Hz"},     // a reading of 0 keeps the last frequency
            {-60, 0.3, "LOW LEVEL"},   // too quiet to trust
            {-20, qInf(), "LOW LEVEL"},  // no frequency, and none from before
            {-20, 1.5, "LOW LEVEL"},   // above the Nyquist frequency
            {-20, 0.1, "2400 Hz"},
        };
        for (const Step& s : steps) {
            level->applyData(reading(s.level));
            freq->applyData(reading(s.x));
            QCOMPARE(label->text(), QString(s.shown));
        }
        // The detected frequency is the last accepted reading, 0.1 × 24000 = 2400 Hz, after the
        // rejected ones in between.
        QCOMPARE(box.detectedFreq(), 2400.0);
    }

    void detectorAssigns_data()
    {
        QTest::addColumn<double>("x");       // the frequency reading
        QTest::addColumn<bool>("bank");      // the channel has its notch bank
        QTest::addColumn<int>("busy");       // bands already in use
        QTest::addColumn<QString>("message");
        // A reading of 0.05 stands for 0.05 × 24000 = 1200 Hz. busMap's notch bank has 4 bands, so
        // 4 busy bands fill it, and with 2 busy the assignment takes band 2.
        QTest::newRow("nothing detected") << 0.0 << true << 0 << "No detected frequency";
        QTest::newRow("no notch bank") << 0.05 << false << 0 << "Error accessing notch filters";
        QTest::newRow("bank full") << 0.05 << true << 4 << "No free notch channel";
        QTest::newRow("first free band") << 0.05 << true << 2 << QString();
    }
    void detectorAssigns()
    {
        QFETCH(double, x);
        QFETCH(bool, bank);
        QFETCH(int, busy);
        QFETCH(QString, message);
        EditorModel m;
        QByteArray map = busMap;
        if (!bank)
            map.replace("peq 30105 Peq 4 notch\n", "");
        QVERIFY(m.loadText(map));
        auto* notch = m.at<DspParPeq>("Bus/Bus0/Peq");
        if (notch) {
            // The bank starts disabled so the test shows that assigning a band also turns the bank
            // on.
            notch->enableChange(false);
            for (int b = 0; b < busy; ++b)
                notch->activeChange(b, true);
        }
        FrdetectBox box(m.at<DspPar>("Bus/Bus0"));
        m.at<DspParReadback>("Bus/Bus0/Level")->applyData(reading(-20));
        m.at<DspParReadback>("Bus/Bus0/Freq")->applyData(reading(x));
        if (!message.isEmpty())
            Prompter::queueAnswer(int(QMessageBox::Ok));
        box.assignClick();
        QCOMPARE(Prompter::asked(), message.isEmpty() ? QStringList() : QStringList{message});
        if (message.isEmpty()) {
            // The band is placed at 1200 Hz with Q 10, and only the first free band is used; the
            // one after it stays inactive.
            QCOMPARE(notch->band(busy).freq, 1200.0);
            QCOMPARE(notch->band(busy).q, 10.0);
            QVERIFY(notch->isBandActive(busy));
            QVERIFY(notch->enable());
            QVERIFY(!notch->isBandActive(busy + 1));
        }
    }

    void detectorRaisesFindsAndRestores_data()
    {
        QTest::addColumn<bool>("frequency");  // the ringing frequency is read after the level
        QTest::newRow("frequency follows the level") << true;
        QTest::newRow("no frequency ever") << false;
    }
    void detectorRaisesFindsAndRestores()
    {
        QFETCH(bool, frequency);
        EditorModel m;
        QVERIFY(m.loadText(busMap));
        auto* vol = m.at<DspParVolume>("Bus/Bus0/Vol");
        auto* level = m.at<DspParReadback>("Bus/Bus0/Level");
        auto* notch = m.at<DspParPeq>("Bus/Bus0/Peq");
        vol->volumeChange(-12.0);
        level->applyData(reading(-45));
        FrdetectBox box(m.at<DspPar>("Bus/Bus0"));
        auto* detect = box.findChild<QPushButton*>("autodetectButton");
        // The quiet level of -45 keeps the detector raising the fader. Going from -12 to -11 takes
        // two 0.5 dB steps, about half a second, well inside the 2 s allowed.
        detect->click();
        // Turned up by 0.5 dB every quarter second ...
        QTRY_VERIFY_WITH_TIMEOUT(vol->volume() >= -11.0, 2000);
        QVERIFY(box.isDetecting());
        // ... until it rings: the level is held while the frequency is not known yet ...
        level->applyData(reading(-20));
        const double ringing = vol->volume();
        // Waiting two steps with a ringing level but no frequency checks that the fader is held
        // rather than raised further.
        QTest::qWait(2 * FrdetectBox::StepMs);
        QCOMPARE(vol->volume(), ringing);
        QVERIFY(box.isDetecting());
        if (frequency) {
            m.at<DspParReadback>("Bus/Bus0/Freq")->applyData(reading(0.1));
        } else {
            // With no frequency the run ends with a "No detected frequency" message, which needs
            // an Ok answer.
            Prompter::queueAnswer(int(QMessageBox::Ok));
        }
        // ... then the frequency is notched (or nothing, and said so) and the level restored.
        QTRY_VERIFY(!box.isDetecting());
        QVERIFY(!detect->isChecked());
        // Either way the fader returns to where it was before detection started.
        QCOMPARE(vol->volume(), -12.0);
        QCOMPARE(notch->isBandActive(0), frequency);
        if (frequency)
            QCOMPARE(notch->band(0).freq, 2400.0);
        else
            QCOMPARE(Prompter::asked(), QStringList{"No detected frequency"});
    }

    void closingTheEditorMidRunRestoresTheLevel_data()
    {
        QTest::addColumn<bool>("close");  // closed by the user, or the dialog deleted
        QTest::newRow("closed") << true;
        QTest::newRow("deleted") << false;
    }
    void closingTheEditorMidRunRestoresTheLevel()
    {
        QFETCH(bool, close);
        EditorModel m;
        QVERIFY(m.loadText(busMap));
        auto* vol = m.at<DspParVolume>("Bus/Bus0/Vol");
        m.at<DspParReadback>("Bus/Bus0/Level")->applyData(reading(-45));
        vol->volumeChange(-6.0);
        // A QPointer becomes null once the dialog is deleted, which the later QTRY_VERIFY(!dialog)
        // relies on in both rows.
        QPointer<PeqDialog> dialog = new PeqDialog(m.at<DspParPeq>("Bus/Bus0/Peq"));
        dialog->show();
        dialog->detector()->findChild<QPushButton*>("autodetectButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(vol->volume() >= -5.0, 2000);
        // Closing and deleting must both end the run, because the user may close the editor while
        // the fader is raised.
        if (close)
            dialog->close();
        else
            delete dialog.data();
        // The level is restored during close or deletion itself, before any further events run.
        QCOMPARE(vol->volume(), -6.0);
        QTRY_VERIFY(!dialog);
        // 600 ms covers more than two quarter-second steps, showing that no step timer is left
        // running to raise the fader again.
        QTest::qWait(600);
        QCOMPARE(vol->volume(), -6.0);
    }
};

QTEST_MAIN(TstEditor)
#include "tst_editor.moc"
