// The mixer editor against vexa-sim: strips bound both ways on both models, moving meters,
// the feedback detector on a ringing loop, channel copy, and the way in by holding the
// quick-controls button.

#include "panellab.h"

#include "dsp/dspautomix.h"
#include "dsp/dspfilter.h"
#include "dsp/dsplevel.h"
#include "app/screens.h"
#include "editor/copydatadialog.h"
#include "editor/editordialog.h"
#include "editor/frdetectbox.h"
#include "editor/peqdialog.h"
#include "editor/strips.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

class TstEditorE2e : public QObject, PanelLab {
    Q_OBJECT

    static constexpr double LoopBus = -6.0;  // the bus fader where the tests start

    template <class T>
    T* block(const QString& path)
    {
        return qobject_cast<T*>(findParPath(container(), path));
    }
    // A meter's reading on the machine.
    double machineReading(const DspPar* meter)
    {
        const QString answer = machineBlock(meter);
        QDataStream in(QByteArray::fromHex(answer.mid(3).toLatin1()));
        in.setVersion(DspStreamVersion);
        double v = 0;
        in >> v;
        return v;
    }
    // The machine holds what the panel holds.
    bool sameOnMachine(DspPar* par) { return machineBlock(par) == hexOf(par); }

    // A microphone with its gain up feeds bus 0, whose fader stays below the ringing point.
    // Nobody talks while the room is rung out.
    void closeTheLoop(DspParVolume* bus)
    {
        for (int mic = 0; mic < 8; ++mic)
            QCOMPARE(sim->control(QString("talk %1 off").arg(mic)), QString("ok"));
        auto* gain = block<DspParGain>("In/Mic0/Gain");
        auto* route = block<DspParMatrix>("In/Mic0/BusMatrix");
        QVERIFY(gain && route && bus);
        gain->gainChange(6);  // 40 dB
        route->enableChange(0, true);
        bus->volumeChange(LoopBus);
        QTRY_VERIFY(sameOnMachine(gain) && sameOnMachine(route) && sameOnMachine(bus));
    }
    // The notch bank editor of bus 0 with its detector running.
    PeqDialog* startDetector(DspParPeq* notch)
    {
        notch->openPeqDialog();
        auto* dialog = qobject_cast<PeqDialog*>(notch->dialog());
        if (dialog && dialog->detector())
            dialog->detector()->findChild<QPushButton*>("autodetectButton")->click();
        return dialog;
    }

private slots:
    void initTestCase()
    {
        uiScale = 0.75;
        registerScreens();
    }
    void init() { setUpLab(); }
    void cleanup() { tearDownLab(); }

    void stripsBoundBothWays_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("mics");
        QTest::addColumn<int>("buses");
        QTest::newRow("compact") << "compact-d" << 8 << 2;
        QTest::newRow("large") << "grande" << 12 << 8;
    }
    void stripsBoundBothWays()
    {
        QFETCH(QString, model);
        QFETCH(int, mics);
        QFETCH(int, buses);
        connectTo(model);
        EditorDialog editor(panel.data());
        QCOMPARE(editor.findChildren<MicGroupBox*>().size(), mics);
        QCOMPARE(editor.findChildren<BusGroupBox*>().size(), buses);
        QCOMPARE(editor.findChildren<OutGroupBox*>().size(), buses);

        // A touch on a strip reaches the machine.
        auto* busStrip = editor.findChildren<BusGroupBox*>().last();
        auto* busVol = block<DspParVolume>(QStringLiteral("Bus/Bus%1/Vol").arg(buses - 1));
        QTest::mouseClick(busStrip->findChild<QPushButton*>("butMinus"), Qt::LeftButton);
        QCOMPARE(busVol->volume(), -0.1);
        QTRY_VERIFY(sameOnMachine(busVol));

        // A change on the machine reaches the strip, and is not sent back.
        auto* outVol = block<DspParVolume>("Out/Out1/Vol");
        auto* outStrip = editor.findChildren<OutGroupBox*>().at(1);
        const int writes = sim->count("req code=263 ");
        QCOMPARE(sim->control(QString("block %1 %2").arg(outVol->id()).arg(QString(volumeBlock(-17.0).toHex()))),
                 QString("ok"));
        QTRY_COMPARE(outStrip->findChild<QDoubleSpinBox*>("volumeSpinBox")->value(), -17.0);
        QTest::qWait(300);
        QCOMPARE(sim->count("req code=263 "), writes);

        // The meters move: a talking microphone.
        QCOMPARE(sim->control("talk 0 on"), QString("ok"));
        auto* bar = editor.findChildren<MicGroupBox*>().first()->findChild<QProgressBar*>("levelBar");
        QSet<int> seen;
        QElapsedTimer t;
        t.start();
        while (seen.size() < 3 && t.elapsed() < 5000) {
            QTest::qWait(50);
            if (bar->value() > bar->minimum())
                seen.insert(bar->value());
        }
        QVERIFY2(seen.size() >= 3, "the microphone's meter does not move");

        // The player strip opens the main window's media screens.
        auto* player = editor.findChild<PlGroupBox*>();
        QTest::mouseClick(player->findChild<QPushButton*>("playerButton"), Qt::LeftButton);
        QTRY_VERIFY(panel->screen(MainWindow::PlayerScreen));
        QTest::mouseClick(player->findChild<QPushButton*>("recordButton"), Qt::LeftButton);
        QTRY_VERIFY(panel->screen(MainWindow::RecordScreen));
    }

    void holdingControlsOpensTheEditor()
    {
        connectTo("compact-d");
        QToolButton* controls = panel->findChild<QToolButton*>("volButton");
        QVERIFY(controls->isEnabled() || !MainWindow::hasScreenFor("volButton"));
        controls->setEnabled(true);
        Prompter::queueAnswer("4071");
        int strips = -1;
        bool playerTookATouch = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            auto* editor = qobject_cast<EditorDialog*>(QApplication::activeModalWidget());
            if (!editor || strips >= 0)
                return;
            strips = editor->findChildren<MicGroupBox*>().size();
            // The song player opened from the running editor is not blocked by it.
            QTest::mouseClick(editor->findChild<PlGroupBox*>()->findChild<QPushButton*>("playerButton"), Qt::LeftButton);
            if (QPointer<QDialog> player = panel->screen(MainWindow::PlayerScreen)) {
                // Through the window system, where a blocked window drops the touch.
                QVERIFY(QTest::qWaitForWindowExposed(player));
                auto* close = player->findChild<QPushButton*>("closeButton");
                QTest::mouseClick(player->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                                  close->mapTo(player, close->rect().center()));
                QTest::qWait(100);
                playerTookATouch = !player || !player->isVisible();
            }
            editor->accept();
        });
        poll.start(50);
        QTest::mousePress(controls, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(strips >= 0, MainWindow::EditorHoldMs + 5000);
        QTest::mouseRelease(controls, Qt::LeftButton);
        QCOMPARE(strips, 8);
        QVERIFY(playerTookATouch);
        QCOMPARE(Prompter::asked(), QStringList{"Installer password:"});
        // The hold did not also open the quick controls; a tap does, and nothing more.
        QTest::qWait(100);
        QVERIFY(!panel->screen(MainWindow::ControlsScreen));
        strips = -1;
        QTest::mouseClick(controls, Qt::LeftButton);
        QTRY_VERIFY(panel->screen(MainWindow::ControlsScreen));
        QTest::qWait(300);
        QCOMPARE(strips, -1);
        QCOMPARE(Prompter::asked().size(), 1);
    }

    void detectorNotchesTheRingingFrequency()
    {
        connectTo("compact-d");
        auto* busVol = block<DspParVolume>("Bus/Bus0/Vol");
        auto* notch = block<DspParPeq>("Bus/Bus0/Peq");
        auto* freq = block<DspParReadback>("Bus/Bus0/Freq");
        closeTheLoop(busVol);
        QCOMPARE(machineReading(freq), 0.0);  // not ringing yet

        PeqDialog* dialog = startDetector(notch);
        QVERIFY(dialog && dialog->detector());
        FrdetectBox* detector = dialog->detector();
        QTRY_VERIFY_WITH_TIMEOUT(!detector->isDetecting(), 60000);

        // A free notch band sits on the frequency, narrow, with the bank on.
        QVERIFY(detector->detectedFreq() > 0);
        QVERIFY(notch->isBandActive(0));
        QCOMPARE(notch->band(0).freq, detector->detectedFreq());
        QCOMPARE(notch->band(0).q, 10.0);
        QVERIFY(notch->enable());
        // The level is back, on the machine too, and the loop no longer rings.
        QCOMPARE(busVol->volume(), LoopBus);
        QTRY_VERIFY(sameOnMachine(busVol) && sameOnMachine(notch));
        QTRY_COMPARE(machineReading(freq), 0.0);
        dialog->close();
    }

    void detectorWithAFullBank()
    {
        connectTo("compact-d");
        auto* busVol = block<DspParVolume>("Bus/Bus0/Vol");
        auto* notch = block<DspParPeq>("Bus/Bus0/Peq");
        closeTheLoop(busVol);
        for (int b = 0; b < notch->bandCount(); ++b) {
            notch->freqChange(b, 20000.0);  // far from any ringing frequency
            notch->activeChange(b, true);
        }
        Prompter::queueAnswer(int(QMessageBox::Ok));
        PeqDialog* dialog = startDetector(notch);
        QVERIFY(dialog && dialog->detector());
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->detector()->isDetecting(), 60000);
        QCOMPARE(Prompter::asked(), QStringList{"No free notch channel"});
        QCOMPARE(busVol->volume(), LoopBus);
        QTRY_VERIFY(sameOnMachine(busVol));
        dialog->close();
    }

    void detectorClosedMidRunRestoresTheLevel()
    {
        connectTo("compact-d");
        auto* busVol = block<DspParVolume>("Bus/Bus0/Vol");
        busVol->volumeChange(-20.0);  // no microphone in the loop: it never rings
        PeqDialog* dialog = startDetector(block<DspParPeq>("Bus/Bus0/Peq"));
        QVERIFY(dialog);
        QTRY_VERIFY_WITH_TIMEOUT(busVol->volume() >= -19.0, 5000);
        QTRY_VERIFY(sameOnMachine(busVol));
        dialog->close();
        QCOMPARE(busVol->volume(), -20.0);
        QTRY_VERIFY(sameOnMachine(busVol));
    }

    void channelCopy()
    {
        connectTo("compact-d");
        // A whole strip: every block of the channel but its name.
        block<DspParVolume>("In/Mic0/Vol")->volumeChange(-7.0);
        block<DspParPeq>("In/Mic0/Peq")->gainAndFreqChange(2, 5.0, 1500.0);
        block<DspParName>("In/Mic0/Name")->nameChange("Pulpit");
        auto* target = block<DspPar>("In/Mic3");
        {
            CopyDataDialog copy(block<DspPar>("In/Mic0"), QString(), nullptr, MicGroupBox::CopyMinId,
                                MicGroupBox::CopyMaxId);
            for (QPushButton* b : copy.findChildren<QPushButton*>())
                if (b->text() == "Mic 4")
                    b->click();
            copy.multicopyClick();
            QCOMPARE(copy.result(), int(QDialog::Accepted));
        }
        QCOMPARE(block<DspParVolume>("In/Mic3/Vol")->volume(), -7.0);
        QCOMPARE(block<DspParPeq>("In/Mic3/Peq")->band(2).freq, 1500.0);
        QTRY_VERIFY(sameOnMachine(target));
        QCOMPARE(machineBlock(block<DspParName>("In/Mic3/Name")), hexOf(block<DspParName>("In/Mic3/Name")));
        QCOMPARE(block<DspParName>("In/Mic3/Name")->text(), QString("Mic 4"));

        // One block: the notch bank of one bus to the other (the only target copies at once).
        auto* source = block<DspParPeq>("Bus/Bus0/Peq");
        auto* other = block<DspParPeq>("Bus/Bus1/Peq");
        source->freqChange(4, 2500.0);
        QTimer::singleShot(0, [] {
            if (auto* copy = qobject_cast<CopyDataDialog*>(QApplication::activeModalWidget()))
                copy->findChildren<QPushButton*>().last()->click();
        });
        source->openCopyDialog();
        QCOMPARE(other->band(4).freq, 2500.0);
        QTRY_VERIFY(sameOnMachine(other));
        QCOMPARE(other->data(), source->data());
    }
};

QTEST_MAIN(TstEditorE2e)
#include "tst_editor_e2e.moc"
