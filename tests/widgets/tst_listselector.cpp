// The list chooser: list clean-up, plain choice, new name, delete and rename modes.
#include "panel/prompter.h"
#include "widgets/listselector.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <QtTest>

class TstListSelector : public QObject {
    Q_OBJECT
private slots:
    void init() { Prompter::clear(); }
    void formAndCleanList();
    void touchItem_data();
    void touchItem();
    void cancelledRenameStaysOpen();
    void newName();
    void emptyAndEscapeReturnNothing();
    void selectRunsModally();
};

// The helpers find children by object name, so these names must match the names the dialog gives
// its widgets.
static QListWidget* list(QWidget& s) { return s.findChild<QListWidget*>("optionsList"); }
static QPushButton* button(QWidget& s, const char* name) { return s.findChild<QPushButton*>(name); }

// Collects the item texts in display order, so sorting and merging can be checked as one whole
// list.
static QStringList shown(ListSelector& s)
{
    QStringList names;
    for (int i = 0; i < list(s)->count(); ++i)
        names << list(s)->item(i)->text();
    return names;
}

static void touch(ListSelector& s, const QString& name)
{
    // Selecting the first exact, case-sensitive match stands for a touch; the tests expect the
    // dialog to act on the selection change alone, with no click or accept.
    list(s)->findItems(name, Qt::MatchExactly).first()->setSelected(true);
}

void TstListSelector::formAndCleanList()
{
    ListSelector s;
    // These are the form's default texts and flags; both mode buttons must be checkable to act as
    // toggles.
    QCOMPARE(s.windowTitle(), QString("Dialog"));
    QCOMPARE(s.findChild<QLabel*>("titleLabel")->text(), QString("TextLabel"));
    QCOMPARE(button(s, "emptyButton")->text(), QString("Empty - Esc"));
    QVERIFY(button(s, "deleteButton")->isCheckable());
    QVERIFY(button(s, "renameButton")->isCheckable());
    // Empty names are dropped and duplicates merged before sorting, so {"b", "", "a", "b"} shows
    // as {"a", "b"}.
    s.setNames({"b", "", "a", "b"});
    QCOMPARE(shown(s), (QStringList{"a", "b"}));
    ListSelector t;
    // Names that differ only in case are both kept, and capitals sort first because 'A' (65) comes
    // before 'a' (97).
    t.setNames({"beta", "Beta", "alpha", "", "Alpha", "beta"});
    QCOMPARE(shown(t), (QStringList{"Alpha", "Beta", "alpha", "beta"}));  // case-sensitive order
}

// mode: "" plain, "del", "ren" (the rename prompt answers "Rock"); pointers: both given or none.
void TstListSelector::touchItem_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("pointers");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("oldName");
    // action is the int written through the first target and oldName the string written through
    // the second; -7 and "untouched" mean nothing was written. Delete writes 2, and rename writes
    // 1 plus the old name.
    QTest::newRow("plain choice") << "" << true << "Jazz" << -7 << "untouched";
    QTest::newRow("delete") << "del" << true << "Jazz" << 2 << "untouched";
    QTest::newRow("rename") << "ren" << true << "Rock" << 1 << "Jazz";
    // Without targets, delete and rename modes act as a plain choice, and the queued "Rock" answer
    // is not used.
    QTest::newRow("delete without pointers chooses") << "del" << false << "Jazz" << -7 << "untouched";
    QTest::newRow("rename without pointers chooses") << "ren" << false << "Jazz" << -7 << "untouched";
}

void TstListSelector::touchItem()
{
    QFETCH(QString, mode);
    QFETCH(bool, pointers);
    QFETCH(QString, result);
    QFETCH(int, action);
    QFETCH(QString, oldName);
    // These sentinel values are never written by the dialog, so comparing against them shows that
    // the targets were left alone.
    int act = -7;
    QString old = "untouched";
    ListSelector s;
    s.setNames({"Pop", "Jazz"});
    if (pointers)
        s.setTargets(&act, &old);
    if (mode == "del") {
        // The two mode buttons exclude each other: checking one unchecks the other, in either
        // order.
        button(s, "renameButton")->click();
        button(s, "deleteButton")->click();  // switches rename off
        QVERIFY(!button(s, "renameButton")->isChecked());
    } else if (mode == "ren") {
        button(s, "deleteButton")->click();
        button(s, "renameButton")->click();
        QVERIFY(!button(s, "deleteButton")->isChecked());
        // The answer is queued before the touch because the rename prompt is asked during the
        // selection change.
        Prompter::queueAnswer(QString("Rock"));
    }
    touch(s, "Jazz");
    QCOMPARE(s.resultText(), result);
    QCOMPARE(s.result(), int(QDialog::Accepted));
    QCOMPARE(act, action);
    QCOMPARE(old, oldName);
    // The prompt text names the item that was touched.
    if (mode == "ren" && pointers)
        QCOMPARE(Prompter::asked(), QStringList{"Rename Jazz to:"});
}

void TstListSelector::cancelledRenameStaysOpen()
{
    int act = -7;
    QString old = "untouched";
    ListSelector s;
    s.setNames({"Pop", "Jazz"});
    s.setTargets(&act, &old);
    s.show();
    button(s, "renameButton")->click();
    // A null QVariant stands for a cancelled prompt; the dialog must then stay open, with the
    // targets and resultText unchanged.
    Prompter::queueAnswer(QVariant());  // cancelled
    touch(s, "Jazz");
    QVERIFY(s.isVisible());
    QCOMPARE(act, -7);
    QCOMPARE(old, QString("untouched"));
    QVERIFY(s.resultText().isEmpty());
    Prompter::queueAnswer(QString("Blues"));  // the same item can be touched again
    touch(s, "Jazz");
    QCOMPARE(s.resultText(), QString("Blues"));
    QCOMPARE(act, 1);
}

void TstListSelector::newName()
{
    int act = -7;
    ListSelector s;
    // Only the action target is given; a new name leaves it at -7, so adding counts as neither
    // delete nor rename.
    s.setTargets(&act, nullptr);
    s.show();
    // An empty answer keeps the dialog open, and the next click asks the same question again.
    Prompter::queueAnswer(QString());  // empty answer: still open
    button(s, "newButton")->click();
    QVERIFY(s.isVisible());
    Prompter::queueAnswer(QString("Latin"));
    button(s, "newButton")->click();
    QVERIFY(!s.isVisible());
    QCOMPARE(s.resultText(), QString("Latin"));
    QCOMPARE(act, -7);
    QCOMPARE(Prompter::asked(), (QStringList{"Add new name:", "Add new name:"}));
}

void TstListSelector::emptyAndEscapeReturnNothing()
{
    ListSelector s;
    s.setNames({"Pop"});
    s.show();
    // Emptying closes the dialog as accepted with an empty result, even while delete mode is on,
    // and switches that mode off.
    button(s, "deleteButton")->click();
    button(s, "emptyButton")->click();
    QVERIFY(!s.isVisible());
    QCOMPARE(s.result(), int(QDialog::Accepted));
    QVERIFY(s.resultText().isEmpty());
    QVERIFY(!button(s, "deleteButton")->isChecked());

    ListSelector t;
    t.show();
    t.setResult(QDialog::Accepted);  // Rejected is also the value before any answer
    QTest::keyClick(&t, Qt::Key_Escape);
    QVERIFY(!t.isVisible());
    QCOMPARE(t.result(), int(QDialog::Rejected));
    QVERIFY(t.resultText().isEmpty());
}

void TstListSelector::selectRunsModally()
{
    int act = 0;
    QString old;
    // select runs its own modal loop and does not return until it closes, so the checks run from a
    // zero-delay timer that fires inside that loop, where activeModalWidget finds the dialog.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<ListSelector*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLabel*>("titleLabel")->text(), QString("Groups"));
        button(*dialog, "deleteButton")->click();
        // After cleaning, the list is {"x", "y", "z"}, so item 1 is "y"; touching it in delete
        // mode returns "y" and writes 2.
        list(*dialog)->item(1)->setSelected(true);
    });
    QCOMPARE(ListSelector::select(nullptr, "Groups", {"x", "z", "", "y"}, &act, &old), QString("y"));
    QCOMPARE(act, 2);
}

QTEST_MAIN(TstListSelector)
#include "tst_listselector.moc"
