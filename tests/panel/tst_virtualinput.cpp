/*
 * Drives VirtualInput, the on-screen keyboard and keypad, both directly and through its static
 * getText, getPassword and getNumber helpers. The direct tests build a widget, switch layouts with
 * buildLayout or with layout keys, and inspect the grid or the line edit. The helper tests either
 * queue Prompter answers so that no dialog is needed, or use whenShown to schedule clicks that run
 * once the modal loop is up. cleanup empties the Prompter queue and deletes leftover AlertDialogs,
 * because getNumberQueued counts alerts among all top-level widgets.
 */
#include "panel/alertdialog.h"
#include "panel/prompter.h"
#include "panel/virtualinput.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <functional>

class TestVirtualInput : public QObject {
    Q_OBJECT

    static QGridLayout* grid(VirtualInput& vi) { return vi.findChild<QGridLayout*>("gridLayout"); }

    // Runs `step` on the keyboard dialog once it is shown modally.
    static void whenShown(std::function<void(VirtualInput*)> step)
    {
        // A zero-delay timer fires only once an event loop runs, which for the caller means inside
        // the modal dialog's loop, so whenShown must be called before the blocking helper; a
        // failing QVERIFY here only returns from the lambda.
        QTimer::singleShot(0, [step] {
            auto* vi = qobject_cast<VirtualInput*>(QApplication::activeModalWidget());
            QVERIFY(vi);
            step(vi);
        });
    }
    static void press(VirtualInput* vi, const QString& id)
    {
        QPushButton* key = vi->key(id);
        // A missing key fails with its id as the message instead of clicking a null pointer.
        QVERIFY2(key, qPrintable(id));
        QTest::mouseClick(key, Qt::LeftButton);
    }

private slots:
    void cleanup()
    {
        Prompter::clear();
        const auto alerts = QApplication::topLevelWidgets();
        for (QWidget* w : alerts)
            if (qobject_cast<AlertDialog*>(w))
                delete w;
    }

    void layoutGeometry_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("span");
        QTest::addColumn<QString>("caption");
        // en is lower case: three rows of ten characters, then SHIFT, 123 and a six-column space
        // bar on row 3.
        QTest::newRow("en first key") << "en" << "q" << 0 << 0 << 1 << "q";
        QTest::newRow("en apostrophe") << "en" << "'" << 1 << 9 << 1 << "'";
        QTest::newRow("en shift") << "en" << "EN" << 3 << 0 << 1 << "SHIFT";
        QTest::newRow("en symbols key") << "en" << "sm" << 3 << 1 << 1 << "123";
        QTest::newRow("en space bar") << "en" << " " << 3 << 2 << 6 << "";
        QTest::newRow("EN quote") << "EN" << "\"" << 1 << 9 << 1 << "\"";
        // In the EN layout the shift key's id is en, the layout it leads back to, while its
        // caption stays SHIFT.
        QTest::newRow("EN back to lower") << "EN" << "en" << 3 << 0 << 1 << "SHIFT";
        QTest::newRow("EN exclamation") << "EN" << "!" << 2 << 9 << 1 << "!";
        QTest::newRow("sm after tab gap") << "sm" << "SM" << 3 << 1 << 1 << "abc";
        QTest::newRow("sm space bar") << "sm" << " " << 3 << 2 << 6 << "";
        // QPushButton reads a single & as a mnemonic marker, so the caption doubles it to show the
        // character.
        QTest::newRow("sm ampersand shown") << "sm" << "&" << 1 << 6 << 1 << "&&";
        QTest::newRow("sm last") << "sm" << "}" << 2 << 9 << 1 << "}";
        QTest::newRow("keypad 1") << "num" << "1" << 0 << 0 << 1 << "1";
        QTest::newRow("keypad 6") << "num" << "6" << 1 << 2 << 1 << "6";
        QTest::newRow("keypad 7") << "num" << "7" << 2 << 0 << 1 << "7";
        QTest::newRow("keypad 0") << "num" << "0" << 3 << 1 << 1 << "0";
    }
    void layoutGeometry()
    {
        QFETCH(QString, layout);
        QFETCH(QString, id);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(int, span);
        QFETCH(QString, caption);
        VirtualInput vi(VirtualInput::Keyboard);
        vi.buildLayout(layout);
        QPushButton* key = vi.key(id);
        QVERIFY(key);
        int r, c, rs, cs;
        grid(vi)->getItemPosition(grid(vi)->indexOf(key), &r, &c, &rs, &cs);
        QCOMPARE(QList<int>({r, c, cs}), QList<int>({row, column, span}));
        QCOMPARE(key->text(), caption);
        // Every key in every row checked carries the butWide class property.
        QCOMPARE(key->property("cls").toString(), QString("butWide"));
    }

    void keyCountsAndEmptyGap()
    {
        VirtualInput vi(VirtualInput::Keyboard);
        QCOMPARE(grid(vi)->count(), 33);  // 3 x 10 characters, two layout keys, the space bar
        vi.buildLayout("sm");
        // sm has one layout key instead of two, so 30 characters, the abc key and the space bar
        // make 32.
        QCOMPARE(grid(vi)->count(), 32);
        QVERIFY(!grid(vi)->itemAtPosition(3, 0));  // the tab leaves the first column empty
        VirtualInput pad(VirtualInput::Keypad);
        // The keypad holds only the ten digits: 1 to 9 in three rows, and 0 in the middle of row
        // 3.
        QCOMPARE(grid(pad)->count(), 10);
    }

    void layoutKeySwitchesLayout()
    {
        VirtualInput vi(VirtualInput::Keyboard);
        QTest::mouseClick(vi.key("sm"), Qt::LeftButton);
        // QTRY polls the event loop, so a layout rebuild that finishes after the click returns
        // still passes.
        QTRY_COMPARE(vi.currentLayout(), QString("sm"));
        QVERIFY(vi.key("@"));
        QTest::mouseClick(vi.key("SM"), Qt::LeftButton);  // any other code is the lower-case layout
        QTRY_VERIFY(vi.key("q"));
        QVERIFY(!vi.key("@"));
    }

    void typingInsertsAtCursorAndDeletes()
    {
        VirtualInput vi(VirtualInput::Keyboard);
        vi.setText("ac");
        vi.findChild<QLineEdit*>("lineEdit")->setCursorPosition(1);
        QTest::mouseClick(vi.key("b"), Qt::LeftButton);
        // The key inserts at the cursor, not at the end; delClick then removes the character
        // before the advanced cursor, which is the b.
        QCOMPARE(vi.text(), QString("abc"));
        vi.delClick();
        QCOMPARE(vi.text(), QString("ac"));
    }

    void maxLength()
    {
        VirtualInput vi(VirtualInput::Keyboard);
        vi.setMaxLength(8);
        for (int i = 0; i < 9; ++i)
            QTest::mouseClick(vi.key("x"), Qt::LeftButton);
        // The ninth press is dropped at the limit, and after one delete only the first y fits.
        QCOMPARE(vi.text(), QString(8, 'x'));
        vi.delClick();
        QTest::mouseClick(vi.key("y"), Qt::LeftButton);
        QTest::mouseClick(vi.key("y"), Qt::LeftButton);
        QCOMPARE(vi.text(), QString("xxxxxxxy"));
    }

    void getTextAnswersAndCancel()
    {
        Prompter::queueAnswer(QString("Cappella"));
        // A queued answer skips the dialog but is still cut to the max length: with 4, Cappella
        // becomes Capp.
        QCOMPARE(VirtualInput::getText(nullptr, "Name", "New name:", "", 4), QString("Capp"));
        whenShown([](VirtualInput* vi) {
            QCOMPARE(vi->text(), QString("old"));
            QVERIFY(!vi->isMasked());
            // The cursor starts after the initial text, so s is appended to it.
            press(vi, "s");
            vi->findChild<QPushButton*>("okButton")->click();
        });
        QCOMPARE(VirtualInput::getText(nullptr, "Name", "New name:", "old"), QString("olds"));
        whenShown([](VirtualInput* vi) { vi->findChild<QPushButton*>("closeButton")->click(); });
        // Close returns a null QString, which is distinct from an accepted empty entry.
        QVERIFY(VirtualInput::getText(nullptr, "Name", "New name:", "old").isNull());
    }

    // The password keypad masks what is typed and still returns the digits.
    void getPasswordIsMasked()
    {
        whenShown([](VirtualInput* vi) {
            auto* edit = vi->findChild<QLineEdit*>("lineEdit");
            QCOMPARE(edit->text(), QString());
            press(vi, "4");
            press(vi, "0");
            QCOMPARE(edit->echoMode(), QLineEdit::Password);
            QVERIFY(!edit->displayText().contains('4'));
            // Reveal shows the plain digits in the edit without changing what is returned.
            vi->findChild<QPushButton*>("revealButton")->click();
            QCOMPARE(edit->displayText(), QString("40"));
            vi->findChild<QPushButton*>("okButton")->click();
        });
        QCOMPARE(VirtualInput::getPassword(nullptr, "Password", "Installer password:"), QString("40"));
    }

    void getNumberQueued_data()
    {
        QTest::addColumn<QVariantList>("answers");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("alerts");
        // The range is 1 to 16 with 9 as the default. Each rejected answer (0, the non-numeric x1,
        // or 17) raises an out-of-range alert and the next queued answer is tried, while a null
        // QVariant cancels and yields 9.
        QTest::newRow("in range") << QVariantList{16} << 16 << 0;
        QTest::newRow("low bound") << QVariantList{1} << 1 << 0;
        QTest::newRow("zero then valid") << QVariantList{0, 5} << 5 << 1;
        QTest::newRow("not a number, too big, then valid") << QVariantList{"x1", 17, 2} << 2 << 2;
        QTest::newRow("cancel") << QVariantList{QVariant()} << 9 << 0;
    }
    void getNumberQueued()
    {
        QFETCH(QVariantList, answers);
        QFETCH(int, result);
        QFETCH(int, alerts);
        for (const QVariant& a : answers)
            Prompter::queueAnswer(a);
        QCOMPARE(VirtualInput::getNumber(nullptr, "Count", "Presets:", 9, 1, 16), result);
        int shown = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* alert = qobject_cast<AlertDialog*>(w)) {
                // Alerts are counted among all top-level widgets, which is why cleanup must delete
                // them between rows.
                QVERIFY(alert->text().contains("Value is out of range."));
                ++shown;
            }
        QCOMPARE(shown, alerts);
    }

    // On the real keypad a rejected entry keeps the keypad open, with the alert over it.
    void getNumberKeepsKeypadOpen()
    {
        QPointer<AlertDialog> alert;
        whenShown([&alert](VirtualInput* vi) {
            press(vi, "0");
            vi->findChild<QPushButton*>("okButton")->click();
            // The nested zero-delay timer lets the rejection and its alert happen before these
            // checks; the rejected 0 has been cleared from the entry.
            QTimer::singleShot(0, [vi, &alert] {
                QVERIFY(vi->isVisible());
                alert = vi->findChild<AlertDialog*>();
                QVERIFY(alert);
                QCOMPARE(vi->text(), QString());
                press(vi, "1");
                press(vi, "6");
                vi->findChild<QPushButton*>("okButton")->click();
            });
        });
        QCOMPARE(VirtualInput::getNumber(nullptr, "Count", "Presets:", 9, 1, 16), 16);
        QVERIFY(!alert);  // it belonged to the keypad, which is gone
        whenShown([](VirtualInput* vi) { vi->findChild<QPushButton*>("closeButton")->click(); });
        // Closing the keypad returns the default, 9.
        QCOMPARE(VirtualInput::getNumber(nullptr, "Count", "Presets:", 9, 1, 16), 9);
    }
};

QTEST_MAIN(TestVirtualInput)
#include "tst_virtualinput.moc"
