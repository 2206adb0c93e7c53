/*
 * Creates the player and recorder dialogs and registers the tour steps that drive them. Each step
 * finds its dialog again through findChild on the main window, because a dialog can be closed and
 * deleted between steps or during a wait. Steps open a screen through a main-window slot, wait
 * until it is ready, act as a touch would, wait and take a named screenshot. The player step
 * closes the player only after the recorder step's song is playing, and the recorder step stops
 * and closes its screen itself.
 */
#include "mediascreens.h"

#include "media/playerdialog.h"
#include "media/recorddialog.h"
#include "panel/tour.h"

#include <QListWidget>
#include <QPushButton>

QDialog* MediaScreens::createPlayer(QWidget* parent)
{
    return new PlayerDialog(parent);
}

QDialog* MediaScreens::createRecorder(QWidget* parent)
{
    return new RecordDialog(parent);
}

namespace {
// Closes a screen the way its close button does, from inside the event loop, so its
// deferred deletion never runs inside a wait of its own.
void closeScreen(QDialog* dialog)
{
    // The queued call lets accept run later from the event loop rather than inside the tour's
    // current wait.
    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
}

PlayerDialog* player(TourContext& tour)
{
    return tour.mainWindow()->findChild<PlayerDialog*>();
}

RecordDialog* recorder(TourContext& tour)
{
    return tour.mainWindow()->findChild<RecordDialog*>();
}

// Selects a song of the player's list as a touch would.
void touchSong(PlayerDialog* p, int row)
{
    auto* songs = p->findChild<QListWidget*>(QStringLiteral("songsList"));
    // A row past the end of the list is ignored.
    if (!songs || row >= songs->count())
        return;
    songs->setCurrentRow(row);
    // The selection alone does not load the song; the handler a touch would trigger must also run.
    p->playlistSelect();
}

}  // namespace

void MediaScreens::addTourSteps()
{
    Tour::addStep(300, QStringLiteral("player"), [](TourContext& tour) {
        QMetaObject::invokeMethod(tour.mainWindow(), "playerOpen");
        // The condition looks up the dialog anew each round, so it holds only once the dialog
        // exists, both lists are loaded and it is shown.
        tour.waitFor([&] { return player(tour) && player(tour)->songsComplete() && player(tour)->groupsComplete() && player(tour)->isVisible(); });
        PlayerDialog* p = player(tour);
        if (!p)
            return;
        touchSong(p, 2);
        p->playerPlay();
        tour.wait(2600);
        tour.shoot(QStringLiteral("player"));
    });
    Tour::addStep(310, QStringLiteral("player-manage"), [](TourContext& tour) {
        if (PlayerDialog* p = player(tour)) {
            p->manageClick();
            tour.wait(400);
            tour.shoot(QStringLiteral("player-manage"));
        }
    });
    Tour::addStep(320, QStringLiteral("player-wizard"), [](TourContext& tour) {
        PlayerDialog* p = player(tour);
        if (!p)
            return;
        p->addSongClick();
        auto* songs = p->findChild<QListWidget*>(QStringLiteral("songsList"));
        // Rows that the list lacks are skipped.
        for (int row : {0, 3}) {
            if (songs && songs->item(row))
                songs->item(row)->setSelected(true);
        }
        tour.wait(400);
        tour.shoot(QStringLiteral("player-wizard"));
        p->wizardCancel();
    });
    Tour::addStep(330, QStringLiteral("player-songdata"), [](TourContext& tour) {
        PlayerDialog* p = player(tour);
        if (!p)
            return;
        auto* songs = p->findChild<QListWidget*>(QStringLiteral("songsList"));
        // qMax turns a negative current song into row 0.
        if (songs)
            songs->setCurrentRow(qMax(0, p->currentSong()));
        p->metaClick();
        tour.wait(400);
        tour.shoot(QStringLiteral("player-songdata"));
        // The form opened by metaClick is cancelled first, and then the manage view, so the next
        // step starts from the player itself.
        p->wizardCancel();
        p->manageCancel();
    });
    Tour::addStep(340, QStringLiteral("player-touch"), [](TourContext& tour) {
        PlayerDialog* p = player(tour);
        if (!p)
            return;
        // Once the modal shot returns, the dialog is looked up again, since it may have gone
        // during the modal part.
        tour.shootModal(QStringLiteral("player-touch"), [p] { p->playerOneTouch(); });
        tour.wait(300);
        // The song plays on: the recorder records it.
        if ((p = player(tour)))
            closeScreen(p);
    });
    Tour::addStep(400, QStringLiteral("recorder"), [](TourContext& tour) {
        QMetaObject::invokeMethod(tour.mainWindow(), "recordOpen");
        tour.waitFor([&] { return recorder(tour) && recorder(tour)->isVisible(); });
        RecordDialog* r = recorder(tour);
        if (!r)
            return;
        tour.wait(500);
        r->recorderRec();
        tour.wait(3300);
        tour.shoot(QStringLiteral("recorder"));
        // The recorder is fetched again after the waits before it is stopped and closed.
        if ((r = recorder(tour))) {
            r->recorderStop();
            tour.wait(500);
            closeScreen(r);
            tour.wait(300);
        }
    });
}
