// The song player, library management, touch player and recorder against the simulated
// mixer: what the screens send, what they show, and what the machine then holds.
#include "mediafixture.h"

#include "dsp/dspfilter.h"
#include "dsp/dsplevel.h"
#include "link/cmdcodes.h"
#include "link/mediarecords.h"
#include "media/playerdialog.h"
#include "media/playertouchdialog.h"
#include "media/recorddialog.h"
#include "panel/alertdialog.h"
#include "panel/prompter.h"
#include "panel/waitdialog.h"
#include "widgets/doubleslider.h"
#include "widgets/listselector.h"
#include "widgets/statusbutton.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QtTest>
#include <functional>

namespace {
// Looks up a descendant widget of type T by object name; `findChild` searches recursively by
// default. When nothing matches, it logs the missing name and returns null, so a later null
// dereference can be traced to that name.
template <class T = QWidget>
T* child(QWidget* parent, const char* name)
{
    T* w = parent->findChild<T*>(QLatin1String(name));
    if (!w)
        qWarning("no %s", name);
    return w;
}

// Collects the item texts in row order. Rows hidden by a filter are included, because visibility
// is never checked.
QStringList texts(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Notices shown by a screen (plain texts).
QStringList notices(QWidget* screen)
{
    // Gathers the text of every AlertDialog child that still exists, shown or not. Notices from
    // earlier steps of the same screen stay in the result, which is why several tests check
    // `contains` rather than equality.
    QStringList out;
    for (AlertDialog* a : screen->findChildren<AlertDialog*>()) {
        QString t = a->text();
        // The notice text is wrapped in center tags for display; stripping them lets tests compare
        // against plain strings.
        t.remove(QStringLiteral("<center>")).remove(QStringLiteral("</center>"));
        out << t;
    }
    return out;
}

// Runs fn on the modal dialog of type T as soon as one shows (the caller then opens it).
template <class T>
void whenModal(std::function<void(T*)> fn)
{
    // The timer lives on the heap and is started before the caller opens the dialog. The caller
    // then sits in the dialog's modal event loop, and only that loop can deliver the timeouts.
    // Polling every 20 ms with a limit of 250 tries gives up after roughly five seconds.
    auto* poll = new QTimer;
    poll->setInterval(20);
    // A lambda that is not marked mutable cannot change its by-value captures. Sharing the counter
    // through a pointer lets each timeout increment the same count.
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, fn, tries] {
        // The `qobject_cast` on the active modal widget makes only a dialog of type T trigger
        // `fn`. Other modal windows that open first are polled past.
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // The timer stops before `fn` runs because `fn` usually waits with `qWaitFor`. That
            // wait processes events, and a still-running timer would call `fn` a second time on
            // the same dialog.
            poll->stop();
            poll->deleteLater();
            fn(dialog);
        } else if (++*tries > 250) {
            poll->stop();
            poll->deleteLater();
            qWarning("no modal dialog");
        }
    });
    poll->start();
}

// Returns the sorted object names of buttons that are not explicitly hidden. `isHidden` is used
// rather than `isVisible`, so the result does not depend on whether the page itself is on screen.
// The sorting lets expectations be compared regardless of widget creation order.
QStringList shownButtons(QWidget* page)
{
    QStringList out;
    for (QPushButton* b : page->findChildren<QPushButton*>()) {
        if (!b->isHidden())
            out << b->objectName();
    }
    out.sort();
    return out;
}
}  // namespace

// Each test starts its own simulated machine in `init` and tears it down in `cleanup`. The player
// is held through a QPointer: when a test or the dialog itself deletes it, the pointer becomes
// null and the later delete in `cleanup` does nothing.
class TstMedia : public QObject {
    Q_OBJECT

    std::unique_ptr<MediaFixture> m;
    QPointer<PlayerDialog> player;

    // `reset` constructs the new fixture, then destroys any previous one, and only then starts the
    // machine. A test that calls this again, such as the recorder input test, therefore replaces
    // the machine that `init` started with the requested model.
    bool startMachine(const QString& model = QStringLiteral("compact-d"), const QStringList& args = {})
    {
        m.reset(new MediaFixture);
        return m->start(model, args);
    }
    // The player, opened and filled.
    PlayerDialog* openPlayer()
    {
        // Opening the player triggers its requests to the machine. The wait ends once both the
        // group and the song lists report complete, within `qWaitFor`'s default timeout. If they
        // never complete, only a warning is logged, and the test fails later on its own
        // comparisons.
        player = new PlayerDialog;
        player->show();
        const bool filled = QTest::qWaitFor([this] { return player->songsComplete() && player->groupsComplete(); });
        if (!filled)
            qWarning("the player did not fill its lists");
        return player;
    }
    // These helpers look the widget up by name on every call, so they keep working after the
    // player rebuilds its lists.
    QListWidget* list(const char* name) { return child<QListWidget>(player, name); }
    QPushButton* button(const char* name) { return child<QPushButton>(player, name); }
    QString status() { return child<QLabel>(player, "statusLabel")->text(); }
    // Chooses a group as a touch does and waits for its songs.
    void chooseGroup(const QString& name)
    {
        // Sets the row and then calls the selection slot directly, as a touch on the list would.
        // It waits until the player reports that group as current and the song list holds as many
        // rows as the machine lists. A failed QVERIFY here returns only from this helper, not from
        // the calling test.
        QListWidget* groups = list("groupsList");
        const auto found = groups->findItems(name, Qt::MatchExactly);
        QVERIFY2(!found.isEmpty(), qPrintable(name));
        const int row = groups->row(found.first());
        groups->setCurrentRow(row);
        player->groupSelect();
        QTRY_COMPARE(player->currentGroup(), row);
        QTRY_VERIFY(player->groupsComplete() && player->songsComplete() && list("songsList")->count() == m->songs().size());
    }
    void selectSongs(const QList<int>& rows)
    {
        for (int r : rows)
            list("songsList")->item(r)->setSelected(true);
    }
    // Song names as the list shows them, without period and moment.
    QStringList songNames()
    {
        // Each row reads "name - period - moment - L:x - R:y" with empty parts left out. Taking
        // the text before the first " - " gives the bare name, for example "Largo - Advent -
        // Meditation - L:-4.5 - R:2.0" gives "Largo".
        QStringList out;
        for (const QString& t : texts(list("songsList")))
            out << t.section(QStringLiteral(" - "), 0, 0);
        return out;
    }

private slots:
    void init()
    {
        // The Prompter is cleared before and after every test. Answers queued by one test
        // therefore cannot answer another test's prompts, and `asked()` only holds texts from the
        // current test.
        Prompter::clear();
        QVERIFY(startMachine());
    }
    void cleanup()
    {
        // The player goes first. The other top-level widgets are then captured in QPointers before
        // any deletion. Deleting one dialog may destroy another one parented to it; that entry
        // then reads null, `qobject_cast` yields null, and it is skipped.
        delete player.data();
        QList<QPointer<QWidget>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            windows << w;
        for (const QPointer<QWidget>& w : windows) {
            if (qobject_cast<QDialog*>(w.data()))
                delete w.data();
        }
        // The fixture is released only after the dialogs are gone, so no dialog outlives the
        // machine it talks to.
        m.reset();
        Prompter::clear();
    }

    void startupRequestsAndLists()
    {
        openPlayer();
        // Each of these startup requests must be sent exactly once when the player opens.
        for (int code : {293, 294, 300, 307, 309, 13})
            QVERIFY2(m->asked(code) == 1, qPrintable(QString::number(code)));
        // Internal memory holds 12 songs and there are 5 groups. The counts show that code 301 is
        // asked once per song and code 308 once per group.
        QCOMPARE(m->asked(301), 12);
        QCOMPARE(m->asked(308), 5);
        // The folder groups' names are the panel's own words, ordinary groups lose ".vgrp".
        QCOMPARE(texts(list("groupsList")), (QStringList{"Internal memory", "Recordings", "Sunday", "Wedding", "USB"}));
        QCOMPARE(list("groupsList")->currentRow(), 0);
        // The user role marks the kind of group: "$$$DIR" for a folder group, "$$$DEV" for the
        // stick, and nothing for an ordinary group such as Sunday.
        QCOMPARE(list("groupsList")->item(0)->data(Qt::UserRole).toString(), QString("$$$DIR"));
        QCOMPARE(list("groupsList")->item(2)->data(Qt::UserRole), QVariant());
        QCOMPARE(list("groupsList")->item(4)->data(Qt::UserRole).toString(), QString("$$$DEV"));
        QCOMPARE(songNames(), m->songs());
        QCOMPARE(list("songsList")->item(1)->text(), QString("Amazing Grace - Ordinary Time - Entrance"));
        // The song row keeps its period in the user role, separate from the displayed text.
        QCOMPARE(list("songsList")->item(1)->data(Qt::UserRole).toString(), QString("Ordinary Time"));
        // A song without a period omits that part. Its volume offsets are appended as L: and R:
        // with one decimal.
        QCOMPARE(list("songsList")->item(10)->text(), QString("Trumpet Voluntary - Entrance - L:-3.0 - R:-3.0"));
        // The numbers column shows 1-based positions: row 11 reads "12". It is kept narrow beside
        // the song list.
        QCOMPARE(list("numsList")->item(11)->text(), QString("12"));
        QCOMPARE(list("numsList")->maximumWidth(), 44);
        QVERIFY(!button("butFind")->isHidden() && !button("butFilter")->isHidden() && button("butFindNext")->isHidden());
        QCOMPARE(player->periods(), (QStringList{"Ordinary Time", "Advent", "Easter", "Christmas"}));
        QCOMPARE(status(), QString("Stopped"));
        QCOMPARE(child<QLabel>(player, "songLabel")->text(), QString("1: Air on the G String"));
        // The free-space text arrives asynchronously, so the test first waits for its prefix and
        // then checks the fixed total size.
        QTRY_VERIFY(child<QLabel>(player, "spaceLabel")->text().startsWith("Int.: "));
        QVERIFY(child<QLabel>(player, "spaceLabel")->text().endsWith("MB / 7450MB"));
    }

    void transportFollowsTheMachineClock()
    {
        openPlayer();
        list("songsList")->setCurrentRow(2);
        player->playlistSelect();
        // The song label is 1-based: selecting row 2 shows "3: Ave Maria", while the machine's
        // player state holds the 0-based index 2.
        QTRY_COMPARE(child<QLabel>(player, "songLabel")->text(), QString("3: Ave Maria"));
        QCOMPARE(m->state("player", "song"), 2);

        player->playerPlay();
        QTRY_VERIFY(status().startsWith("Play 0:0"));
        QVERIFY(button("playButton")->isHidden() && !button("pauseButton")->isHidden());
        // Waiting for "0:01" shows that the status is driven by the machine's running clock, not
        // set once on play.
        QTRY_VERIFY_WITH_TIMEOUT(status().startsWith("Play 0:01"), 3000);
        auto* pos = child<QSlider>(player, "posSlider");
        // The slider works in milliseconds: at least 1000 after one second, and a maximum above
        // 150000 for a song longer than 2:30.
        QVERIFY(pos->value() >= 1000 && pos->maximum() > 150000);

        // Paused, the position stands still while it is moved.
        player->playerPause();
        QTRY_VERIFY(status().startsWith("Paused 0:0"));
        QVERIFY(!button("playButton")->isHidden());
        // Seeking to 62000 ms shows as 1:02. The rewind that follows lands on 1:00 and two
        // fast-forwards on 1:04, so each step is two seconds.
        player->playerSeek(62000);
        QTRY_VERIFY(status().startsWith("Paused 1:02 / "));
        QCOMPARE(pos->value(), 62000);
        player->playerRew();
        QTRY_VERIFY(status().startsWith("Paused 1:00 / "));
        player->playerFfw();
        player->playerFfw();
        QTRY_VERIFY(status().startsWith("Paused 1:04 / "));

        // Next moves from row 2 to row 3 ("4: Canon in D") and keeps the list's current row in
        // step. Two Prevs from there land on row 1 ("2: Amazing Grace").
        player->playerNext();
        QTRY_COMPARE(child<QLabel>(player, "songLabel")->text(), QString("4: Canon in D"));
        QCOMPARE(list("songsList")->currentRow(), 3);
        player->playerPrev();
        player->playerPrev();
        QTRY_COMPARE(child<QLabel>(player, "songLabel")->text(), QString("2: Amazing Grace"));

        // Stopping a playing song lights the stop button until the machine reports it.
        player->playerPlay();
        QTRY_VERIFY(status().startsWith("Play"));
        auto* stop = child<StatusButton>(player, "stopButton");
        // The spy is attached before the stop, so it records every `playbackChanged` emission made
        // while stopping. The test requires the last one to carry true.
        QSignalSpy lit(player.data(), &PlayerDialog::playbackChanged);
        player->playerStop();
        // The stop button lights at once on the click, before any reply, and goes dark only when
        // the machine reports the stopped state.
        QVERIFY(stop->isOn());
        QTRY_COMPARE(status(), QString("Stopped"));
        QVERIFY(!stop->isOn());
        QCOMPARE(lit.last().first().toBool(), true);

        // A song the machine cannot read.
        QCOMPARE(m->ctl("break-song 0"), QString("ok"));
        list("songsList")->setCurrentRow(0);
        player->playlistSelect();
        player->playerPlay();
        QTRY_COMPARE(status(), QString("Song Error"));
    }

    void fadeAndMedia()
    {
        openPlayer();
        auto* fade = child<QComboBox>(player, "fadeBox");
        // The fade box offers six entries. The test checks only that entries 2 and 5 reach the
        // machine as fade values 4 and 1.
        QCOMPARE(fade->count(), 6);
        player->fadeSelect(2);
        QTRY_COMPARE(m->state("player", "fade"), 4);
        // A fading stop keeps playing for the fade's seconds.
        player->fadeSelect(5);
        QTRY_COMPARE(m->state("player", "fade"), 1);
        player->playerPlay();
        QTRY_VERIFY(status().startsWith("Play"));
        player->playerStop();
        // With a fade active, the stop is not immediate: after 400 ms the status still shows Play,
        // and it reaches Stopped within three seconds.
        QTest::qWait(400);
        QVERIFY(status().startsWith("Play"));
        QTRY_COMPARE_WITH_TIMEOUT(status(), QString("Stopped"), 3000);

        // Without the stick the status says so, whatever the state, and the slider stays.
        auto* pos = child<QSlider>(player, "posSlider");
        // The slider's range is recorded so the test can show that a missing stick does not reset
        // it.
        const int range = pos->maximum();
        m->ctl("usb remove");
        QTRY_COMPARE(status(), QString("USB non present"));
        QVERIFY(!player->mediaPresent());
        QCOMPARE(pos->maximum(), range);
        // The USB group disappears from the list while the stick is out (5 groups become 4) and
        // returns when it is inserted.
        QTRY_COMPARE(list("groupsList")->count(), 4);
        m->ctl("usb insert");
        QTRY_COMPARE(status(), QString("Stopped"));
        QTRY_COMPARE(list("groupsList")->count(), 5);
    }

    void repeatAndOneTouchModes()
    {
        openPlayer();
        auto* repeat = button("repeatButton");
        auto* repSong = button("repSongButton");
        repeat->setChecked(true);
        // Repeat corresponds to autoplay 1 and song repeat to autoplay 2. The two buttons exclude
        // each other.
        QTRY_COMPARE(m->state("player", "autoplay"), 1);
        const int sent = m->asked(297);
        repSong->setChecked(true);  // the other repeat goes off; one request
        QVERIFY(!repeat->isChecked());
        QTRY_COMPARE(m->state("player", "autoplay"), 2);
        // Switching from one repeat to the other costs exactly one 297 request, not one to clear
        // and another to set.
        QCOMPARE(m->asked(297), sent + 1);

        // One touch: mode 6 with song repeat while the touch player runs, 2 after it.
        int during = -1;
        bool stopLit = false, stopOffAfter = false;
        // The handler must be armed before `playerOneTouch`, which blocks in the touch dialog's
        // modal loop. The results are stored in locals and checked after that call returns,
        // because a QVERIFY inside the lambda only leaves the lambda.
        whenModal<PlayerTouchDialog>([&](PlayerTouchDialog* touch) {
            QVERIFY(QTest::qWaitFor([&] { return m->state("player", "autoplay") == 6; }));
            during = m->state("player", "autoplay");
            QVERIFY(player->isHidden());
            QVERIFY(!child<QPushButton>(touch, "repeatButton")->isVisible());
            QVERIFY(child<QPushButton>(touch, "repSongButton")->isChecked());
            // The big buttons drive the player's own.
            child<QPushButton>(touch, "playButton")->click();
            QVERIFY(QTest::qWaitFor([&] { return m->state("player", "state") == 3; }));
            auto* stop = child<StatusButton>(touch, "stopButton");
            QVERIFY(QTest::qWaitFor([&] { return !stop->isHidden(); }));
            stop->click();
            // Sampled straight after the click, this captures the lit state before the machine
            // reports the stop.
            stopLit = stop->isOn();
            QVERIFY(QTest::qWaitFor([&] { return m->state("player", "state") == 0; }));
            // After the machine reaches state 0, the touch stop button must both go dark and hide.
            stopOffAfter = QTest::qWaitFor([&] { return !stop->isOn() && stop->isHidden(); });
            touch->accept();
        });
        player->playerOneTouch();
        // With song repeat on, autoplay is 6 while the touch player runs and returns to 2 once it
        // closes. The player dialog is hidden during that time and shown again afterwards.
        QCOMPARE(during, 6);
        QVERIFY(stopLit);
        QVERIFY(stopOffAfter);
        QTRY_COMPARE(m->state("player", "autoplay"), 2);
        QVERIFY(repSong->isChecked() && !repeat->isChecked());
        QTRY_VERIFY(player->isVisible());

        // Without song repeat: 4 during, 0 after, both repeats off.
        repSong->setChecked(false);
        repeat->setChecked(true);
        QTRY_COMPARE(m->state("player", "autoplay"), 1);
        whenModal<PlayerTouchDialog>([&](PlayerTouchDialog* touch) {
            QVERIFY(QTest::qWaitFor([&] { return m->state("player", "autoplay") == 4; }));
            touch->accept();
        });
        player->playerOneTouch();
        QTRY_COMPARE(m->state("player", "autoplay"), 0);
        QVERIFY(!repeat->isChecked() && !repSong->isChecked());
    }

    void groupOperations_data()
    {
        // Each row gives the player slot to invoke by name, the answers queued for its prompts in
        // order, and the notice expected afterwards (empty for none). It also gives the last
        // critical message expected (empty when none is checked) and the resulting group list. A
        // null answer stands for a cancelled prompt.
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QVariantList>("answers");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("critical");
        QTest::addColumn<QStringList>("groups");
        const QStringList start{"Internal memory", "Recordings", "Sunday", "Wedding", "USB"};
        QTest::newRow("new") << "newGroupClick" << QVariantList{"Week"} << "Group Week created." << ""
                             << QStringList{"Internal memory", "Recordings", "Sunday", "Wedding", "Week", "USB"};
        // "sunday" differs from the existing Sunday only in case, and the creation is refused.
        QTest::newRow("new duplicate") << "newGroupClick" << QVariantList{"sunday", QMessageBox::Ok} << ""
                                       << "Failed to create sunday group." << start;
        QTest::newRow("new cancelled") << "newGroupClick" << QVariantList{QVariant()} << "" << "" << start;
        QTest::newRow("rename") << "renGroupClick" << QVariantList{"Feast"} << "Group renamed to Feast." << ""
                                << QStringList{"Internal memory", "Recordings", "Feast", "Wedding", "USB"};
        // An empty new name is expected to produce no notice, no request and no change.
        QTest::newRow("rename to empty") << "renGroupClick" << QVariantList{""} << "" << "" << start;
        QTest::newRow("rename to existing") << "renGroupClick" << QVariantList{"Wedding", QMessageBox::Ok} << ""
                                            << "Failed to rename." << start;
        QTest::newRow("delete") << "delGroupClick" << QVariantList{QMessageBox::Yes} << "Group deleted." << ""
                                << QStringList{"Internal memory", "Recordings", "Wedding", "USB"};
        QTest::newRow("delete, no") << "delGroupClick" << QVariantList{QMessageBox::No} << "" << "" << start;
    }

    void groupOperations()
    {
        // Every row acts on Sunday, selected before the manage page opens, so rename and delete
        // target that group.
        QFETCH(QString, slot);
        QFETCH(QVariantList, answers);
        QFETCH(QString, notice);
        QFETCH(QString, critical);
        QFETCH(QStringList, groups);
        openPlayer();
        chooseGroup("Sunday");
        player->manageClick();
        // The request count taken here lets the test show that a cancelled or empty answer sends
        // nothing at all.
        const int before = m->requests.size();
        for (const QVariant& a : answers)
            Prompter::queueAnswer(a);
        // `invokeMethod` finds the slot by name through the meta-object, so each name in the data
        // must be a slot of the player.
        QVERIFY(QMetaObject::invokeMethod(player, slot.toLatin1().constData()));
        // Every queued answer must have been consumed. A leftover answer would mean the slot asked
        // fewer questions than the row expects.
        QVERIFY(!Prompter::hasQueuedAnswers());
        if (!critical.isEmpty())
            QCOMPARE(Prompter::asked().last(), critical);
        if (notice.isEmpty()) {
            QCOMPARE(notices(player), QStringList());
        } else {
            QCOMPARE(notices(player), QStringList{notice});
            // A successful operation shows its notice and returns from the manage page to the
            // player page.
            QCOMPARE(child<QStackedWidget>(player, "stackedWidget")->currentWidget()->objectName(), QString("playerPage"));
        }
        if (answers.first().isNull() || answers.first() == QVariant(""))
            QCOMPARE(m->requests.size(), before);  // nothing was sent
        QTRY_COMPARE(texts(list("groupsList")), groups);
    }

    void addSongsToAGroup()
    {
        openPlayer();
        player->manageClick();
        QVERIFY(!button("addSongButton")->isHidden());
        player->addSongClick();
        QCOMPARE(child<QLabel>(player, "wizardLabel")->text(), QString("Select songs to be added"));
        // Next stays disabled until songs are selected. Calling the wizard slot directly anyway
        // yields the "No songs selected." notice.
        QVERIFY(!button("wizardNextButton")->isEnabled());
        player->wizardClick();
        QCOMPARE(notices(player), QStringList{"No songs selected."});
        // Air on the G String, Amazing Grace, Ave Maria, Hallelujah, Largo: two are in Sunday.
        selectSongs({0, 1, 2, 4, 6});
        QVERIFY(button("wizardNextButton")->isEnabled());
        player->wizardClick();
        QCOMPARE(player->mode(), int(PlayerDialog::AddChooseGroup));
        QVERIFY(list("groupsList")->isEnabled());
        // The current group as destination sends nothing.
        const int before = m->asked(316);
        // Row 0 is the group the songs were chosen from (Internal memory). It is refused with a
        // notice and no 316 request.
        list("groupsList")->setCurrentRow(0);
        player->wizardClick();
        QVERIFY(notices(player).contains("Invalid destination group."));
        QCOMPARE(m->asked(316), before);
        list("groupsList")->setCurrentRow(2);
        player->wizardClick();
        QVERIFY(notices(player).contains("3 songs added. 2 duplicates ignored"));
        QCOMPARE(player->mode(), int(PlayerDialog::Normal));
        chooseGroup("Sunday");
        // The three new songs are appended after Sunday's existing five, in the order they were
        // selected.
        QCOMPARE(songNames(), (QStringList{"Amazing Grace", "Canon in D", "Ave Maria", "Panis Angelicus", "Ode to Joy",
                                           "Air on the G String", "Hallelujah", "Largo"}));
    }

    void deleteSongs()
    {
        openPlayer();
        chooseGroup("Wedding");
        player->manageClick();
        player->delSongClick();
        // Wedding holds three songs. Deleting rows 0 and 2 leaves only the middle one, Air on the
        // G String.
        selectSongs({0, 2});
        Prompter::queueAnswer(QMessageBox::No);
        player->wizardClick();
        QCOMPARE(Prompter::asked().last(), QString("Delete 2 songs?"));
        // Answering No keeps the wizard in song-selection mode, so the same selection can be
        // confirmed with the second call.
        QCOMPARE(player->mode(), int(PlayerDialog::DeleteSongs));  // still choosing
        Prompter::queueAnswer(QMessageBox::Yes);
        player->wizardClick();
        QVERIFY(notices(player).contains("Songs deleted."));
        QTRY_COMPARE(songNames(), QStringList{"Air on the G String"});
        // The song files stay: only the group's list changed.
        chooseGroup("Internal memory");
        // Internal memory still lists all 12 songs: deleting from a group removes only entries in
        // that group.
        QCOMPARE(list("songsList")->count(), 12);

        // From the stick nothing is deleted.
        chooseGroup("USB");
        player->manageClick();
        QVERIFY(button("delSongButton")->isHidden());
        // The delete button is hidden for the stick, but the slot is called directly to show the
        // wizard refuses it as an invalid group. The stick keeps its 4 songs.
        player->delSongClick();
        selectSongs({0});
        Prompter::queueAnswer(QMessageBox::Yes);
        player->wizardClick();
        QVERIFY(notices(player).contains("Invalid group."));
        QCOMPARE(m->songs().size(), 4);
    }

    void reorderThenCancelOrSave()
    {
        openPlayer();
        chooseGroup("Sunday");
        const QStringList machine = m->songs();
        player->manageClick();
        QVERIFY(!button("orderSongButton")->isHidden());
        player->orderSongClick();
        QCOMPARE(child<QLabel>(player, "wizardLabel")->text(), QString("Drag and drop songs to reorder"));
        QCOMPARE(list("songsList")->dragDropMode(), QAbstractItemView::InternalMove);
        // A drop moves the first song below the third.
        QVERIFY(list("songsList")->model()->moveRow(QModelIndex(), 0, QModelIndex(), 3));
        QCOMPARE(player->moves(), (QList<int>{3, 0}));
        QVERIFY(button("wizardNextButton")->isEnabled());
        QCOMPARE(songNames().first(), QString("Canon in D"));
        // Cancelled: the machine's order comes back.
        const int asked = m->asked(300);
        player->wizardCancel();
        // Cancelling asks the machine for the song list again (one more 300 request), which
        // restores its order and switches drag and drop off.
        QTRY_COMPARE(m->asked(300), asked + 1);
        QTRY_COMPARE(songNames(), machine);
        QCOMPARE(list("songsList")->dragDropMode(), QAbstractItemView::NoDragDrop);

        // Two drops, as inserted and removed rows, then saved.
        player->orderSongClick();
        // A drop arrives as an inserted row plus a removed row. Inserting at 5 and then removing
        // the original at 4 leaves the order unchanged. Inserting at 0 shifts Ave Maria from row 2
        // to row 3; removing row 3 then leaves it at the top.
        player->orderSongI(QModelIndex(), 5, 5);   // a copy of the last song at the end ...
        player->orderSongR(QModelIndex(), 4, 4);   // ... and the original removed: no change
        player->orderSongI(QModelIndex(), 0, 0);   // the third song to the top
        player->orderSongR(QModelIndex(), 3, 3);
        player->wizardClick();
        QVERIFY(notices(player).contains("Songs reordered."));
        const QStringList expected{"Ave Maria", "Amazing Grace", "Canon in D", "Panis Angelicus", "Ode to Joy"};
        QTRY_COMPARE(m->songs(), expected);
        QTRY_COMPARE(songNames(), expected);

        // A folder keeps its own order.
        chooseGroup("Internal memory");
        player->manageClick();
        // Folder groups cannot be reordered, so the order button is hidden for Internal memory.
        QVERIFY(button("orderSongButton")->isHidden());
    }

    void copyAndTempoJobsShowProgress()
    {
        openPlayer();
        chooseGroup("USB");
        player->manageClick();
        // The copy button's text follows the group: "Import songs" on the stick and "Export songs"
        // on internal memory.
        QCOMPARE(button("usbCopyButton")->text(), QString("Import songs"));
        player->usbCopyClick();
        selectSongs({2});  // Morning Has Broken
        player->wizardClick();
        QVERIFY(player->waitDialog());
        // The wait box exists at once, and its maximum becomes positive once the job reports
        // progress.
        QTRY_VERIFY(player->waitDialog()->maximum() > 0);
        // A second job while one runs is refused, and the running box keeps its progress.
        Prompter::queueAnswer(QMessageBox::Ok);
        // Starting a backup while the copy runs fails with "Failed to start.", answered by the
        // queued Ok. The copy's wait box stays until that job ends.
        player->backupClick();
        QCOMPARE(Prompter::asked().last(), QString("Failed to start."));
        QTRY_VERIFY_WITH_TIMEOUT(!player->waitDialog(), 8000);
        chooseGroup("Internal memory");
        QVERIFY(songNames().contains("Morning Has Broken"));

        // Tempo: the prompt keeps asking until 80..120; 100 changes nothing.
        player->manageClick();
        QCOMPARE(button("usbCopyButton")->text(), QString("Export songs"));
        player->tempoClick();
        list("songsList")->setCurrentRow(songNames().indexOf("Largo"));
        Prompter::queueAnswer(100);
        const int tempo = m->asked(322);
        // A tempo of 100% means no change: no 322 request is sent and no job starts.
        player->wizardClick();
        QCOMPARE(m->asked(322), tempo);
        QVERIFY(!player->waitDialog());
        player->manageClick();
        player->tempoClick();
        list("songsList")->setCurrentRow(songNames().indexOf("Largo"));
        Prompter::queueAnswer(130);
        Prompter::queueAnswer(79);
        Prompter::queueAnswer(120);
        player->wizardClick();
        // The first run asked once (100). The second asked three times: 130 and 79 fall outside
        // 80..120 and are asked again, and 120 is accepted. That makes four prompts in total.
        QCOMPARE(Prompter::asked().count("Select new tempo (80% - 120%):"), 4);
        QVERIFY(player->waitDialog());
        QTRY_VERIFY_WITH_TIMEOUT(!player->waitDialog(), 8000);
        // The tempo job adds a new song named with its percentage, for example "Largo (120%)".
        QTRY_VERIFY(songNames().contains("Largo (120%)"));

        // Not in an ordinary group (the button is not offered there either).
        chooseGroup("Sunday");
        player->manageClick();
        QVERIFY(button("tempoButton")->isHidden());
        // The button is hidden in an ordinary group, and the slot called directly refuses with
        // "Invalid group.".
        player->tempoClick();
        selectSongs({0});
        player->wizardClick();
        QVERIFY(notices(player).contains("Invalid group."));
    }

    void songDataSavedAndReadBack()
    {
        openPlayer();
        const int row = songNames().indexOf("Largo");
        list("songsList")->setCurrentRow(row);
        player->manageClick();
        QVERIFY(!button("songMetaButton")->isHidden());
        // `fixL` is the left fixed-offset volume of player 0 in the fixture's parameter container.
        // The test reads it to see what the player applies. The container check avoids
        // dereferencing a missing one.
        auto* fixL = m->container ? qobject_cast<DspParVolume*>(findParPath(m->container.get(), "In/Player0/VolFix")) : nullptr;
        QVERIFY(fixL);
        player->metaClick();
        QCOMPARE(player->mode(), int(PlayerDialog::EditSongData));
        QCOMPARE(button("metaCat1Button")->text(), QString("(none)"));
        // An existing period is chosen, a new moment typed.
        whenModal<ListSelector>([](ListSelector* s) {
            QCOMPARE(child<QLabel>(s, "titleLabel")->text(), QString("Select period:"));
            child<QListWidget>(s, "optionsList")->findItems("Advent", Qt::MatchExactly).first()->setSelected(true);
        });
        player->metaCat1Click();
        QCOMPARE(button("metaCat1Button")->text(), QString("Advent"));
        Prompter::queueAnswer("Meditation");
        // Clicking New in the moment selector uses the queued answer "Meditation" as the new
        // moment name, which is added to the player's moments.
        whenModal<ListSelector>([](ListSelector* s) { child<QPushButton>(s, "newButton")->click(); });
        player->metaCat2Click();
        QVERIFY(player->moments().contains("Meditation"));
        // Offsets are heard while set.
        child<QDoubleSpinBox>(player, "metaVolSpinL")->setValue(-4.5);
        QCOMPARE(fixL->volume(), -4.5);
        child<DoubleSlider>(player, "metaVolSliderR")->setValue(2.0);
        child<QDoubleSpinBox>(player, "metaVolSpinR")->setValue(2.0);
        player->metaSave();
        QCOMPARE(player->mode(), int(PlayerDialog::Normal));
        // After saving, the row text carries both categories and both offsets, and the player
        // returns to Normal mode.
        QTRY_COMPARE(list("songsList")->item(row)->text(), QString("Largo - Advent - Meditation - L:-4.5 - R:2.0"));

        // Read back by a new player; zero and cancel restore what the player had.
        delete player.data();
        openPlayer();
        QCOMPARE(list("songsList")->item(row)->text(), QString("Largo - Advent - Meditation - L:-4.5 - R:2.0"));
        list("songsList")->setCurrentRow(row);
        player->manageClick();
        // This sets the live volume to -1.0, as the value in effect before editing. Cancel must
        // return to it, not to the saved -4.5.
        fixL->volumeChange(-1.0);  // what the player applies now
        player->metaClick();
        QCOMPARE(child<QDoubleSpinBox>(player, "metaVolSpinL")->value(), -4.5);
        // Zeroing resets the spin box and the live volume together.
        player->metaZeroClick();
        QCOMPARE(child<QDoubleSpinBox>(player, "metaVolSpinL")->value(), 0.0);
        QCOMPARE(fixL->volume(), 0.0);
        player->wizardCancel();
        QCOMPARE(fixL->volume(), -1.0);
    }

    void categoriesRenamedAndDeleted()
    {
        openPlayer();
        list("songsList")->setCurrentRow(songNames().indexOf("Panis Angelicus"));
        player->manageClick();
        player->metaClick();
        // Rename: every song of that period changes on the machine.
        Prompter::queueAnswer("Ordinary");
        whenModal<ListSelector>([](ListSelector* s) {
            child<QPushButton>(s, "renameButton")->setChecked(true);
            child<QListWidget>(s, "optionsList")->findItems("Ordinary Time", Qt::MatchExactly).first()->setSelected(true);
        });
        player->metaCat1Click();
        QCOMPARE(player->mode(), int(PlayerDialog::Normal));
        QTRY_VERIFY(texts(list("songsList")).contains("Amazing Grace - Ordinary - Entrance"));
        QVERIFY(texts(list("songsList")).contains("Panis Angelicus - Ordinary - Communion"));
        QVERIFY(!player->periods().contains("Ordinary Time"));
        // Delete: renamed to nothing.
        list("songsList")->setCurrentRow(0);
        player->manageClick();
        player->metaClick();
        // Deleting a moment renames it to nothing: "Panis Angelicus" loses " - Communion", while
        // songs without categories are unchanged.
        whenModal<ListSelector>([](ListSelector* s) {
            child<QPushButton>(s, "deleteButton")->setChecked(true);
            child<QListWidget>(s, "optionsList")->findItems("Communion", Qt::MatchExactly).first()->setSelected(true);
        });
        player->metaCat2Click();
        QTRY_VERIFY(texts(list("songsList")).contains("Panis Angelicus - Ordinary"));
        QVERIFY(texts(list("songsList")).contains("Air on the G String"));
    }

    void libraryBackupAndRestore()
    {
        openPlayer();
        player->manageClick();
        QVERIFY(!button("usbBackupButton")->isHidden());
        // The restore button only appears once a backup exists on the stick.
        QVERIFY(button("usbRestoreButton")->isHidden());  // no backup on the stick yet
        player->backupClick();
        QVERIFY(player->waitDialog());
        QTRY_VERIFY_WITH_TIMEOUT(!player->waitDialog(), 10000);
        player->manageClick();
        QVERIFY(!button("usbRestoreButton")->isHidden());

        // The library changes, the backup brings it back.
        chooseGroup("Wedding");
        Prompter::queueAnswer(QMessageBox::Yes);
        player->delGroupClick();
        QTRY_COMPARE(list("groupsList")->count(), 4);
        player->manageClick();
        // A second backup asks whether to overwrite the existing one. Answering No starts no job.
        Prompter::queueAnswer(QMessageBox::No);  // overwrite the backup? no
        player->backupClick();
        QVERIFY(!player->waitDialog());
        Prompter::queueAnswer(QMessageBox::Yes);
        player->restoreClick();
        QCOMPARE(Prompter::asked().last(), QString("All existing songs and groups will be overwritten! Continue?"));
        QVERIFY(player->waitDialog());
        QTRY_VERIFY_WITH_TIMEOUT(!player->waitDialog(), 10000);
        // Restoring brings back the deleted Wedding group in its original place.
        QTRY_COMPARE(texts(list("groupsList")), (QStringList{"Internal memory", "Recordings", "Sunday", "Wedding", "USB"}));

        // Without the stick.
        m->ctl("usb remove");
        QTRY_VERIFY(!player->mediaPresent());
        Prompter::queueAnswer(QMessageBox::Ok);
        // Without the stick, backup reports "Usb media removed". Restore, after its confirmation,
        // reports "No backup on usb media".
        player->backupClick();
        QCOMPARE(Prompter::asked().last(), QString("Usb media removed"));
        Prompter::queueAnswer(QMessageBox::Yes);
        Prompter::queueAnswer(QMessageBox::Ok);
        player->restoreClick();
        QCOMPARE(Prompter::asked().last(), QString("No backup on usb media"));
    }

    void manageButtons_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("usb");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QStringList>("shown");
        // Cancel and new group appear on every manage page. `with` appends them and sorts the
        // list, matching the sorted names from `shownButtons`.
        const QStringList always{"manageCancelButton", "newGroupButton"};
        auto with = [&always](QStringList more) {
            more << always;
            more.sort();
            return more;
        };
        QTest::newRow("internal memory, stick, song")
            << "Internal memory" << true << true
            << with({"renSongButton", "usbSaveListButton", "usbBackupButton", "usbCopyButton", "addSongButton",
                     "delSongButton", "tempoButton", "songMetaButton"});
        QTest::newRow("internal memory, no stick")
            << "Internal memory" << false << false
            << with({"renSongButton", "addSongButton", "delSongButton", "tempoButton"});
        // Recordings is empty here, so only the backup button joins the common two.
        QTest::newRow("recordings (empty)") << "Recordings" << true << false << with({"usbBackupButton"});
        QTest::newRow("ordinary group")
            << "Sunday" << true << false
            << with({"renGroupButton", "delGroupButton", "usbSaveListButton", "usbBackupButton", "orderSongButton",
                     "delSongButton"});
        QTest::newRow("usb stick") << "USB" << true << true
                                   << with({"usbSaveListButton", "usbBackupButton", "usbCopyButton", "songMetaButton"});
    }

    void manageButtons()
    {
        QFETCH(QString, group);
        QFETCH(bool, usb);
        QFETCH(bool, selected);
        QFETCH(QStringList, shown);
        openPlayer();
        chooseGroup(group);
        if (!usb) {
            // Removing the stick makes the player reload its lists, so the test waits for
            // completion before selecting.
            m->ctl("usb remove");
            QTRY_VERIFY(!player->mediaPresent());
            QTRY_VERIFY(player->songsComplete());
        }
        if (selected)
            list("songsList")->setCurrentRow(0);
        else
            list("songsList")->clearSelection();
        player->manageClick();
        QCOMPARE(shownButtons(child(player, "managePage")), shown);
        // While the manage page is open, both lists and the manage button are disabled. Cancel
        // re-enables all three.
        QVERIFY(!list("groupsList")->isEnabled() && !list("songsList")->isEnabled() && !button("manageButton")->isEnabled());
        player->manageCancel();
        QVERIFY(list("groupsList")->isEnabled() && list("songsList")->isEnabled() && button("manageButton")->isEnabled());
    }

    void renameSongAndSaveList()
    {
        openPlayer();
        list("songsList")->setCurrentRow(songNames().indexOf("Largo"));
        player->manageClick();
        Prompter::queueAnswer("Largo (Handel)");
        player->renSongClick();
        QCOMPARE(Prompter::asked().last(), QString("Rename song Largo to:"));
        QVERIFY(notices(player).contains("Song renamed to Largo (Handel)."));
        QTRY_VERIFY(songNames().contains("Largo (Handel)"));
        chooseGroup("Sunday");
        player->usbSaveListClick();
        QVERIFY(notices(player).contains("List is saved to USB key."));
        // Saving a list writes the group as an m3u file named after it in the fixture's stick
        // folder.
        QVERIFY(QFile::exists(m->data.filePath("usb/Sunday.m3u")));
    }

    void findAndFilter()
    {
        openPlayer();
        // Names and categories match: Amazing Grace, Ave Maria, Jesu (Man's, Christmas),
        // Silent Night (Christmas), Wedding March.
        Prompter::queueAnswer("ma");
        player->findFirst();
        QCOMPARE(list("songsList")->currentRow(), 1);
        QTRY_COMPARE(m->state("player", "song"), 1);
        QVERIFY(!button("butFindNext")->isHidden());
        QCOMPARE(button("butFind")->text(), QString("End"));
        QList<int> rows;
        for (int i = 0; i < 5; ++i) {
            player->findNext();
            rows << list("songsList")->currentRow();
        }
        // Five Nexts visit the four remaining matches and then wrap back to row 1.
        QCOMPARE(rows, (QList<int>{2, 5, 9, 11, 1}));  // wrapping once at the end
        // While a search is active the Find button reads "End", and pressing it ends the search.
        player->findFirst();  // "End"
        QVERIFY(button("butFindNext")->isHidden());
        QCOMPARE(button("butFind")->text(), QString("Find"));
        // A number is taken as a 1-based position: "12" selects row 11.
        Prompter::queueAnswer("12");  // a position
        player->findFirst();
        QCOMPARE(list("songsList")->currentRow(), 11);
        Prompter::queueAnswer("xyz");
        player->findFirst();
        QVERIFY(notices(player).contains("No matches."));

        player->filterClick();
        auto* period = child<QComboBox>(player, "filterCat1Combo");
        QCOMPARE(period->itemText(0), QString());
        // The period filter starts with an empty entry, followed by the four periods.
        QCOMPARE(period->count(), 5);
        period->setCurrentText("Christmas");
        player->filterSearch();
        QStringList shown;
        for (int r = 0; r < list("songsList")->count(); ++r) {
            if (!list("songsList")->isRowHidden(r))
                shown << songNames().at(r);
            // The numbers column hides the same rows as the song list so the two stay aligned.
            QCOMPARE(list("numsList")->isRowHidden(r), list("songsList")->isRowHidden(r));
        }
        QCOMPARE(shown, (QStringList{"Jesu, Joy of Man's Desiring", "Silent Night"}));
        // Finding skips what the filter hides.
        Prompter::queueAnswer("a");
        // Finding "a" skips rows hidden by the filter, so the first match is the first visible
        // one.
        player->findFirst();
        QCOMPARE(songNames().at(list("songsList")->currentRow()), QString("Jesu, Joy of Man's Desiring"));
        player->filterClick();
        // Reopening the filter keeps the previous choice; only `filterClear` unhides the rows.
        QCOMPARE(period->currentText(), QString("Christmas"));  // kept
        player->filterClear();
        for (int r = 0; r < list("songsList")->count(); ++r)
            QVERIFY(!list("songsList")->isRowHidden(r));
    }

    void volumeStripsFollowQuickControls()
    {
        auto* vol0 = qobject_cast<DspParVolume*>(findParPath(m->container.get(), "In/Player0/Vol"));
        QVERIFY(vol0);
        // The table defines two quick controls before the player opens. The second is the player-0
        // volume with options "nomute vol6".
        m->table.setValue("controlCnt", "2");
        m->table.setValue("controlId0", "30102");
        m->table.setValue("controlId1", QString::number(vol0->id()));
        m->table.setValue("controlOpt1", "nomute vol6");
        openPlayer();
        QVERIFY(button("butMute")->isHidden());
        QVERIFY(!button("butMute1")->isHidden());
        // The test expects the left slider to bottom at -6 dB while the right keeps -120. The
        // first mute button is hidden and the second one shown.
        QCOMPARE(child<DoubleSlider>(player, "volSliderL")->doubleMinimum(), -6.0);
        QCOMPARE(child<DoubleSlider>(player, "volSliderR")->doubleMinimum(), -120.0);
        const double before = vol0->volume();
        button("butPlus")->click();
        // Each plus or minus click moves the volume by 0.5 dB. From the starting value, +0.5 −0.5
        // −0.5 ends 0.5 below it.
        QCOMPARE(vol0->volume(), before + 0.5);
        button("butMinus")->click();
        button("butMinus")->click();
        QCOMPARE(vol0->volume(), before - 0.5);
    }

    void hostileRecordsAreIgnored()
    {
        openPlayer();
        const QStringList before = texts(list("songsList"));
        SongRecord far;
        // Row 5000 lies beyond any song in the list.
        far.row = 5000;
        far.file = "songs/x.mp3";
        m->sim->notifyAll(CmdCode::SongChangedN, far.encode());
        SongRecord cut;
        cut.row = 1;
        cut.file = "songs/y.mp3";
        // Dropping the last byte gives a record that cannot be decoded in full.
        m->sim->notifyAll(CmdCode::SongChangedN, cut.encode().left(cut.encode().size() - 1));
        // One more song than the limit, and a negative group count, are both out of range.
        m->sim->notifyAll(CmdCode::SongCountN, Payload::make(qint32(MediaLimits::MaxSongs + 1)));
        m->sim->notifyAll(CmdCode::GroupCountN, Payload::make(qint32(-4)));
        // After the notices have had time to arrive, neither list may have changed.
        QTest::qWait(300);
        QCOMPARE(texts(list("songsList")), before);
        QCOMPARE(list("groupsList")->count(), 5);
    }

    void libraryStateSurvivesARestart()
    {
        openPlayer();
        Prompter::queueAnswer("Week");
        player->newGroupClick();
        QTRY_VERIFY(texts(list("groupsList")).contains("Week"));
        chooseGroup("Week");
        button("repeatButton")->setChecked(true);
        QTRY_COMPARE(m->state("player", "autoplay"), 1);
        delete player.data();
        // The group choice and repeat mode are held by the machine. A new player after the restart
        // finds Week current and repeat checked.
        QVERIFY(m->restart());
        openPlayer();
        QCOMPARE(list("groupsList")->item(player->currentGroup())->text(), QString("Week"));
        QVERIFY(button("repeatButton")->isChecked());
    }

    // ---- recorder

    void recorderStartStopAndDestination()
    {
        auto* rec = new RecordDialog;
        rec->show();
        auto* statusLabel = child<QLabel>(rec, "statusLabel");
        // Showing the recorder sends one 305 request, and its reply fills the status.
        QTRY_COMPARE(m->asked(305), 1);
        QTRY_COMPARE(statusLabel->text(), QString("Stopped"));
        auto* dest = child<QComboBox>(rec, "destBox");
        QCOMPARE(dest->itemText(1), QString("USB stick"));
        QVERIFY(dest->isVisible());
        rec->recorderRec();
        QTRY_VERIFY(statusLabel->text().startsWith("RECORDING 0:0"));
        QVERIFY(child<QPushButton>(rec, "recButton")->isHidden() && !child<QPushButton>(rec, "stopButton")->isHidden());
        // The destination cannot change while recording.
        QVERIFY(!dest->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(statusLabel->text() == "RECORDING 0:02", 4000);
        // Without a chosen name, the recording gets the default name REC0001.
        QCOMPARE(child<QLabel>(rec, "songLabel")->text(), QString("REC0001"));
        const int time = m->state("recorder", "time");
        rec->recorderStop();
        QTRY_COMPARE(statusLabel->text(), QString("Stopped"));
        // A WAV file as long as the recording.
        QFile wav(m->data.filePath("recordings/REC0001.wav"));
        QVERIFY(wav.open(QIODevice::ReadOnly));
        const QByteArray head = wav.read(44);
        QVERIFY(head.startsWith("RIFF") && head.mid(8, 4) == "WAVE");
        // The data after the 44-byte header holds 22050 frames per second of 4 bytes each. A
        // two-second recording is therefore 176400 bytes, or 2000 ms. The file may be up to 5 ms
        // shorter or under 400 ms longer than the machine's time.
        const qint64 ms = (wav.size() - 44) * 1000 / (22050 * 4);
        QVERIFY2(ms >= time - 5 && ms < time + 400, qPrintable(QString("%1 ms for %2").arg(ms).arg(time)));
        // In the standard 44-byte WAV header, bytes 40..43 hold the data chunk length,
        // little-endian. It must equal the bytes actually written.
        QCOMPARE(qFromLittleEndian<quint32>(head.constData() + 40), quint32(wav.size() - 44));

        // To the stick.
        dest->setCurrentIndex(1);
        // `setCurrentIndex` does not emit `activated`, which Qt sends only on user choice. The
        // signal is invoked by hand so the dialog sends the new destination.
        QMetaObject::invokeMethod(dest, "activated", Q_ARG(int, 1));
        QTRY_COMPARE(m->state("recorder", "usb"), 1);
        rec->recorderRec();
        QTRY_VERIFY(statusLabel->text().startsWith("RECORDING"));
        rec->recorderStop();
        QTRY_COMPARE(statusLabel->text(), QString("Stopped"));
        // Recording to the stick writes the file in the stick folder under the same default name.
        QVERIFY(QFile::exists(m->data.filePath("usb/REC0001.wav")));
        m->ctl("usb remove");
        // With the stick chosen and then removed, the status reads "No USB media".
        QTRY_COMPARE(statusLabel->text(), QString("No USB media"));
        delete rec;
    }

    void recorderManualName()
    {
        auto* rec = new RecordDialog;
        rec->show();
        auto* recButton = child<QPushButton>(rec, "recButton");
        Prompter::queueAnswer(QVariant());  // cancelled
        // A Shift-click on record asks for a file name first. Cancelling records nothing, and the
        // 200 ms wait gives any stray 303 request time to arrive.
        QTest::mouseClick(recButton, Qt::LeftButton, Qt::ShiftModifier);
        QCOMPARE(Prompter::asked(), QStringList{"Set Rec file:"});
        QTest::qWait(200);
        QCOMPARE(m->asked(303), 0);
        Prompter::queueAnswer("Choir rehearsal");
        QTest::mouseClick(recButton, Qt::LeftButton, Qt::ShiftModifier);
        QTRY_VERIFY(child<QLabel>(rec, "statusLabel")->text().startsWith("RECORDING"));
        QCOMPARE(child<QLabel>(rec, "songLabel")->text(), QString("Choir rehearsal"));
        QCOMPARE(m->asked(303), 1);
        rec->recorderStop();
        QTRY_VERIFY(QFile::exists(m->data.filePath("recordings/Choir rehearsal.wav")));
        delete rec;
    }

    void recorderInputs_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("inputs");
        QTest::addColumn<int>("defaultInput");
        QTest::addColumn<QString>("defaultName");
        QTest::addColumn<QString>("lastName");
        // Each model has its own input count, its default main-bus input index and the name of its
        // last input.
        QTest::newRow("compact") << "compact-d" << 14 << 10 << "Main 1" << "Out 2";
        QTest::newRow("large") << "grande" << 30 << 20 << "Main 1" << "Out 8";
    }

    void recorderInputs()
    {
        QFETCH(QString, model);
        QFETCH(int, inputs);
        QFETCH(int, defaultInput);
        QFETCH(QString, defaultName);
        QFETCH(QString, lastName);
        // This replaces the compact machine started by `init` with the row's model.
        QVERIFY(startMachine(model));
        auto* left = qobject_cast<DspParMatrix*>(findParPath(m->container.get(), "RecMatrixL"));
        auto* right = qobject_cast<DspParMatrix*>(findParPath(m->container.get(), "RecMatrixR"));
        // Before any recorder exists, neither recording matrix has an enabled input.
        QVERIFY(left && right && left->firstEnabled() < 0);
        // The dialog applies the default input while it is built, before it is shown.
        auto* rec = new RecordDialog;
        auto* leftBox = child<QComboBox>(rec, "leftBox");
        auto* rightBox = child<QComboBox>(rec, "rightBox");
        QCOMPARE(leftBox->count(), inputs);
        // The right box has an extra leading "Same as Left" entry, so input i sits at index i + 1.
        QCOMPARE(rightBox->count(), inputs + 1);
        QCOMPARE(rightBox->itemText(0), QString("Same as Left"));
        QCOMPARE(leftBox->itemText(0), QString("Mic 1"));
        QCOMPARE(leftBox->itemText(inputs - 1), lastName);
        // Nothing chosen yet: both channels take the first main bus.
        QCOMPARE(left->firstEnabled(), defaultInput);
        QCOMPARE(right->firstEnabled(), defaultInput);
        QCOMPARE(leftBox->currentText(), defaultName);
        QCOMPARE(rightBox->currentIndex(), 0);
        // The machine has the choice.
        const QString get = QStringLiteral("get %1").arg(left->id());
        // The machine must hold the same matrix bytes as the local parameter.
        QTRY_COMPARE(m->ctl(get), QStringLiteral("ok ") + QString::fromLatin1(left->data().toHex()));

        // "Same as Left" follows the left channel; another input shows one row further.
        rec->leftInput(5);
        QCOMPARE(left->firstEnabled(), 5);
        QCOMPARE(right->firstEnabled(), 5);
        // Index 7 of the right box is input 6, and the box keeps showing index 7.
        rec->rightInput(7);  // the seventh entry: input 6
        QCOMPARE(right->firstEnabled(), 6);
        QTRY_COMPARE(rightBox->currentIndex(), 7);
        rec->leftInput(2);
        // Once the right channel has its own input, moving the left channel leaves it alone.
        QCOMPARE(right->firstEnabled(), 6);
        rec->rightInput(0);
        // Choosing "Same as Left" again makes the right channel take the left's current input, 2.
        QCOMPARE(right->firstEnabled(), 2);
        QTRY_COMPARE(rightBox->currentIndex(), 0);
        QTRY_COMPARE(m->ctl(get), QStringLiteral("ok ") + QString::fromLatin1(left->data().toHex()));
        delete rec;
    }

    void recorderNamesInputsWithoutGaps()
    {
        // Names 10101, 10201 and 20101 only: the fourth input has no name.
        QTemporaryDir dir;
        QFile map(dir.filePath("small.pmd"));
        QVERIFY(map.open(QIODevice::WriteOnly));
        // The map names three inputs and declares both recording matrices with 4 inputs each, so
        // one input has no name.
        map.write("program Small\nver 1.0.0\nname 10101 A First\nname 10201 B Second\nname 20101 C Third\n"
                  "matrix 50001 RecMatrixL 4\nmatrix 50002 RecMatrixR 4\n");
        map.close();
        DspParContainer small;
        QVERIFY(small.loadMap(map.fileName()));
        // The unnamed input gets a placeholder with its 0-based index, here 3.
        QCOMPARE(RecordDialog::inputNames(&small, 4), (QStringList{"First", "Second", "Third", "Unknown channel 3"}));
    }

    void recorderRefusesWhileStreaming()
    {
        m->sim->setStreaming(true);
        QPointer<RecordDialog> rec = new RecordDialog;
        rec->show();
        // The spy is attached before recording so it catches the dialog finishing as a result of
        // the refusal.
        QSignalSpy finished(rec.data(), &QDialog::finished);
        rec->recorderRec();
        QTRY_COMPARE(finished.count(), 1);
        // Counts visible message boxes showing the streaming refusal among the top-level widgets.
        auto boxes = [] {
            int n = 0;
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (box && box->text() == "Recorder function not available while streaming." && box->isVisible())
                    ++n;
            }
            return n;
        };
        QCOMPARE(boxes(), 1);
        // The QPointer becomes null once the refused recorder has been deleted. The machine's
        // recorder never left state 0.
        QTRY_VERIFY(!rec);  // the recorder closed
        QCOMPARE(m->state("recorder", "state"), 0);
        // A second refusal while the notice is open adds no second one.
        rec = new RecordDialog;
        rec->show();
        rec->recorderRec();
        // While the first notice is still open, a second refusal adds no box and leaves this
        // recorder open.
        QTest::qWait(300);
        QCOMPARE(boxes(), 1);
        QVERIFY(rec);
        m->sim->setStreaming(false);
    }
};

// Creates the application object and runs every private slot as a test, with `init` before and
// `cleanup` after each. The moc include is needed because the Q_OBJECT class is defined in this
// source file.
QTEST_MAIN(TstMedia)
#include "tst_media.moc"
