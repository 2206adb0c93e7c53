// The preset, quick-control and mixer-setup screens offscreen, with scripted prompts and the
// compact mixer's parameter model; "the machine" is absent or a buffer that records what
// would have been sent.

#include "dsp/dsplevel.h"
#include "dsp/dsppar.h"
#include "link/machinecontext.h"
#include "link/rpcservice.h"
#include "link/streamsettings.h"
#include "panel/panelenv.h"
#include "panel/prompter.h"
#include "panel/virtualinput.h"
#include "presets/controlsdialog.h"
#include "presets/mixersetupdialog.h"
#include "presets/presetsdialog.h"
#include "presets/presetsgroupbox.h"
#include "presets/presetssetupdialog.h"
#include "widgets/doubleslider.h"
#include "widgets/matrixbutton.h"
#include "widgets/statusbutton.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using Answers = QList<QVariant>;
// Registered so that answer lists can serve as a data column.
Q_DECLARE_METATYPE(Answers)

class TstPresetScreens : public QObject {
    Q_OBJECT

    RpcService rpc;
    // The settings table the screens read through the installed context; each test fills it with
    // parse().
    StreamSettings table;
    // Installed as the global machine context in initTestCase and removed in cleanupTestCase.
    BasicMachineContext ctx;
    // The compact mixer's parameter model from dsp1.pmd; tests look up blocks in it by path.
    QScopedPointer<DspParContainer> model;
    QScopedPointer<QTemporaryDir> home;
    QScopedPointer<QSettings> local;
    QBuffer wire;  // a "connected machine" that only records requests

    // Reopening an emptied buffer means wire.data() later holds only the requests sent after this
    // call.
    void connectMachine(const QString& type = QStringLiteral("Vexa Compact-ED"))
    {
        wire.close();
        wire.setData(QByteArray());
        wire.open(QIODevice::ReadWrite);
        ctx.socket = &wire;
        ctx.type = type;
    }
    static void queue(const Answers& answers)
    {
        for (const QVariant& a : answers)
            Prompter::queueAnswer(a);
    }
    // Runs fn once the next modal dialog shows.
    static void whenModal(std::function<void(QWidget*)> fn)
    {
        // The zero-delay timer fires inside the modal dialog's event loop. A QVERIFY failure here
        // returns only from the lambda.
        QTimer::singleShot(0, [fn] {
            QWidget* modal = QApplication::activeModalWidget();
            QVERIFY(modal);
            fn(modal);
        });
    }
    static QStringList loadStems(PresetsGroupBox& box)
    {
        QStringList out;
        for (QPushButton* b : box.loadButtons())
            out << b->property("nameId").toString();
        return out;
    }
    // Item texts in combo order.
    static QStringList items(QComboBox* box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }

private slots:
    void initTestCase()
    {
        uiScale = 0.75;
        setResourcePathOverride(qEnvironmentVariable("CORVID_RES"));
        ctx.rpc = &rpc;
        ctx.table = &table;
        MachineContext::setInstance(&ctx);
        model.reset(new DspParContainer);
        QVERIFY(model->loadMap(qEnvironmentVariable("CORVID_RES") + "/dsp1.pmd"));
        // The model's polling is stopped after loading.
        model->stopPolling();
        ctx.container = model.data();
    }
    // Removing the instance leaves no global pointer at the context once the tests end.
    void cleanupTestCase() { MachineContext::setInstance(nullptr); }
    void init()
    {
        home.reset(new QTemporaryDir);
        local.reset(new QSettings(home->filePath("panelo.ini"), QSettings::IniFormat));
        ctx.localSettings = local.data();
        // A null socket means offline; connectMachine() sets it again where a test needs a link.
        ctx.socket = nullptr;
        wire.close();
        table.clear();
        Prompter::clear();
    }

    // ----- the preset column

    void columnRows_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("firstText");
        QTest::addColumn<QString>("lastStem");
        QTest::newRow("empty presets.ini") << QByteArray() << 24 << " - " << "List8";
        QTest::newRow("names") << QByteArray("Left1=Don Marco\nRight1=Messa\n") << 24 << "Don Marco - Messa" << "List8";
        QTest::newRow("RightCnt 1") << QByteArray("RightCnt=1\n") << 4 * 2 + 8 << " - " << "List8";
        QTest::newRow("LeftCnt 20") << QByteArray("LeftCnt=20\n") << 16 * 4 + 8 << " - " << "List8";
        QTest::newRow("ListCnt 0") << QByteArray("ListCnt=0\n") << 16 << " - " << "Preset4x4";
        QTest::newRow("ListCnt 100") << QByteArray("ListCnt=100\n") << 16 + 64 << " - " << "List64";
    }
    void columnRows()
    {
        QFETCH(QByteArray, ini);
        table.parse(ini);
        PresetsGroupBox box;
        const QList<QPushButton*> loads = box.loadButtons();
        QTEST(loads.size(), "rows");
        QTEST(loads.first()->text(), "firstText");
        QTEST(loads.last()->property("nameId").toString(), "lastStem");
        QCOMPARE(loads.first()->property("nameId").toString(), QString("Preset1x1"));
        // Each row's save button points at the load button beside it.
        for (QPushButton* save : box.findChildren<QPushButton*>("presetSave")) {
            auto* load = qobject_cast<QPushButton*>(save->property("loadId").value<QObject*>());
            QVERIFY(loads.contains(load));
        }
        QCOMPARE(box.findChildren<QPushButton*>("presetSave").size(), loads.size());
    }

    // The mark goes to the button whose stem is the file name without ".vexa". An unknown name or
    // an empty string clears every mark.
    void columnMarksOneButton()
    {
        PresetsGroupBox box;
        auto green = [&box] {
            QStringList out;
            for (QPushButton* b : box.findChildren<QPushButton*>())
                if (b->property("cls").toString() == "green")
                    out << b->property("nameId").toString();
            return out;
        };
        box.markCurrentPreset("Preset2x3.vexa");
        QCOMPARE(green(), QStringList{"Preset2x3"});
        box.markCurrentPreset("List7.vexa");
        QCOMPARE(green(), QStringList{"List7"});
        // Rebuilding (after the setup) keeps the mark on the new buttons.
        box.rebuildButtons();
        QCOMPARE(green(), QStringList{"List7"});
        box.markCurrentPreset("Other.vexa");
        QCOMPARE(green(), QStringList());
        box.markCurrentPreset(QString());
        QCOMPARE(green(), QStringList());
    }

    void presetSetupClosePersists()
    {
        table.parse("Left1=Don Marco\n");
        PresetsGroupBox box;
        whenModal([](QWidget* w) {
            auto* dialog = qobject_cast<PresetsSetupDialog*>(w);
            QVERIFY(dialog);
            QPushButton* left1 = nullptr;
            for (QPushButton* b : dialog->findChildren<QPushButton*>())
                if (b->property("nameId") == "Left1")
                    left1 = b;
            QVERIFY(left1);
            // Cancel and an empty answer change nothing; a name replaces the old one.
            queue({QVariant(), QString(""), QString("Don Luigi")});
            left1->click();
            left1->click();
            QCOMPARE(left1->text(), QString("Don Marco"));
            left1->click();
            QCOMPARE(left1->text(), QString("Don Luigi"));
            queue({QString("Canti")});
            dialog->findChild<QPushButton*>("celebrationEdit")->click();
            dialog->findChild<QPushButton*>("butPlus2")->click();   // ListCnt 8 -> 9
            dialog->findChild<QPushButton*>("butMinus1")->click();  // RightCnt 4 -> 3
            dialog->findChild<QPushButton*>("butMinus1")->click();  // stays at 2
            dialog->findChild<QPushButton*>("butMinus1")->click();
            dialog->findChild<QPushButton*>("closeButton")->click();
        });
        box.setup();
        // Close writes the edits into the table, and the column is rebuilt from it: 4 × 2 + 9 = 17
        // rows.
        QCOMPARE(table.value("Left1", "").toString(), QString("Don Luigi"));
        QCOMPARE(table.value("celebrationName", "").toString(), QString("Canti"));
        QCOMPARE(table.value("ListCnt", 0).toInt(), 9);
        QCOMPARE(table.value("RightCnt", 0).toInt(), 2);
        QCOMPARE(box.loadButtons().size(), 4 * 2 + 9);
        QCOMPARE(box.loadButtons().first()->text(), QString("Don Luigi - "));
    }

    void backupAndRestoreGuards_data()
    {
        QTest::addColumn<bool>("restore");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QByteArray>("localFile");
        QTest::addColumn<Answers>("answers");
        QTest::addColumn<QStringList>("asked");
        // With lcdBkPwd set, both backup and restore ask for the password before the file dialog.
        const QByteArray pwd("lcdBkPwd=2468\n");
        QTest::newRow("backup offline") << false << false << QByteArray() << QByteArray() << Answers{int(QMessageBox::Ok)}
                                        << QStringList{"Not connected"};
        QTest::newRow("restore offline") << true << false << QByteArray() << QByteArray() << Answers{int(QMessageBox::Ok)}
                                         << QStringList{"Not connected"};
        QTest::newRow("backup, file dialog cancelled")
            << false << true << QByteArray() << QByteArray() << Answers{QVariant()} << QStringList{"Save backup file"};
        QTest::newRow("restore, file dialog cancelled")
            << true << true << QByteArray() << QByteArray() << Answers{QVariant()} << QStringList{"Load backup file"};
        // An empty but non-null localFile creates an empty file, which the restore reports as
        // invalid.
        QTest::newRow("restore of an empty file") << true << true << QByteArray() << QByteArray("") << Answers{QString("FILE"), int(QMessageBox::Ok)}
                                                  << QStringList{"Load backup file", "File is invalid"};
        QTest::newRow("wrong backup password")
            << false << true << pwd << QByteArray() << Answers{QString("1357"), int(QMessageBox::Ok)}
            << QStringList{"LCD Backup/Restore password:", "Invalid password"};
        QTest::newRow("cancelled restore password")
            << true << true << pwd << QByteArray() << Answers{QVariant(), int(QMessageBox::Ok)}
            << QStringList{"LCD Backup/Restore password:", "Invalid password"};
        QTest::newRow("right password, then cancelled")
            << false << true << pwd << QByteArray() << Answers{QString("2468"), QVariant()}
            << QStringList{"LCD Backup/Restore password:", "Save backup file"};
    }
    void backupAndRestoreGuards()
    {
        QFETCH(bool, restore);
        QFETCH(bool, connected);
        QFETCH(QByteArray, ini);
        QFETCH(QByteArray, localFile);
        QFETCH(Answers, answers);
        table.parse(ini);
        PresetsGroupBox box;  // built offline: it asks for the current preset
        if (connected)
            connectMachine();
        QTemporaryDir dir;
        const QString file = dir.filePath("machine.vxbkp");
        // Null means no local file is written; an empty array still creates one.
        if (!localFile.isNull()) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(localFile);
        }
        for (QVariant a : answers)
            Prompter::queueAnswer(a.toString() == "FILE" ? QVariant(file) : a);
        restore ? box.restore() : box.backup();
        QTEST(Prompter::asked(), "asked");
        QVERIFY(!Prompter::hasQueuedAnswers());
        // Every row stops before anything reaches the buffer.
        QCOMPARE(wire.data(), QByteArray());  // nothing was sent
    }

    // ----- the preset chooser

    void chooserButtons_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("list");
        QTest::addColumn<QStringList>("headings");
        const QStringList all{"Celebrant:", "Celebration:", "List:"};
        QTest::newRow("empty presets.ini") << QByteArray() << 4 << 4 << 8 << all;
        QTest::newRow("own headings") << QByteArray("celebrantName=Chi\ncelebrationName=Cosa\nlistName=Altro\n") << 4 << 4
                                      << 8 << QStringList{"Chi", "Cosa", "Altro"};
        QTest::newRow("RightCnt 1") << QByteArray("RightCnt=1\n") << 4 << 2 << 8 << all;
        QTest::newRow("RightCnt 9") << QByteArray("RightCnt=9\n") << 4 << 4 << 8 << all;
        QTest::newRow("LeftCnt 20") << QByteArray("LeftCnt=20\n") << 16 << 4 << 8 << all;
        QTest::newRow("LeftCnt 0: no grid") << QByteArray("LeftCnt=0\n") << 0 << 0 << 8 << QStringList{"List:"};
        QTest::newRow("ListCnt 0") << QByteArray("ListCnt=0\n") << 4 << 4 << 0 << all;
        QTest::newRow("ListCnt 100") << QByteArray("ListCnt=100\n") << 4 << 4 << 64 << all;
    }
    void chooserButtons()
    {
        QFETCH(QByteArray, ini);
        table.parse(ini);
        QWidget parent;
        parent.setWindowTitle("Sala Concerti");
        auto* chooser = new PresetsDialog(&parent);
        // The chooser takes its title from its parent.
        QCOMPARE(chooser->windowTitle(), QString("Sala Concerti"));
        QTEST(int(chooser->findChildren<StatusButton*>("leftPb").size()), "left");
        QTEST(int(chooser->findChildren<StatusButton*>("rightPb").size()), "right");
        QTEST(int(chooser->findChildren<StatusButton*>("listPb").size()), "list");
        QStringList headings;
        for (QLabel* l : chooser->findChildren<QLabel*>())
            if (l->property("cls") == "smlbl")
                headings << l->text();
        QTEST(headings, "headings");
        delete chooser;
    }

    // Button ids start at 0: Preset2x1.vexa turns on left button 1 and right button 0. A companion
    // ".d.vexa" name or an unrelated name keeps the last list mark and list mode.
    void chooserFollowsCurrent_data()
    {
        QTest::addColumn<QStringList>("files");  // the machine's current presets, one after the other
        QTest::addColumn<bool>("listMode");
        QTest::addColumn<QStringList>("on");     // buttons switched on at the end
        QTest::newRow("list") << QStringList{"List3.vexa"} << true << QStringList{"listPb2"};
        QTest::newRow("grid") << QStringList{"Preset2x1.vexa"} << false << QStringList{"leftPb1", "rightPb0"};
        QTest::newRow("grid to list") << QStringList{"Preset2x1.vexa", "List1.vexa"} << true << QStringList{"listPb0"};
        QTest::newRow("list to grid") << QStringList{"List5.vexa", "Preset4x4.vexa"} << false
                                      << QStringList{"leftPb3", "rightPb3"};
        QTest::newRow("another name changes nothing") << QStringList{"List2.vexa", "Preset1x2.d.vexa", "x"} << true
                                                      << QStringList{"listPb1"};
    }
    void chooserFollowsCurrent()
    {
        QFETCH(QStringList, files);
        auto* chooser = new PresetsDialog;
        for (const QString& f : files)
            chooser->presetChanged(f);
        QTEST(chooser->listMode(), "listMode");
        QStringList on;
        for (StatusButton* b : chooser->findChildren<StatusButton*>())
            if (b->isOn())
                on << b->objectName() + b->property("id").toString();
        on.sort();
        QTEST(on, "on");
        delete chooser;
    }

    void chooserRecallRefusedKeepsTouchedMarks()
    {
        // Offline every recall fails: the touched buttons keep their marks, with the error.
        auto* chooser = new PresetsDialog;
        // The Ok closes the message raised by the failed recall.
        Prompter::queueAnswer(int(QMessageBox::Ok));
        chooser->button("rightPb", 2)->click();
        QCOMPARE(Prompter::asked(), QStringList{"That preset is not configured!"});
        QVERIFY(chooser->button("rightPb", 2)->isOn());
        // The touched right button and left button 0 both stay on, yet no current file is set.
        QVERIFY(chooser->button("leftPb", 0)->isOn());
        QCOMPARE(chooser->currentFile(), QString());
        delete chooser;
    }

    // ----- the mixer setup

    void mixerSetupDefaults()
    {
        MixerSetupDialog dialog(&table);
        QCOMPARE(dialog.windowTitle(), QString("Mixer Setup"));
        QVERIFY(dialog.channelChooser(3));
        // Four quick-control rows by default: row 3 exists and row 4 does not.
        QVERIFY(!dialog.channelChooser(4));
        QCOMPARE(dialog.findChild<QLineEdit*>("mixerNameEdit")->text(), QString("Vexa"));
        QVERIFY(dialog.findChild<QCheckBox*>("rearLanPoe")->isChecked());
        QVERIFY(!dialog.findChild<QCheckBox*>("autoplayOnUsb")->isChecked());
        QVERIFY(!dialog.findChild<QCheckBox*>("ampPower")->isChecked());
        QVERIFY(dialog.findChild<QCheckBox*>("autoPowerCheckBox")->isHidden());
        auto* startup = dialog.findChild<QComboBox*>("startupComboBox");
        const QStringList entries = items(startup);
        // One "Last used" entry, 4 × 4 grid names and 8 list names. Unnamed slots fall back to
        // their keys, so entry 1 is "Left1 - Right1".
        QCOMPARE(entries.size(), 1 + 16 + 8);
        QCOMPARE(entries.first(), QString("Last used preset"));
        QCOMPARE(entries.at(1), QString("Left1 - Right1"));
        QCOMPARE(entries.at(16), QString("Left4 - Right4"));
        QCOMPARE(entries.at(17), QString("List1"));
        QCOMPARE(entries.last(), QString("List8"));
        QCOMPARE(startup->currentIndex(), 0);
        // Item data holds the file name: entry 2 is left 1 with right 2, hence Preset1x2.vexa.
        QCOMPARE(startup->itemData(2).toString(), QString("Preset1x2.vexa"));
        // Building the rows writes nothing but the row count.
        QCOMPARE(dialog.workingCopy().keys(), QStringList{"controlCnt"});
    }

    void mixerSetupCounts_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("startupItems");
        // The row count is kept between 1 and 12. Startup entries follow the column's counts: 1 +
        // 4 × 2 + 8 = 17 for RightCnt 1, and 1 + 16 + 64 = 81 for ListCnt 100.
        QTest::newRow("controlCnt 0 shows 1") << QByteArray("controlCnt=0\n") << 1 << 25;
        QTest::newRow("controlCnt 20 shows 12") << QByteArray("controlCnt=20\n") << 12 << 25;
        QTest::newRow("RightCnt 1 lists 2 per left") << QByteArray("RightCnt=1\n") << 4 << 1 + 4 * 2 + 8;
        QTest::newRow("ListCnt 100 lists 64") << QByteArray("ListCnt=100\n") << 4 << 1 + 16 + 64;
        QTest::newRow("LeftCnt 20 lists 16") << QByteArray("LeftCnt=20\nListCnt=0\n") << 4 << 1 + 16 * 4;
    }
    void mixerSetupCounts()
    {
        QFETCH(QByteArray, ini);
        QFETCH(int, rows);
        table.parse(ini);
        MixerSetupDialog dialog(&table);
        QVERIFY(dialog.channelChooser(rows - 1));
        QVERIFY(!dialog.channelChooser(rows));
        QTEST(dialog.findChild<QComboBox*>("startupComboBox")->count(), "startupItems");
        QCOMPARE(dialog.workingCopy().value("controlCnt", -1).toInt(), rows);
        // The count is committed as shown.
        Prompter::queueAnswer(int(QMessageBox::Ok));
        dialog.updatePars();
        QCOMPARE(table.value("controlCnt", -1).toInt(), rows);
    }

    void mixerSetupStartupPreset()
    {
        // Gone.vexa matches no entry, so "Last used" shows while the working copy keeps the stored
        // name until the user picks.
        table.parse("startPreset=Gone.vexa\nLeft2=Don Luigi\nRight3=Funerale\n");
        MixerSetupDialog dialog(&table);
        auto* startup = dialog.findChild<QComboBox*>("startupComboBox");
        QCOMPARE(startup->currentIndex(), 0);
        QCOMPARE(dialog.workingCopy().value("startPreset", "").toString(), QString("Gone.vexa"));
        const int i = startup->findText("Don Luigi - Funerale");
        QVERIFY(i > 0);
        startup->setCurrentIndex(i);
        // Left2 with Right3 maps to Preset2x3.vexa; choosing entry 0 stores an empty string.
        QCOMPARE(dialog.workingCopy().value("startPreset", "").toString(), QString("Preset2x3.vexa"));
        startup->setCurrentIndex(0);
        QCOMPARE(dialog.workingCopy().value("startPreset", "x").toString(), QString(""));

        table.parse("startPreset=List2.vexa\n");
        MixerSetupDialog again(&table);
        QCOMPARE(again.findChild<QComboBox*>("startupComboBox")->currentText(), QString("List2"));
    }

    void mixerSetupRows()
    {
        DspPar* mic2 = findParPath(model.data(), "In/Mic1/Name");
        QVERIFY(mic2);
        table.parse(QStringLiteral("controlCnt=3\ncontrolOpt0=vol6 nomute\ncontrolName2=%1\ncontrolId2=%2\ncontrolOpt2=novol\n")
                        .arg(mic2->id())
                        .arg(findParPath(model.data(), "In/Mic1/Vol")->id())
                        .toUtf8());
        MixerSetupDialog dialog(&table);
        // Keywords in either order select the same item; the entry stays as stored.
        QCOMPARE(dialog.optionChooser(0)->currentIndex(), 4);
        QCOMPARE(dialog.workingCopy().value("controlOpt0", "").toString(), QString("vol6 nomute"));
        QCOMPARE(dialog.channelChooser(0)->currentIndex(), 0);
        QCOMPARE(items(dialog.channelChooser(0)).first(), QString("None"));
        QCOMPARE(dialog.channelChooser(2)->currentData().toInt(), int(mic2->id()));
        QCOMPARE(dialog.optionChooser(2)->currentText(), QString("Only Mute"));

        // Choosing a channel stores its name block and the level block beside it.
        auto* bus = findParPath(model.data(), "Bus/Bus0/Name");
        dialog.channelChooser(0)->setCurrentIndex(dialog.channelChooser(0)->findData(int(bus->id())));
        QCOMPARE(dialog.workingCopy().value("controlName0", 0).toInt(), int(bus->id()));
        QCOMPARE(dialog.workingCopy().value("controlId0", 0).toInt(), int(findParPath(model.data(), "Bus/Bus0/Vol")->id()));
        // Option 3 is stored as the keyword "nomute".
        dialog.optionChooser(0)->setCurrentIndex(3);
        QCOMPARE(dialog.workingCopy().value("controlOpt0", "").toString(), QString("nomute"));
        dialog.channelChooser(0)->setCurrentIndex(0);
        QCOMPARE(dialog.workingCopy().value("controlName0", -1).toInt(), 0);
        QCOMPARE(dialog.workingCopy().value("controlId0", -1).toInt(), 0);

        // Fewer rows keep the entries of the removed ones; more rows show them again.
        dialog.findChild<QPushButton*>("butMinus")->click();
        QVERIFY(!dialog.channelChooser(2));
        QCOMPARE(dialog.workingCopy().value("controlName2", 0).toInt(), int(mic2->id()));
        dialog.findChild<QPushButton*>("butPlus")->click();
        QCOMPARE(dialog.channelChooser(2)->currentData().toInt(), int(mic2->id()));
        QCOMPARE(dialog.optionChooser(2)->currentIndex(), 2);
    }

    void mixerSetupSharedChannelName()
    {
        // Two channels with the same name: the row shows the stored one, not the first.
        auto* first = qobject_cast<DspParName*>(findParPath(model.data(), "In/Mic0/Name"));
        auto* second = qobject_cast<DspParName*>(findParPath(model.data(), "In/Mic1/Name"));
        const QString before = second->text();
        // Gives Mic1 the same text as Mic0 before the dialog is built. It is renamed back right
        // after, so the item text shown is the one captured while both matched.
        second->nameChange(first->text());
        table.parse(QStringLiteral("controlCnt=1\ncontrolName0=%1\n").arg(second->id()).toUtf8());
        MixerSetupDialog dialog(&table);
        second->nameChange(before);
        QCOMPARE(dialog.channelChooser(0)->currentData().toInt(), int(second->id()));
        QCOMPARE(dialog.channelChooser(0)->currentText(), first->text());
    }

    void mixerSetupPasswords_data()
    {
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QString>("key");
        QTest::addColumn<Answers>("answers");
        // A cancelled or empty answer leaves the key out. A "clear" answered Yes stores an empty
        // string, and one answered No stores nothing.
        QTest::addColumn<QString>("stored");  // null: the key stays absent
        QTest::newRow("access, cancelled") << "passSave" << "accessPwd" << Answers{QVariant()} << QString();
        QTest::newRow("access, empty") << "passSave" << "accessPwd" << Answers{QString("")} << QString();
        QTest::newRow("access") << "passSave" << "accessPwd" << Answers{QString("Ab3x")} << "Ab3x";
        QTest::newRow("LCD save") << "passLcdSaveSave" << "lcdSavePwd" << Answers{QString("1234")} << "1234";
        QTest::newRow("backup") << "passLcdBkSave" << "lcdBkPwd" << Answers{QString("2468")} << "2468";
        QTest::newRow("editor") << "passRemSave" << "instPwd" << Answers{QString("4071")} << "4071";
        QTest::newRow("editor, cancelled") << "passRemSave" << "instPwd" << Answers{QVariant()} << QString();
        QTest::newRow("clear access, Yes") << "passClear" << "accessPwd" << Answers{int(QMessageBox::Yes)} << "";
        QTest::newRow("clear access, No") << "passClear" << "accessPwd" << Answers{int(QMessageBox::No)} << QString();
        QTest::newRow("clear LCD save") << "passLcdSaveClear" << "lcdSavePwd" << Answers{int(QMessageBox::Yes)} << "";
        QTest::newRow("clear backup") << "passLcdBkClear" << "lcdBkPwd" << Answers{int(QMessageBox::Yes)} << "";
    }
    void mixerSetupPasswords()
    {
        QFETCH(QString, slot);
        QFETCH(QString, key);
        QFETCH(Answers, answers);
        QFETCH(QString, stored);
        queue(answers);
        MixerSetupDialog dialog(&table);
        // The slot is called by its name, so one data row covers each password button.
        QVERIFY(QMetaObject::invokeMethod(&dialog, slot.toLatin1()));
        QVERIFY(!Prompter::hasQueuedAnswers());
        QCOMPARE(dialog.workingCopy().contains(key), !stored.isNull());
        if (!stored.isNull())
            QCOMPARE(dialog.workingCopy().value(key, "x").toString(), stored);
        QVERIFY(!table.contains(key));  // only a commit reaches the table
    }

    void accessPasswordIsMasked()
    {
        MixerSetupDialog dialog(&table);
        bool masked = false;
        whenModal([&masked](QWidget* w) {
            auto* input = qobject_cast<VirtualInput*>(w);
            QVERIFY(input);
            // The prompt must mask its input and use the "en" layout. The text is then entered and
            // the prompt accepted directly.
            masked = input->isMasked() && input->currentLayout() == "en";
            input->setText("Secret9");
            input->accept();
        });
        dialog.passSave();
        QVERIFY(masked);
        QCOMPARE(dialog.workingCopy().value("accessPwd", "").toString(), QString("Secret9"));
    }

    void mixerSetupOfflineCommit()
    {
        table.parse("accessPwd=old\nLeftCnt=2\n");
        MixerSetupDialog dialog(&table);
        // In order: the mixer name, the LCD save password, then one Ok for each offline-commit
        // message, from the check box and from save().
        queue({QString("Nuova Sala"), QString("9999"), int(QMessageBox::Ok), int(QMessageBox::Ok)});
        dialog.mixerNameEdit();
        dialog.passLcdSaveSave();
        dialog.findChild<QCheckBox*>("ampPower")->click();  // commits at once
        QCOMPARE(Prompter::asked().last(),
                 QString("Configuration changed in offline mode! To keep it, use File->Save OFFLINE Configuration."));
        QCOMPARE(table.value("mixerName", "").toString(), QString("Nuova Sala"));
        QCOMPARE(table.value("lcdSavePwd", "").toString(), QString("9999"));
        QCOMPARE(table.value("disableAmpPower", "").toString(), QString("true"));
        // One click on the amp power box sets both disableAmpPower and autoPower to "true".
        QCOMPARE(table.value("autoPower", "").toString(), QString("true"));
        QCOMPARE(table.value("accessPwd", "").toString(), QString("old"));  // unknown keys kept
        QCOMPARE(table.value("LeftCnt", "").toString(), QString("2"));
        // Close commits again (and closes); a later change without a commit stays out.
        dialog.save();
        // Four prompts in all: name, password and two offline messages. save() also accepts the
        // dialog.
        QCOMPARE(Prompter::asked().size(), 4);
        QVERIFY(dialog.result() == QDialog::Accepted);
    }

    void compactDHidesTwoOptions_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("Compact-D") << "Vexa Compact-D" << true;
        QTest::newRow("Compact-ED") << "Vexa Compact-ED" << false;
        // The type match is case-sensitive: a lower-case "compact-d" keeps both boxes shown.
        QTest::newRow("other case") << "vexa compact-d" << false;
    }
    void compactDHidesTwoOptions()
    {
        QFETCH(QString, type);
        QFETCH(bool, hidden);
        table.parse("rearLanPoe=false\ndisableAmpPower=true\n");
        connectMachine(type);
        MixerSetupDialog dialog(&table);
        QCOMPARE(dialog.findChild<QCheckBox*>("rearLanPoe")->isHidden(), hidden);
        QCOMPARE(dialog.findChild<QCheckBox*>("ampPower")->isHidden(), hidden);
        // Hidden or not, the stored values go back as they were.
        ctx.socket = nullptr;
        Prompter::queueAnswer(int(QMessageBox::Ok));
        dialog.updatePars();
        QCOMPARE(table.value("rearLanPoe", "").toString(), QString("false"));
        QCOMPARE(table.value("disableAmpPower", "").toString(), QString("true"));
    }

    // ----- the quick controls

    void controlStrips_data()
    {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<int>("strips");
        QTest::addColumn<int>("separators");
        QTest::newRow("controlCnt 0") << "controlCnt=0\n" << 0 << 0;
        QTest::newRow("absent") << "" << 0 << 0;
        QTest::newRow("controlCnt 3") << "controlCnt=3\n" << 3 << 2;
        QTest::newRow("controlCnt 1") << "controlCnt=1\n" << 1 << 0;
    }
    void controlStrips()
    {
        QFETCH(QString, ini);
        table.parse(ini.toUtf8());
        auto* controls = new ControlsDialog;
        QTEST(int(controls->strips().size()), "strips");
        QTEST(controls->separatorCount(), "separators");
        delete controls;
    }

    void controlStripBinding()
    {
        // Looks up a block id in the model by its path.
        auto id = [this](const char* path) { return findParPath(model.data(), path)->id(); };
        table.parse(QStringLiteral("controlCnt=4\n"
                                   "controlName1=%1\ncontrolId1=%2\ncontrolOpt1=nomute vol6\n"
                                   "controlName2=%3\ncontrolId2=%4\ncontrolOpt2=novol\n"
                                   "controlId3=999\n")
                        .arg(id("In/Mic0/Name"))
                        .arg(id("In/Mic0/Vol"))
                        .arg(id("Bus/Bus1/Name"))
                        .arg(id("Bus/Bus1/Vol"))
                        .toUtf8());
        auto* controls = new ControlsDialog;
        controls->show();
        const QList<ControlsDialog::Strip>& s = controls->strips();
        QCOMPARE(s.size(), 4);
        // Row 0: not set up.
        QCOMPARE(s[0].name->caption().simplified(), QString("Control is not setup"));
        QVERIFY(!s[0].bound);
        QVERIFY(!s[0].fader->isEnabled() && !s[0].mute->isEnabled());
        // Row 1: named, bound, no mute, +/-6 dB.
        auto* mic = qobject_cast<DspParName*>(findParPath(model.data(), "In/Mic0/Name"));
        QCOMPARE(s[1].name->caption(), mic->text());
        QVERIFY(s[1].bound);
        QVERIFY(s[1].mute->isHidden());
        QVERIFY(s[1].fader->isVisible());
        // The "vol6" option limits the fader to ±6 dB.
        QCOMPARE(s[1].fader->doubleMinimum(), -6.0);
        QCOMPARE(s[1].fader->doubleMaximum(), 6.0);
        // Row 2: only the mute, full range.
        QVERIFY(s[2].bound);
        QVERIFY(s[2].fader->isHidden() && s[2].value->isHidden() && s[2].plus->isHidden());
        QVERIFY(s[2].mute->isVisible());
        auto* busVol = qobject_cast<DspParVolume*>(findParPath(model.data(), "Bus/Bus1/Vol"));
        // The mute button toggles the bus volume block's mute on the first click and back off on
        // the second.
        s[2].mute->click();
        QCOMPARE(busVol->mute(), true);
        s[2].mute->click();
        QCOMPARE(busVol->mute(), false);
        // Row 3: a block the model does not have stays visible and inert.
        QVERIFY(!s[3].bound);
        QVERIFY(s[3].fader->isVisible() && !s[3].fader->isEnabled());

        // The plus and minus buttons step the level.
        auto* micVol = qobject_cast<DspParVolume*>(findParPath(model.data(), "In/Mic0/Vol"));
        const double before = micVol->volume();
        s[1].plus->click();
        // Each plus or minus click moves the level by 0.5 dB.
        QCOMPARE(micVol->volume(), before + 0.5);
        s[1].minus->click();
        QCOMPARE(micVol->volume(), before);
        delete controls;
    }

    void controlStorePassword_data()
    {
        QTest::addColumn<bool>("reset");
        QTest::addColumn<Answers>("answers");
        QTest::addColumn<QStringList>("asked");
        QTest::newRow("save, No") << false << Answers{int(QMessageBox::No)}
                                  << QStringList{"These values will be stored in current preset: do you confirm?"};
        QTest::newRow("save, wrong password")
            << false << Answers{int(QMessageBox::Yes), QString("1111"), int(QMessageBox::Ok)}
            << QStringList{"These values will be stored in current preset: do you confirm?", "LCD Save password:",
                           "Invalid password"};
        // Reset asks only for the password, with no confirmation. A null answer is a cancel and is
        // reported as an invalid password.
        QTest::newRow("reset, cancelled password") << true << Answers{QVariant(), int(QMessageBox::Ok)}
                                                   << QStringList{"LCD Reset password:", "Invalid password"};
    }
    void controlStorePassword()
    {
        QFETCH(bool, reset);
        QFETCH(Answers, answers);
        // With lcdSavePwd set, both save and reset ask for it. The link is up, so any refusal
        // comes from the prompts and not from being offline.
        table.parse("lcdSavePwd=1234\n");
        connectMachine();
        queue(answers);
        auto* controls = new ControlsDialog;
        reset ? controls->resetPreset() : controls->savePreset();
        QTEST(Prompter::asked(), "asked");
        QCOMPARE(wire.data(), QByteArray());
        delete controls;
    }

    void screensRememberTheirPlace()
    {
        auto* controls = new ControlsDialog;
        controls->setGeometry(10, 20, 640, 400);
        delete controls;
        // Destroying the quick-control screen stores its geometry in the local settings under this
        // key.
        QVERIFY(!local->value("controlsGeomerty").toByteArray().isEmpty());
        auto* chooser = new PresetsDialog;
        chooser->setGeometry(30, 40, 600, 380);
        delete chooser;
        chooser = new PresetsDialog;
        // A new chooser takes back the size saved when the previous one was destroyed.
        QCOMPARE(chooser->geometry().size(), QSize(600, 380));
        delete chooser;
    }
};

QTEST_MAIN(TstPresetScreens)
#include "tst_presetscreens.moc"
