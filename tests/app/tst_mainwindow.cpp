/*
 * Qt Test cases for the panel's main window: startup from the settings files, sp-length and
 * %storage% expansion in style sheets, the watched style file, title sizing, backlight command
 * arguments, reuse and persistence of screens, the installer password and the hold gesture that
 * asks for it, and the messages shown when no machine is connected. init points HOME and the
 * resource path at fresh temporary folders, so panelo.ini, icoNames.ini and panelo.css belong to
 * one test only. Prompter::queueAnswer supplies the replies to prompts in order, and
 * Prompter::asked lists the prompts shown. Factories set through MainWindow's static setters are
 * cleared in cleanup.
 */
#include "app/mainwindow.h"
#include "panel/panelenv.h"
#include "panel/prompter.h"

#include <QDialog>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

// Each test gets a fresh home folder (panelo.ini) and a resource folder holding the built
// translation and the files the test writes.
class TestMainWindow : public QObject {
    Q_OBJECT

    QScopedPointer<QTemporaryDir> home;
    QScopedPointer<QTemporaryDir> res;

    // Creates or truncates the file; a failed open fails the current test through QVERIFY.
    void writeFile(const QString& path, const QByteArray& data)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    // Each call opens panelo.ini in the test's home folder afresh, so a check reads what is on
    // disk at that moment.
    QSettings panelo() { return {home->path() + "/panelo.ini", QSettings::IniFormat}; }
    QToolButton* button(MainWindow& w, const char* name) { return w.findChild<QToolButton*>(name); }

private slots:
    // The scale holds for every test: sp lengths become three quarters as many px, truncated, so
    // 12sp gives 9px and 1sp gives 0px.
    void initTestCase() { uiScale = 0.75; }

    void init()
    {
        // Both folders are replaced before each test, so nothing written by an earlier test is
        // found.
        home.reset(new QTemporaryDir);
        res.reset(new QTemporaryDir);
        qputenv("HOME", home->path().toLocal8Bit());
        setResourcePathOverride(res->path());
        // The Italian translation comes from the folder named by CORVID_RES, so the Italian
        // captions in startUp need that variable set.
        QFile::copy(qEnvironmentVariable("CORVID_RES") + "/lang_it.qm", res->path() + "/lang_it.qm");
        // 20sp at scale 0.75 is the 15px that styleFileLoadedAndWatched expects on start.
        writeFile(res->path() + "/panelo.css", "QToolButton { min-height: 20sp; }");
        Prompter::clear();
    }
    void cleanup()
    {
        // The factory lambdas capture the test's locals by reference, so they must not outlive the
        // test that set them.
        MainWindow::setScreenFactory(MainWindow::PresetsScreen, nullptr);
        MainWindow::setScreenFactory(MainWindow::ControlsScreen, nullptr);
        MainWindow::setEditorFactory(nullptr);
        Prompter::clear();
    }

    void startUp_data()
    {
        // icoNames is the text written to icoNames.ini; lang is the value panelo.ini must hold
        // after startup.
        QTest::addColumn<QByteArray>("icoNames");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("presetsCaption");
        QTest::addColumn<QString>("playerCaption");
        // panelo.ini is given lang=English before startup, yet Italian wins here: the language
        // comes from icoNames.ini, and with no key there the window writes Italiano.
        QTest::newRow("no lang key forces Italian") << QByteArray("[General]\n") << "Italiano" << "CELEBRAZIONE"
                                                    << "LETTORE\nMEDIA";
        QTest::newRow("English") << QByteArray("[General]\nlang=English\n") << "English" << "CELEBRATION"
                                 << "MEDIA\nPLAYER";
        // Only the exact spelling "Italiano" selects the Italian captions; "italiano" is stored as
        // it is, and the captions stay in English.
        QTest::newRow("lower-case italiano is English") << QByteArray("[General]\nlang=italiano\n") << "italiano"
                                                        << "CELEBRATION" << "MEDIA\nPLAYER";
        // A presetsButton key in icoNames.ini replaces that button's caption, while the language
        // still defaults to Italian.
        QTest::newRow("caption override") << QByteArray("[General]\npresetsButton=MESSA\n") << "Italiano" << "MESSA"
                                          << "LETTORE\nMEDIA";
    }
    void startUp()
    {
        QFETCH(QByteArray, icoNames);
        QFETCH(QString, lang);
        QFETCH(QString, presetsCaption);
        QFETCH(QString, playerCaption);
        writeFile(res->path() + "/icoNames.ini", icoNames);
        {
            // The QSettings lives in its own block so that it is destroyed, and its value written
            // to disk, before MainWindow reads the file.
            QSettings s = panelo();
            s.setValue("lang", "English");  // a value from an earlier start does not survive
        }
        MainWindow w;
        // Building the window registers it as the machine context.
        QCOMPARE(MachineContext::instance(), static_cast<MachineContext*>(&w));
        QCOMPARE(panelo().value("lang").toString(), lang);
        QCOMPARE(w.windowTitle(), QString("Corvid Lite"));
        QCOMPARE(button(w, "presetsButton")->text(), presetsCaption);
        QCOMPARE(button(w, "playerButton")->text(), playerCaption);
        QCOMPARE(w.height(), 250);
        // Before any machine connects, every navigation button is disabled and uses the
        // icon-button style.
        const char* nav[] = {"standbyButton", "clockButton", "settingsButton", "presetsButton",
                             "playerButton",  "recorderButton", "volButton", "sboxButton"};
        for (const char* name : nav) {
            QToolButton* b = button(w, name);
            QVERIFY2(!b->isEnabled(), name);
            QCOMPARE(b->property("cls").toString(), QString("butIco"));
            QCOMPARE(b->iconSize(), QSize(48, 48));
            QCOMPARE(b->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        }
        w.show();
        // Once shown, standby and settings are hidden while presets is visible.
        QVERIFY(!button(w, "standbyButton")->isVisible());
        QVERIFY(!button(w, "settingsButton")->isVisible());
        QVERIFY(button(w, "presetsButton")->isVisible());
        QVERIFY(w.machineSocket() == nullptr);
    }

    void styleLengths_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("expected");
        // 12sp times 0.75 is exactly 9px.
        QTest::newRow("12sp") << "a: 12sp;" << "a: 9px;";
        QTest::newRow("1sp truncates") << "a: 1sp;" << "a: 0px;";
        // "sp" with no number before it is not a length and is left alone.
        QTest::newRow("sp alone") << "a: sp; display" << "a: sp; display";
        QTest::newRow("several") << "margin: 20sp 4sp;" << "margin: 15px 3px;";
        // %storage% becomes the second argument of expandStyle, here /res/.
        QTest::newRow("storage") << "image: url(%storage%led.png);" << "image: url(/res/led.png);";
    }
    void styleLengths()
    {
        QFETCH(QString, style);
        QFETCH(QString, expected);
        QCOMPARE(MainWindow::expandStyle(style, "/res/"), expected);
    }

    void styleFileLoadedAndWatched()
    {
        MainWindow w;
        // The sheet is panelo.css from init with its 20sp turned into 15px.
        QCOMPARE(w.styleSheet(), QString("QToolButton { min-height: 15px; }"));
        QTest::qWait(50);
        // The written bytes hold a NUL and more text after the rule. The expected sheet stops at
        // the NUL, and the 40sp in it becomes 30px.
        writeFile(res->path() + "/panelo.css", QByteArray("QLabel { font-size: 40sp; }\0trailing", 37));
        QTRY_COMPARE(w.styleSheet(), QString("QLabel { font-size: 30px; }"));
    }

    void missingStyleFile()
    {
        // A relative styleFile name is resolved inside the resource folder.
        panelo().setValue("styleFile", "missing.css");
        MainWindow w;
        QCOMPARE(w.styleFilePath(), res->path() + "/missing.css");
        QCOMPARE(w.styleSheet(), QString());
        writeFile(res->path() + "/missing.css", "QLabel { color: red; }");
        QTest::qWait(300);
        QCOMPARE(w.styleSheet(), QString());  // a file that did not exist at start is not watched
    }

    void titleSize_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("pixels");
        // Titles of up to 28 characters get 48px, 29 to 35 get 36px, and 36 or more get 24px.
        QTest::newRow("28") << 28 << 48;
        QTest::newRow("29") << 29 << 36;
        QTest::newRow("35") << 35 << 36;
        QTest::newRow("36") << 36 << 24;
    }
    void titleSize()
    {
        QFETCH(int, length);
        QFETCH(int, pixels);
        MainWindow w;
        w.settings()->setValue("remTitle", QString(length, 'T'));
        w.updateCfgMenus();
        auto* title = w.findChild<QLabel*>("titleLabel");
        QCOMPARE(title->text(), QString(length, 'T'));
        QCOMPARE(title->styleSheet(), QString("font-size: %1px;").arg(pixels));
    }

    void backlight_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("value");
        // Levels are clamped to 0..100 before conversion, so 400 gives the same value as 100 and
        // -3 the same as 0.
        QTest::newRow("100") << 100 << "0x5DBF5dbf";
        QTest::newRow("50") << 50 << "0x5DBF2edf";
        QTest::newRow("0") << 0 << "0x5DBF0000";
        QTest::newRow("above 100 clamps") << 400 << "0x5DBF5dbf";
        QTest::newRow("negative clamps") << -3 << "0x5DBF0000";
    }
    void backlight()
    {
        QFETCH(int, level);
        QFETCH(QString, value);
        QCOMPARE(MainWindow::backlightArguments(level), QStringList({"w", "0x01C20E04", value}));
    }

    void screensAreReusedAndRemembered()
    {
        int built = 0;
        // built counts how often the factory runs, so reuse of the same dialog can be told apart
        // from a rebuild.
        MainWindow::setScreenFactory(MainWindow::PresetsScreen, [&built](QWidget* parent) {
            ++built;
            auto* d = new QDialog(parent);
            // The dialog deletes itself once finished, which is how the window's screen entry
            // returns to null after reject.
            QObject::connect(d, &QDialog::finished, d, &QObject::deleteLater);
            return d;
        });
        MainWindow w;
        w.presetsOpen();
        QDialog* first = w.screen(MainWindow::PresetsScreen);
        QVERIFY(first && first->isVisible());
        w.presetsOpen();
        QCOMPARE(w.screen(MainWindow::PresetsScreen), first);
        QCOMPARE(built, 1);

        // Closing records which screens are open and the window geometry in panelo.ini.
        w.close();
        QCOMPARE(panelo().value("presetsVisible").toInt(), 1);
        QCOMPARE(panelo().value("playerVisible").toInt(), 0);
        // The key is spelled mainGeomerty, as the window writes it.
        QVERIFY(!panelo().value("mainGeomerty").toByteArray().isEmpty());

        first->reject();
        // deleteLater only takes effect in the event loop, hence the retrying check.
        QTRY_VERIFY(!w.screen(MainWindow::PresetsScreen));
        w.close();
        QCOMPARE(panelo().value("presetsVisible").toInt(), 0);
    }

    void editorPassword_data()
    {
        // The machine's default installer password is 4071. A null instPwd leaves the table
        // untouched, while an empty one disables the prompt.
        QTest::addColumn<QString>("instPwd");  // null: no entry in the machine's table
        QTest::addColumn<QVariant>("answer");  // invalid: no prompt expected
        QTest::addColumn<bool>("opens");
        QTest::newRow("default password right") << QString() << QVariant("4071") << true;
        QTest::newRow("default password wrong") << QString() << QVariant("1234") << false;
        QTest::newRow("cancelled") << QString() << QVariant(QString()) << false;
        QTest::newRow("own password") << QString("9") << QVariant("9") << true;
        QTest::newRow("empty password, no prompt") << QString("") << QVariant() << true;
    }
    void editorPassword()
    {
        QFETCH(QString, instPwd);
        QFETCH(QVariant, answer);
        QFETCH(bool, opens);
        bool ran = false;
        MainWindow::setEditorFactory([&ran](QWidget* parent) {
            auto* d = new QDialog(parent);
            // The dialog accepts itself from the event loop, so ran shows that the editor dialog
            // was actually shown.
            QTimer::singleShot(0, d, [d, &ran] {
                ran = true;
                d->accept();
            });
            return d;
        });
        MainWindow w;
        if (!instPwd.isNull())
            w.machineSettings()->setValue("instPwd", instPwd);
        if (answer.isValid())
            Prompter::queueAnswer(answer.toString().isNull() ? QVariant() : answer);
        w.editorOpen();
        // ran is checked right after editorOpen, so editorOpen has to run the dialog until it
        // closes.
        QCOMPARE(ran, opens);
        QCOMPARE(Prompter::asked(), answer.isValid() ? QStringList{"Password installatore:"} : QStringList());
    }

    // Holding the quick-controls button is the installer's way into the editor.
    void controlsButtonGesture_data()
    {
        // A press held for less than EditorHoldMs opens the controls screen on release; a press
        // held for EditorHoldMs opens the editor instead, after the password.
        QTest::addColumn<int>("holdMs");
        QTest::addColumn<bool>("editor");
        QTest::newRow("tap") << 0 << false;
        QTest::newRow("held for two seconds") << 2000 << false;
        QTest::newRow("held for three seconds") << MainWindow::EditorHoldMs << true;
    }
    void controlsButtonGesture()
    {
        QFETCH(int, holdMs);
        QFETCH(bool, editor);
        bool editorRan = false;
        int controls = 0;
        MainWindow::setEditorFactory([&editorRan](QWidget* parent) {
            auto* d = new QDialog(parent);
            QTimer::singleShot(0, d, [d, &editorRan] {
                editorRan = true;
                d->accept();
            });
            return d;
        });
        MainWindow::setScreenFactory(MainWindow::ControlsScreen, [&controls](QWidget* parent) {
            ++controls;
            return new QDialog(parent);
        });
        MainWindow w;
        w.show();
        QToolButton* vol = button(w, "volButton");
        vol->setEnabled(true);  // as once a mixer is connected
        if (editor)
            Prompter::queueAnswer("4071");
        QTest::mousePress(vol, Qt::LeftButton);
        if (editor)
            QTRY_VERIFY_WITH_TIMEOUT(editorRan, holdMs + 2000);
        else
            QTest::qWait(holdMs);
        QTest::mouseRelease(vol, Qt::LeftButton);
        QCOMPARE(editorRan, editor);
        // Once the hold has opened the editor, the release must not also build the controls
        // screen.
        QCOMPARE(controls, editor ? 0 : 1);
        QCOMPARE(Prompter::asked(), editor ? QStringList{"Password installatore:"} : QStringList());
    }

    void messagesWhileDisconnected()
    {
        MainWindow w;
        // Two message boxes are answered: one from opening the streamer screen without a socket,
        // one from the failed file write.
        Prompter::queueAnswer(int(QMessageBox::Ok));
        Prompter::queueAnswer(int(QMessageBox::Ok));
        w.openSboxDialog();
        QVERIFY(!w.writeFile("presets.ini", "a=1\n"));
        // The prompts are listed in the order the two calls raised them.
        QCOMPARE(Prompter::asked(), QStringList({"Orvo non è connesso", "Non connesso"}));
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
