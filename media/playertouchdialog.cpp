/*
 * Gives a simplified touch front end to another player's controls. The big play and stop buttons
 * click the attached player buttons, and the repeat-song switch is kept in step with the attached
 * one both ways. Two volume strips are bound to the volume blocks of players 0 and 1.
 * playbackChange swaps which big button is visible, while stopSetFade and playbackChange set and
 * clear the stop button's enableChange state between them. attachTransport and attachRepeat each
 * read the attached buttons' current state once before wiring them, and the window geometry is
 * restored from and saved to the machine settings under one key.
 */
#include "playertouchdialog.h"
#include "ui_playertouchdialog.h"

#include "dsp/dsplevel.h"
#include "link/machinecontext.h"
#include "media/medialink.h"
#include "panel/panelenv.h"
#include "widgets/stylehelp.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>

namespace {
QSettings* localSettings()
{
    MachineContext* context = MachineContext::instance();
    return context ? context->settings() : nullptr;
}
}  // namespace

PlayerTouchDialog::PlayerTouchDialog(QWidget* parent) : QDialog(parent), ui(new Ui::PlayerTouchDialog)
{
    ui->setupUi(this);
    if (parent)
        setWindowTitle(parent->windowTitle());
    // A full-screen player on the panel; elsewhere a window of 1000 x 600 at the panel's scale.
    resize(scaled(1000), scaled(600));
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // The one-pixel margin lets a screen of exactly this size count as small. At uiScale 0.75,
        // scaled(1066) is 799 and scaled(640) is 480, so an 800 x 480 screen passes (800 <= 800,
        // 480 <= 481) and the dialog fills it; a larger screen gets the window centred.
        if (area.width() <= scaled(1066) + 1 && area.height() <= scaled(640) + 1)
            setGeometry(area);
        else
            move(area.center() - rect().center());
    }
    // Runs after the sizing above, so a saved geometry wins. With no stored value, restoreGeometry
    // gets an empty array, fails and leaves the computed geometry. The key must match the one the
    // destructor writes.
    if (QSettings* s = localSettings())
        restoreGeometry(s->value(QStringLiteral("playerTouchGeomerty")).toByteArray());

    setStyleProperty(ui->playButton, "cls", QStringLiteral("butSqr"));
    setStyleProperty(ui->stopButton, "cls", QStringLiteral("butSqr"));
    setStyleProperty(ui->songNameLabel, "cls", QStringLiteral("lcd"));
    const QSize big(scaled(88), scaled(88));
    ui->playButton->setIcon(QIcon(QStringLiteral(":/media/play.png")));
    ui->stopButton->setIcon(QIcon(QStringLiteral(":/img/but stop.png")));
    ui->playButton->setIconSize(big);
    ui->stopButton->setIconSize(big);
    ui->repSongButton->setIcon(QIcon(QStringLiteral(":/media/repeat one.png")));
    ui->repeatButton->setIcon(QIcon(QStringLiteral(":/media/repeat.png")));
    ui->closeButton->setIcon(QIcon(QStringLiteral(":/img/img/but cancel.png")));
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(ui->repSongButton), static_cast<QAbstractButton*>(ui->repeatButton),
                               static_cast<QAbstractButton*>(ui->closeButton)})
        b->setIconSize(QSize(scaled(40), scaled(40)));
    ui->closeButton->setFixedSize(scaled(80), scaled(64));
    connect(ui->closeButton, &QPushButton::clicked, this, &QDialog::accept);

    MediaLink::bindVolumeStrip(MediaLink::block<DspParVolume>(QStringLiteral("In/Player0/Vol")), ui->volSlider,
                               ui->volSpin, ui->butPlus, ui->butMinus, nullptr, 0);
    MediaLink::bindVolumeStrip(MediaLink::block<DspParVolume>(QStringLiteral("In/Player1/Vol")), ui->volSlider1,
                               ui->volSpin1, ui->butPlus1, ui->butMinus1, nullptr, 0);
}

PlayerTouchDialog::~PlayerTouchDialog()
{
    if (QSettings* s = localSettings())
        s->setValue(QStringLiteral("playerTouchGeomerty"), saveGeometry());
    delete ui;
}

void PlayerTouchDialog::attachRepeat(QAbstractButton* repeatSong, QAbstractButton* repeatList)
{
    Q_UNUSED(repeatList);
    ui->repeatButton->hide();
    // Copies the current state before connecting, since toggled only reports later changes.
    ui->repSongButton->setChecked(repeatSong->isChecked());
    // The two connections do not ping-pong: setChecked emits toggled only when the state actually
    // changes, so each change crosses once and stops.
    connect(repeatSong, &QAbstractButton::toggled, ui->repSongButton, &QAbstractButton::setChecked);
    connect(ui->repSongButton, &QAbstractButton::toggled, repeatSong, &QAbstractButton::setChecked);
}

void PlayerTouchDialog::attachTransport(QAbstractButton* play, QAbstractButton* stop)
{
    // The song player's play button is shown exactly while its player is stopped.
    playbackChange(!play->isHidden());
    // click() makes the player's button emit its own clicked, so whatever the song player does on
    // a press runs unchanged.
    connect(ui->playButton, &QPushButton::clicked, play, &QAbstractButton::click);
    connect(ui->stopButton, &QPushButton::clicked, stop, &QAbstractButton::click);
    // Connected after the click forward, so the stop button gets enableChange(true) once the
    // player's stop has been clicked; playbackChange(true) clears it again when stopping is
    // reported.
    connect(ui->stopButton, &QPushButton::clicked, this, &PlayerTouchDialog::stopSetFade);
}

void PlayerTouchDialog::setSongName(const QString& text)
{
    ui->songNameLabel->setText(text);
}

// Slot form of setSongName, for connecting to a signal that carries the song name.
void PlayerTouchDialog::songName(const QString& text)
{
    setSongName(text);
}

void PlayerTouchDialog::playbackChange(bool stopped)
{
    // Playing offers only stop. Stopped first clears the mark set by stopSetFade, then offers
    // play.
    if (!stopped) {
        ui->playButton->hide();
        ui->stopButton->show();
        return;
    }
    ui->stopButton->enableChange(false);
    ui->stopButton->hide();
    ui->playButton->show();
}

void PlayerTouchDialog::stopSetFade()
{
    ui->stopButton->enableChange(true);
}
