// The preset screens, the quick controls, the mixer setup and the machine backup against
// vexa-sim on a private virtual network: the simulator on a host of its own, the panel (this
// process, with its main window) on the test's side of the cable.

#include "../e2e/simprocess.h"
#include "../e2e/virtuallan.h"

#include "app/mainwindow.h"
#include "app/screens.h"
#include "dsp/dsplevel.h"
#include "dsp/dsppar.h"
#include "panel/panelenv.h"
#include "panel/prompter.h"
#include "presets/controlsdialog.h"
#include "presets/mixersetupdialog.h"
#include "presets/presetsdialog.h"
#include "presets/presetsgroupbox.h"
#include "presets/presetssetupdialog.h"
#include "widgets/doubleslider.h"
#include "widgets/matrixbutton.h"
#include "widgets/statusbutton.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using Answers = QList<QVariant>;

// Each test slot gets fresh temporary folders and a virtual network from init(). A test then
// starts the simulator and a main window with start(). cleanup() drops the window first, then the
// simulator, then the network.
class TstPresetsE2e : public QObject {
    Q_OBJECT

    QScopedPointer<QTemporaryDir> home;
    // A private resource folder that init() fills and hands to setResourcePathOverride.
    QScopedPointer<QTemporaryDir> res;
    // The simulator's data folder, passed as --data; tests read presets.ini, preset files and the
    // folder listing straight from it.
    QScopedPointer<QTemporaryDir> simData;
    QScopedPointer<VirtualHost> host;
    QScopedPointer<SimProcess> sim;
    // Replaced by each connectPanel() call, so a reconnect always starts from a new window.
    QScopedPointer<MainWindow> panel;

    // Counts as connected only once a window exists and it reports a machine socket; this is the
    // condition polled by connectPanel().
    bool linked() { return panel && panel->machineSocket(); }
    void connectPanel()
    {
        panel.reset(new MainWindow);
        // Allows up to 10 s for the link over the virtual network before failing.
        QTRY_VERIFY_WITH_TIMEOUT(linked(), 10000);
        QTRY_VERIFY(panel->machineSettings()->count() > 0);  // presets.ini has been read
    }
    // Extra arguments are appended after the fixed data folder and model arguments.
    void start(const QStringList& args = {})
    {
        sim.reset(new SimProcess);
        QVERIFY(sim->start(*host, QStringList{"--data", simData->path(), "--model", "compact-ed"} + args));
        connectPanel();
    }
    // Any reply other than exactly "ok" fails the current test.
    void control(const QString& line) { QCOMPARE(sim->control(line), QString("ok")); }
    // Answers are queued in list order, so the Nth prompt the code raises receives the Nth entry.
    static void queue(const Answers& answers)
    {
        for (const QVariant& a : answers)
            Prompter::queueAnswer(a);
    }
    // The preset requests (256 to 258) the machine logged from line `from` on.
    QList<int> codesFrom(int from)
    {
        QList<int> codes;
        const QStringList lines = sim->lines();
        for (int i = from; i < lines.size(); ++i) {
            const QString& l = lines.at(i);
            if (!l.startsWith("req code="))
                continue;
            // Offset 9 skips the "req code=" prefix and reads up to the next space: "req code=257
            // x" gives "257". With no later space, indexOf returns -1, the length goes negative
            // and mid takes the rest of the line.
            const int code = l.mid(9, l.indexOf(' ', 9) - 9).toInt();
            if (code >= 256 && code <= 258)
                codes << code;
        }
        return codes;
    }
    // Returns "<missing>" for an absent or unreadable file, so a comparison against real content
    // fails instead of matching an empty array.
    QByteArray dataFile(const QString& name) const
    {
        QFile f(simData->filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Every file of the machine's data folder except its archives.
    QMap<QString, QByteArray> dataFolder() const
    {
        QMap<QString, QByteArray> files;
        QDirIterator it(simData->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.endsWith(".vxbkp"))
                continue;
            QFile f(path);
            if (f.open(QIODevice::ReadOnly))
                files.insert(QDir(simData->path()).relativeFilePath(path), f.readAll());
        }
        return files;
    }
    // Collects the stems of the load buttons whose "cls" property is "green", which is how the
    // column marks the machine's current preset.
    static QStringList greenStems(PresetsGroupBox& box)
    {
        QStringList out;
        for (QPushButton* b : box.loadButtons())
            if (b->property("cls").toString() == "green")
                out << b->property("nameId").toString();
        return out;
    }
    // Matches a save button through its "loadId" property, which holds the load button of the same
    // row. Returns nullptr when no row carries that stem.
    static QPushButton* saveButtonOf(PresetsGroupBox& box, const QString& stem)
    {
        for (QPushButton* save : box.findChildren<QPushButton*>("presetSave")) {
            auto* load = qobject_cast<QPushButton*>(save->property("loadId").value<QObject*>());
            if (load && load->property("nameId").toString() == stem)
                return save;
        }
        return nullptr;
    }
    static QPushButton* loadButtonOf(PresetsGroupBox& box, const QString& stem)
    {
        for (QPushButton* b : box.loadButtons())
            if (b->property("nameId").toString() == stem)
                return b;
        return nullptr;
    }
    // The result is null when the path is absent or names a parameter that is not a volume.
    DspParVolume* volume(const char* path)
    {
        return qobject_cast<DspParVolume*>(findParPath(panel->dspContainer(), path));
    }

private slots:
    void initTestCase()
    {
        // Set once for the whole run, together with the screen registration.
        uiScale = 0.75;
        registerScreens();
    }
    void init()
    {
        home.reset(new QTemporaryDir);
        res.reset(new QTemporaryDir);
        simData.reset(new QTemporaryDir);
        // HOME points at a fresh folder, so one test's local panel settings never reach the next.
        qputenv("HOME", home->path().toLocal8Bit());
        const QString built = qEnvironmentVariable("CORVID_RES");
        // Only the parameter maps, images and style sheet are copied from the built resources.
        for (const QString& name : QDir(built).entryList({"*.pmd", "*.png", "panelo.css"}, QDir::Files))
            QFile::copy(built + "/" + name, res->path() + "/" + name);
        QFile ico(res->path() + "/icoNames.ini");
        QVERIFY(ico.open(QIODevice::WriteOnly));
        // The icoNames.ini written here selects English, the language of every prompt text this
        // file compares.
        ico.write("[General]\nlang=English\n");
        ico.close();
        setResourcePathOverride(res->path());
        Prompter::clear();
        host.reset(new VirtualHost(2));
        // On failure the host's own error text is reported.
        QVERIFY2(host->up(), qPrintable(host->error()));
    }
    void cleanup()
    {
        panel.reset();
        sim.reset();
        host.reset();
        Prompter::clear();
    }

    void chooserRecallsAndFollowsTheMachine()
    {
        start();
        // These control lines create three preset files on the machine before the window looks for
        // them.
        for (const char* name : {"Preset1x2.vexa", "Preset2x2.vexa", "List3.vexa"})
            control(QString("store %1").arg(name));
        // The CELEBRATION button opens the chooser once a mixer is connected.
        auto* button = panel->findChild<QToolButton*>("presetsButton");
        QVERIFY(button->isEnabled());
        button->click();
        PresetsDialog* chooser = panel->findChild<PresetsDialog*>();
        QVERIFY(chooser && chooser->isVisible());
        QCOMPARE(chooser->button("leftPb", 0)->text(), QString("Don Marco"));
        // A separate column, built on the same link, shows whether the current-preset mark follows
        // both the chooser and the machine.
        PresetsGroupBox column;

        // A right name with the selected left name: Preset1x2, flag 1.
        chooser->button("rightPb", 1)->click();
        // waitFor yields the matching simulator log line; an empty result means it never appeared.
        QVERIFY(!sim->waitFor("recall Preset1x2.vexa flag=1").isEmpty());
        QCOMPARE(chooser->currentFile(), QString("Preset1x2.vexa"));
        QVERIFY(chooser->button("leftPb", 0)->isOn() && chooser->button("rightPb", 1)->isOn());
        QTRY_COMPARE(greenStems(column), QStringList{"Preset1x2"});

        // A list entry.
        chooser->button("listPb", 2)->click();
        QVERIFY(!sim->waitFor("recall List3.vexa flag=1").isEmpty());
        QVERIFY(chooser->listMode());
        QVERIFY(chooser->button("listPb", 2)->isOn());
        QVERIFY(!chooser->button("leftPb", 0)->isOn() && !chooser->button("rightPb", 1)->isOn());

        // The machine changes its preset by itself: both screens follow.
        control("recall Preset2x2.vexa");
        QTRY_COMPARE(chooser->currentFile(), QString("Preset2x2.vexa"));
        QVERIFY(!chooser->listMode());
        QVERIFY(chooser->button("leftPb", 1)->isOn() && chooser->button("rightPb", 1)->isOn());
        QVERIFY(!chooser->button("listPb", 2)->isOn());
        QTRY_COMPARE(greenStems(column), QStringList{"Preset2x2"});

        // The column recalls too; a slot the machine has no file for keeps the old mark.
        const int from = sim->lines().size();
        loadButtonOf(column, "List3")->click();
        QVERIFY(!sim->waitFor("recall List3.vexa flag=1", 5000, from).isEmpty());
        QTRY_COMPARE(greenStems(column), QStringList{"List3"});
        // No List8.vexa was stored, so this click raises a message, which the queued Ok closes.
        queue({int(QMessageBox::Ok)});
        loadButtonOf(column, "List8")->click();
        QCOMPARE(Prompter::asked(), QStringList{"That preset is not configured!"});
        QCOMPARE(greenStems(column), QStringList{"List3"});

        // The chooser's refused recall: the message, the touched buttons marked.
        queue({int(QMessageBox::Ok)});
        chooser->button("leftPb", 3)->click();
        QCOMPARE(Prompter::asked().last(), QString("That preset is not configured!"));
        QVERIFY(chooser->button("leftPb", 3)->isOn());
        QCOMPARE(chooser->currentFile(), QString("List3.vexa"));
    }

    void columnStoresOnlyWhenAnsweredYes()
    {
        start();
        PresetsGroupBox column;
        QPushButton* save = saveButtonOf(column, "Preset1x3");
        QVERIFY(save);
        // The first answer declines the question, so the store must not be sent.
        queue({int(QMessageBox::No)});
        save->click();
        QCOMPARE(Prompter::asked(), QStringList{"Do you want to save the current preset on Don Marco - Funerale position?"});
        // The pause gives a stray store time to reach the log before the count. The trailing space
        // in the pattern keeps codes such as 2570 from matching.
        QTest::qWait(200);
        QCOMPARE(sim->count("req code=257 "), 0);

        queue({int(QMessageBox::Yes)});
        save->click();
        QVERIFY(!sim->waitFor("store Preset1x3.vexa done").isEmpty());
        QVERIFY(QFile::exists(simData->filePath("Preset1x3.vexa")));
        // One question per click and nothing more: a successful store raises no further prompt.
        QCOMPARE(Prompter::asked().size(), 2);

        // A store the machine refuses reaches the user.
        control("refuse 257 on");
        // Yes answers the confirmation and Ok closes the failure message.
        queue({int(QMessageBox::Yes), int(QMessageBox::Ok)});
        save->click();
        QCOMPARE(Prompter::asked().last(), QString("Failed to save the file"));
    }

    void quickControlsStoreAndReset_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("no password") << QString();
        QTest::newRow("LCD save password") << QString("1234");
    }
    void quickControlsStoreAndReset()
    {
        QFETCH(QString, password);
        start();
        // The password goes only into the window's settings table, which the quick-control screen
        // reads.
        if (!password.isEmpty())
            panel->machineSettings()->setValue("lcdSavePwd", password);
        control("store Preset1x2.vexa");
        // Storing and then recalling makes Preset1x2.vexa the current preset, so the companion is
        // named Preset1x2.d.vexa.
        control("recall Preset1x2.vexa");
        // The machine's default rows: microphone 1 first.
        auto* controls = new ControlsDialog(panel.data());
        QCOMPARE(controls->strips().size(), 4);
        QVERIFY(controls->strips().at(0).bound);
        DspParVolume* mic = volume("In/Mic0/Vol");
        QTRY_COMPARE(mic->volume(), 0.0);

        // Store: the quick-control values go to the current preset's companion.
        controls->strips().at(0).fader->setValue(-10.0);
        // The signal is also emitted by hand, so the strip's change handler sees -10 whatever
        // setValue does.
        emit controls->strips().at(0).fader->valueChanged(-10.0);
        // Waits until the simulator holds the same encoded value as the panel, so the store
        // captures the new level.
        QTRY_COMPARE(sim->control(QString("get %1").arg(mic->id())), "ok " + QString(mic->data().toHex()));
        int from = sim->lines().size();
        queue({int(QMessageBox::Yes)});
        if (!password.isEmpty())
            queue({password});
        controls->savePreset();
        QVERIFY(!sim->waitFor("store Preset1x2.d.vexa done", 5000, from).isEmpty());
        QCOMPARE(codesFrom(from), (QList<int>{258, 257}));
        // An empty queue shows the password was asked exactly when one was set.
        QVERIFY(!Prompter::hasQueuedAnswers());

        // Reset: the plain preset (flag 0) brings the level back, the companion follows it.
        mic->volumeChange(-20.0);
        from = sim->lines().size();
        if (!password.isEmpty())
            queue({password});
        controls->resetPreset();
        QVERIFY(!sim->waitFor("store Preset1x2.d.vexa done", 5000, from).isEmpty());
        QCOMPARE(codesFrom(from), (QList<int>{258, 256, 257}));
        // The 10 ms wait accepts only a recall line that is already in the log.
        QVERIFY(!sim->waitFor("recall Preset1x2.vexa flag=0", 10, from).isEmpty());
        QTRY_COMPARE(mic->volume(), 0.0);
        QTRY_COMPARE(controls->strips().at(0).value->value(), 0.0);

        // A wrong password sends nothing.
        if (!password.isEmpty()) {
            from = sim->lines().size();
            // "0000" is the wrong password; the Ok closes the "Invalid password" message.
            queue({QString("0000"), int(QMessageBox::Ok)});
            controls->resetPreset();
            QCOMPARE(Prompter::asked().last(), QString("Invalid password"));
            QTest::qWait(200);
            QCOMPARE(codesFrom(from), QList<int>());
        }
        delete controls;
    }

    void setupsWritePresetsIniForTheNextConnection()
    {
        start();
        {
            // The preset setup: a new left name, closed with Close.
            PresetsGroupBox column;
            // column.setup() opens the preset setup modally. The zero-delay timer fires inside
            // that dialog's event loop and drives it.
            QTimer::singleShot(0, [] {
                auto* dialog = qobject_cast<PresetsSetupDialog*>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                for (QPushButton* b : dialog->findChildren<QPushButton*>())
                    if (b->property("nameId") == "Left1") {
                        // Queued before the click, so the "Change name to:" prompt receives this
                        // name.
                        Prompter::queueAnswer(QString("Don Pietro"));
                        b->click();
                    }
                dialog->findChild<QPushButton*>("closeButton")->click();
            });
            column.setup();
            QCOMPARE(loadButtonOf(column, "Preset1x1")->text(), QString("Don Pietro - Messa"));
            // presets.ini on the machine is rewritten by the Close.
            QTRY_VERIFY(dataFile("presets.ini").contains("Left1=Don Pietro\n"));

            // The mixer setup: a password and a quick-control row, then the PoE box writes all.
            MixerSetupDialog setup(panel->machineSettings(), panel.data());
            QVERIFY(!setup.findChild<QCheckBox*>("rearLanPoe")->isHidden());  // not a Compact-D
            queue({QString("2468")});
            setup.passLcdSaveSave();
            DspPar* busName = findParPath(panel->dspContainer(), "Bus/Bus1/Name");
            QComboBox* row0 = setup.channelChooser(0);
            // Selects the row item whose data is the bus name block's id.
            row0->setCurrentIndex(row0->findData(int(busName->id())));
            // Toggling the PoE box commits the working copy, so the password and row land in
            // presets.ini together with rearLanPoe.
            setup.findChild<QCheckBox*>("rearLanPoe")->click();
            QTRY_VERIFY(dataFile("presets.ini").contains("rearLanPoe=false\n"));
            const QByteArray ini = dataFile("presets.ini");
            QVERIFY(ini.contains("lcdSavePwd=2468\n"));
            QVERIFY(ini.contains(QString("controlName0=%1\n").arg(busName->id()).toUtf8()));
            QVERIFY(ini.contains("Left1=Don Pietro\n"));
            // Exactly two prompts came up across both setups: the rename and the password.
            QCOMPARE(Prompter::asked(), (QStringList{"Change name to:", "Type a new 'LCD Save' access password:"}));

        }
        // The next connection reads the new names and rows.
        panel.reset();
        // A new window reads the machine's presets.ini, so these values come from the file, not
        // from the old window's memory.
        connectPanel();
        QCOMPARE(panel->machineSettings()->value("Left1", "").toString(), QString("Don Pietro"));
        QCOMPARE(panel->machineSettings()->value("lcdSavePwd", "").toString(), QString("2468"));
        auto* controls = new ControlsDialog(panel.data());
        auto* name = qobject_cast<DspParName*>(findParPath(panel->dspContainer(), "Bus/Bus1/Name"));
        QCOMPARE(controls->strips().at(0).name->caption(), name->text());
        delete controls;
    }

    void failedWritesReachTheUser()
    {
        start();
        // With the machine refusing requests of code 3, the preset setup's write and the mixer
        // setup's write both fail.
        control("refuse 3 on");
        const QByteArray before = dataFile("presets.ini");
        PresetsGroupBox column;
        // Rejecting the setup dialog still leads to a write attempt, as the failure message shows.
        QTimer::singleShot(0, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        queue({int(QMessageBox::Ok)});
        column.setup();
        QCOMPARE(Prompter::asked(), QStringList{"Failed to save the file"});

        MixerSetupDialog setup(panel->machineSettings(), panel.data());
        queue({int(QMessageBox::Ok)});
        setup.save();
        QCOMPARE(Prompter::asked().last(), QString("Failed to save the file"));
        // The refused write leaves the machine's file byte for byte as it was.
        QCOMPARE(dataFile("presets.ini"), before);
        // The panel's table keeps what the user set.
        QCOMPARE(panel->machineSettings()->value("controlCnt", "").toString(), QString("4"));
    }

    void backupAndRestore()
    {
        start();
        control("store List1.vexa");
        QTemporaryDir local;
        const QString file = local.filePath("chiesa.vxbkp");
        PresetsGroupBox column;
        // The path answers the save-file dialog; the Ok closes the completion message.
        queue({file, int(QMessageBox::Ok)});
        column.backup();
        QCOMPARE(Prompter::asked(), (QStringList{"Save backup file", "Backup complete!"}));
        const QMap<QString, QByteArray> before = dataFolder();
        QVERIFY(before.contains("presets.ini") && before.contains("List1.vexa"));
        QFile archive(file);
        QVERIFY(archive.open(QIODevice::ReadOnly));
        const QByteArray saved = archive.readAll();
        archive.close();
        QVERIFY(saved.startsWith("VXBK"));

        // A backup that fails leaves the earlier one as it was.
        control("refuse 2 on");
        queue({file, int(QMessageBox::Ok)});
        column.backup();
        QCOMPARE(Prompter::asked().last(), QString("File creation failed"));
        QVERIFY(archive.open(QIODevice::ReadOnly));
        QCOMPARE(archive.readAll(), saved);
        archive.close();
        control("refuse 2 off");

        // The machine changes, then gets its backup back.
        control("store List2.vexa");
        control("recall List2.vexa");
        // Replaces the machine's presets.ini, so the restore has something to undo.
        panel->writeFile("presets.ini", "LeftCnt=1\nLeft1=Altro\n");
        QTRY_VERIFY(dataFile("presets.ini").startsWith("LeftCnt=1"));
        // Clearing the prompts lets the restore's prompts be compared as a whole list.
        Prompter::clear();
        queue({file, int(QMessageBox::Ok)});
        column.restore();
        QCOMPARE(Prompter::asked(), (QStringList{"Load backup file", "Restore complete!"}));
        // The earlier listing had no List2.vexa. Equal keys therefore show that the restore also
        // removes files missing from the archive.
        QCOMPARE(dataFolder().keys(), before.keys());
        QCOMPARE(dataFile("presets.ini"), before.value("presets.ini"));
        QCOMPARE(dataFile("List1.vexa"), before.value("List1.vexa"));
        // The panel works with the restored presets.ini at once.
        QCOMPARE(panel->machineSettings()->value("Left1", "").toString(), QString("Don Marco"));
        // 24 rows are 4 × 4 grid presets plus 8 list entries.
        QCOMPARE(column.loadButtons().size(), 24);

        // A file the machine rejects, and one that does not arrive whole: the restore failed.
        QFile junk(local.filePath("junk.vxbkp"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not an archive");
        junk.close();
        queue({junk.fileName(), int(QMessageBox::Ok)});
        column.restore();
        QCOMPARE(Prompter::asked().last(), QString("Restore failed!"));
        // The simulator ran its restore script on the uploaded junk, and the script exited with
        // status 1.
        QVERIFY(!sim->waitFor("run \"restore.sh restore.vxbkp\" status=1").isEmpty());
        // With code 3 refused the upload fails first, so the run count stays unchanged.
        control("refuse 3 on");
        const int runs = sim->count("run ");
        queue({file, int(QMessageBox::Ok)});
        column.restore();
        QCOMPARE(Prompter::asked().last(), QString("Restore failed!"));
        QCOMPARE(sim->count("run "), runs);  // the script never ran
        QCOMPARE(dataFile("presets.ini"), before.value("presets.ini"));
    }
};

QTEST_MAIN(TstPresetsE2e)
#include "tst_presets_e2e.moc"
