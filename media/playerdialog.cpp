/*
 * Mirrors the machine's song player and its song and group lists in a dialog. The constructor asks
 * for the current song, status, song and group counts and current group, and registers for the
 * matching notifications; replies and notifications feed the same handlers. A count clears its
 * list, bumps a generation counter and queues one record request per row, and each reply carries
 * the generation it was asked for, so rows of a replaced list are dropped. Transport buttons, list
 * touches and the fade box send commands; outside Normal mode list touches only update the
 * wizard's Next button.
 */
#include "playerdialog.h"
#include "ui_playerdialog.h"

#include "dsp/dsplevel.h"
#include "link/cmdcodes.h"
#include "link/machinecontext.h"
#include "link/mediarecords.h"
#include "link/payload.h"
#include "link/remcmd.h"
#include "media/medialink.h"
#include "media/mediatext.h"
#include "media/playertouchdialog.h"
#include "panel/alertdialog.h"
#include "panel/panelenv.h"
#include "panel/virtualinput.h"
#include "widgets/stylehelp.h"

#include <QScopedValueRollback>
#include <QScrollBar>
#include <QScroller>
#include <QSettings>
#include <QSignalBlocker>
#include <QTimer>

namespace {
// Item data of the song list beside the song data (roles 256 to 259).
constexpr int PeriodRole = Qt::UserRole;        // 256
constexpr int MomentRole = Qt::UserRole + 1;
constexpr int VolLRole = Qt::UserRole + 2;
constexpr int VolRRole = Qt::UserRole + 3;
constexpr int NameRole = Qt::UserRole + 4;      // the song's name without folder and extension
// Same value as PeriodRole; it is only set on group-list items, which never carry PeriodRole.
constexpr int KindRole = Qt::UserRole;          // group list: "$$$DEV", "$$$DIR" or none

// The same six codes registerNotifications listens to; the destructor unlistens each of them, so a
// new listen needs its code added here too.
const quint16 playerNotifications[] = {CmdCode::PlayerSongChangedN, CmdCode::PlayerStatusN, CmdCode::SongCountN,
                                       CmdCode::GroupCountN,        CmdCode::CurrentGroupN, CmdCode::SongChangedN};

// Null when no machine context exists, in which case the window geometry is neither restored nor
// saved.
QSettings* localSettings()
{
    MachineContext* context = MachineContext::instance();
    return context ? context->settings() : nullptr;
}

void setIcon(QAbstractButton* button, const QString& resource)
{
    button->setIcon(QIcon(resource));
    button->setIconSize(QSize(scaled(40), scaled(40)));
}

// The item at row of a list, creating empty ones up to it (rows arrive one by one).
QListWidgetItem* itemAt(QListWidget* list, int row)
{
    // A reply for row 3 into an empty list creates rows 0 to 3; rows 0 to 2 stay empty until their
    // own replies fill them.
    while (list->count() <= row)
        list->addItem(new QListWidgetItem);
    return list->item(row);
}
}  // namespace

PlayerDialog::PlayerDialog(QWidget* parent) : QDialog(parent), ui(new Ui::PlayerDialog)
{
    ui->setupUi(this);
    // Closing by any route deletes the dialog later, which runs the destructor's unlisten and
    // geometry save.
    connect(this, &QDialog::finished, this, &QObject::deleteLater);
    buildForm();
    connectForm();
    registerNotifications();

    // Initial state: each reply is decoded and, only when decoding succeeds, passed to the same
    // handler its notification uses.
    MediaLink::request(CmdCode::PlayerCurrentSong, QByteArray(), this, [this](const QByteArray& p) {
        CurrentSongRecord r;
        if (r.decode(p))
            currentSongReceived(r);
    });
    MediaLink::request(CmdCode::PlayerStatus, QByteArray(), this, [this](const QByteArray& p) {
        PlayerStatusRecord r;
        if (r.decode(p))
            statusReceived(r);
    });
    MediaLink::request(CmdCode::SongCount, QByteArray(), this, [this](const QByteArray& p) {
        int n = 0;
        // The count reaches songCountReceived only when decodeCount succeeds with MaxSongs as its
        // bound.
        if (decodeCount(p, MediaLimits::MaxSongs, &n))
            songCountReceived(n);
    });
    MediaLink::request(CmdCode::GroupCount, QByteArray(), this, [this](const QByteArray& p) {
        int n = 0;
        if (decodeCount(p, MediaLimits::MaxGroups, &n))
            groupCountReceived(n);
    });
    MediaLink::request(CmdCode::CurrentGroup, QByteArray(), this, [this](const QByteArray& p) {
        GroupRecord r;
        if (r.decode(p))
            currentGroupReceived(r);
    });
    // The free space is shown from the start, not only after the first list change.
    QMetaObject::invokeMethod(this, "updateFreeSpace", Qt::QueuedConnection);

    resize(scaled(1066), scaled(640));
    // The default size holds until stored geometry is restored; the key must be spelled exactly as
    // in the destructor.
    if (QSettings* s = localSettings())
        restoreGeometry(s->value(QStringLiteral("playerGeomerty")).toByteArray());
}

PlayerDialog::~PlayerDialog()
{
    restoreSongOffsets();
    for (quint16 code : playerNotifications)
        MediaLink::unlisten(code);
    MediaLink::forget(this);
    if (QSettings* s = localSettings())
        s->setValue(QStringLiteral("playerGeomerty"), saveGeometry());
    delete ui;
}

void PlayerDialog::buildForm()
{
    setIcon(ui->prevButton, QStringLiteral(":/media/prev.png"));
    setIcon(ui->revButton, QStringLiteral(":/media/rew.png"));
    setIcon(ui->playButton, QStringLiteral(":/media/play.png"));
    setIcon(ui->pauseButton, QStringLiteral(":/media/pause.png"));
    setIcon(ui->stopButton, QStringLiteral(":/img/but stop.png"));
    setIcon(ui->ffwButton, QStringLiteral(":/media/ffw.png"));
    setIcon(ui->nextButton, QStringLiteral(":/media/next.png"));
    setIcon(ui->repeatButton, QStringLiteral(":/media/repeat.png"));
    setIcon(ui->repSongButton, QStringLiteral(":/media/repeat one.png"));
    setIcon(ui->butTouchPlay, QStringLiteral(":/media/touch.png"));
    setIcon(ui->songHomeButton, QStringLiteral(":/media/top.png"));
    setIcon(ui->manageButton, QStringLiteral(":/media/manage.png"));
    setIcon(ui->closeButton, QStringLiteral(":/img/img/but cancel.png"));
    // Play shows and pause hides until a status reports playing; find, find-next and filter stay
    // hidden until a non-empty song count arrives.
    ui->pauseButton->hide();
    ui->butFindNext->hide();
    ui->butFind->hide();
    ui->butFilter->hide();
    for (QLabel* label : {ui->statusLabel, ui->songLabel})
        setStyleProperty(label, "cls", QStringLiteral("lcd"));
    ui->statusLabel->setText(tr("Stopped"));

    // At the panel's 800 pixels: groups, the song list taking what is left, the wide
    // scroll bar, the pages, and the two volume strips.
    ui->groupsList->setFixedWidth(scaled(176));
    ui->stackedWidget->setFixedWidth(scaled(336));
    ui->closeButton->setFixedSize(scaled(80), scaled(64));
    for (QWidget* w : {static_cast<QWidget*>(ui->songHomeButton), static_cast<QWidget*>(ui->songScrollBar)})
        w->setFixedWidth(scaled(60));
    for (QWidget* w : std::initializer_list<QWidget*>{ui->butPlus, ui->volSliderL, ui->butMinus, ui->volSpinL, ui->butMute,
                                                      ui->butPlus1, ui->volSliderR, ui->butMinus1, ui->volSpinR, ui->butMute1})
        w->setFixedWidth(scaled(84));
    ui->stackedWidget->setCurrentWidget(ui->playerPage);
    // Numbers and names scroll together; the wide bar beside them is the one to touch.
    for (QListWidget* list : {ui->groupsList, ui->numsList, ui->songsList}) {
        list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setUniformItemSizes(true);
        QScroller::grabGesture(list->viewport(), QScroller::LeftMouseButtonGesture);
    }
    // Long group names take two lines rather than losing their end.
    ui->groupsList->setUniformItemSizes(false);
    ui->groupsList->setWordWrap(true);
    // Neither list shows its own bar: songScrollBar drives both through the links made in
    // connectForm.
    ui->numsList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui->songsList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui->numsList->setSelectionMode(QAbstractItemView::NoSelection);
    ui->numsList->setFocusPolicy(Qt::NoFocus);
    // Narrowest width until a count sets the real one in songCountReceived.
    ui->numsList->setMaximumWidth(MediaText::numberColumnWidth(0));
    ui->songsList->setTextElideMode(Qt::ElideRight);

    // The item data is the value fadeSelect sends; tr finds the texts because the table marks them
    // in this class's context.
    for (const MediaText::FadeEntry& e : MediaText::fadeEntries())
        ui->fadeBox->addItem(tr(e.text), e.value);
    // Empty until a status with a duration arrives.
    ui->posSlider->setRange(0, 0);

    for (QDoubleSpinBox* box : {ui->metaVolSpinL, ui->metaVolSpinR}) {
        // Both offsets span minus to plus MaxVolumeOffset with one decimal, like the sliders
        // below, so the mirrored values agree.
        box->setRange(-MediaLimits::MaxVolumeOffset, MediaLimits::MaxVolumeOffset);
        box->setDecimals(1);
        box->setSingleStep(0.5);
        box->setSuffix(tr(" dB"));
        box->setButtonSymbols(QAbstractSpinBox::NoButtons);  // the slider below is the touch control
        box->setAlignment(Qt::AlignCenter);
    }
    for (DoubleSlider* slider : {ui->metaVolSliderL, ui->metaVolSliderR}) {
        slider->setDecimals(1);
        slider->setRange(-MediaLimits::MaxVolumeOffset, MediaLimits::MaxVolumeOffset);
    }
    for (QPushButton* b : {ui->butPlus, ui->butMinus, ui->butMute, ui->butPlus1, ui->butMinus1, ui->butMute1})
        b->setFocusPolicy(Qt::NoFocus);
    bindVolumeStrips();
}

// Binds the left and right player volume strips to their volume blocks. For each, the options of a
// quick control on the same block decide: "nomute" hides the mute button and binds none, "vol6"
// gives a range of 6.0, anything else 0.0. m_volumesBound becomes true if at least one binding
// succeeds and is never cleared here.
void PlayerDialog::bindVolumeStrips()
{
    struct Strip {
        const char* path;
        DoubleSlider* slider;
        QDoubleSpinBox* box;
        QPushButton *plus, *minus, *mute;
    };
    const Strip strips[] = {
        {"In/Player0/Vol", ui->volSliderL, ui->volSpinL, ui->butPlus, ui->butMinus, ui->butMute},
        {"In/Player1/Vol", ui->volSliderR, ui->volSpinR, ui->butPlus1, ui->butMinus1, ui->butMute1},
    };
    for (const Strip& s : strips) {
        // A missing block gives empty options, so the strip is still passed on with mute shown and
        // a range of 0.0.
        auto* volume = MediaLink::block<DspParVolume>(QLatin1String(s.path));
        // A quick control on the same level decides whether mute is offered and how far
        // the fader reaches.
        const QString options = volume ? MediaLink::quickControlOptions(volume->id()) : QString();
        QPushButton* mute = s.mute;
        if (options.contains(QLatin1String("nomute"))) {
            mute->hide();
            mute = nullptr;
        }
        const double range = options.contains(QLatin1String("vol6")) ? 6.0 : 0.0;
        if (MediaLink::bindVolumeStrip(volume, s.slider, s.box, s.plus, s.minus, mute, range))
            m_volumesBound = true;
    }
}

// Grabbing the left-button gesture turns drags on the song list into kinetic scrolling; ungrabbing
// leaves drags to the list itself.
void PlayerDialog::setSongScrolling(bool kinetic)
{
    if (kinetic)
        QScroller::grabGesture(ui->songsList->viewport(), QScroller::LeftMouseButtonGesture);
    else
        QScroller::ungrabGesture(ui->songsList->viewport());
}

void PlayerDialog::connectForm()
{
    connect(ui->closeButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->prevButton, &QPushButton::clicked, this, &PlayerDialog::playerPrev);
    connect(ui->revButton, &QPushButton::clicked, this, &PlayerDialog::playerRew);
    connect(ui->playButton, &QPushButton::clicked, this, &PlayerDialog::playerPlay);
    connect(ui->pauseButton, &QPushButton::clicked, this, &PlayerDialog::playerPause);
    connect(ui->stopButton, &QPushButton::clicked, this, &PlayerDialog::playerStop);
    connect(ui->ffwButton, &QPushButton::clicked, this, &PlayerDialog::playerFfw);
    connect(ui->nextButton, &QPushButton::clicked, this, &PlayerDialog::playerNext);
    connect(ui->posSlider, &QSlider::sliderMoved, this, &PlayerDialog::playerSeek);
    // Both repeat toggles share one slot, which tells them apart by sender().
    connect(ui->repeatButton, &QPushButton::toggled, this, &PlayerDialog::playerAutoPlay);
    connect(ui->repSongButton, &QPushButton::toggled, this, &PlayerDialog::playerAutoPlay);
    connect(ui->butTouchPlay, &QPushButton::clicked, this, &PlayerDialog::playerOneTouch);
    connect(ui->songsList, &QListWidget::clicked, this, &PlayerDialog::playlistSelect);
    connect(ui->songsList, &QListWidget::itemSelectionChanged, this, &PlayerDialog::enableNext);
    connect(ui->groupsList, &QListWidget::clicked, this, &PlayerDialog::groupSelect);
    connect(ui->groupsList, &QListWidget::itemSelectionChanged, this, &PlayerDialog::enableNext);
    // A touch on a number is a touch on its song.
    connect(ui->numsList, &QListWidget::clicked, this, [this](const QModelIndex& index) {
        QListWidgetItem* song = ui->songsList->item(index.row());
        // Ignored while the row has not arrived or the song list is disabled; otherwise the touch
        // toggles selection in multi-select and moves the current item in other modes, then acts
        // as a song-list click.
        if (!song || !ui->songsList->isEnabled())
            return;
        if (ui->songsList->selectionMode() == QAbstractItemView::MultiSelection)
            song->setSelected(!song->isSelected());
        else
            ui->songsList->setCurrentItem(song);
        playlistSelect();
    });
    connect(ui->fadeBox, qOverload<int>(&QComboBox::activated), this, &PlayerDialog::fadeSelect);
    connect(ui->butFind, &QPushButton::clicked, this, &PlayerDialog::findFirst);
    connect(ui->butFindNext, &QPushButton::clicked, this, &PlayerDialog::findNext);
    connect(ui->butFilter, &QPushButton::clicked, this, &PlayerDialog::filterClick);
    connect(ui->filterSaveButton, &QPushButton::clicked, this, &PlayerDialog::filterSearch);
    connect(ui->filterCancelButton, &QPushButton::clicked, this, &PlayerDialog::filterClear);
    connect(ui->songHomeButton, &QPushButton::clicked, this, &PlayerDialog::songListHome);

    connect(ui->manageButton, &QPushButton::clicked, this, &PlayerDialog::manageClick);
    connect(ui->manageCancelButton, &QPushButton::clicked, this, &PlayerDialog::manageCancel);
    connect(ui->newGroupButton, &QPushButton::clicked, this, &PlayerDialog::newGroupClick);
    connect(ui->renGroupButton, &QPushButton::clicked, this, &PlayerDialog::renGroupClick);
    connect(ui->delGroupButton, &QPushButton::clicked, this, &PlayerDialog::delGroupClick);
    connect(ui->renSongButton, &QPushButton::clicked, this, &PlayerDialog::renSongClick);
    connect(ui->usbSaveListButton, &QPushButton::clicked, this, &PlayerDialog::usbSaveListClick);
    connect(ui->usbBackupButton, &QPushButton::clicked, this, &PlayerDialog::backupClick);
    connect(ui->usbRestoreButton, &QPushButton::clicked, this, &PlayerDialog::restoreClick);
    connect(ui->usbCopyButton, &QPushButton::clicked, this, &PlayerDialog::usbCopyClick);
    connect(ui->addSongButton, &QPushButton::clicked, this, &PlayerDialog::addSongClick);
    connect(ui->orderSongButton, &QPushButton::clicked, this, &PlayerDialog::orderSongClick);
    connect(ui->delSongButton, &QPushButton::clicked, this, &PlayerDialog::delSongClick);
    connect(ui->tempoButton, &QPushButton::clicked, this, &PlayerDialog::tempoClick);
    connect(ui->songMetaButton, &QPushButton::clicked, this, &PlayerDialog::metaClick);
    connect(ui->wizardNextButton, &QPushButton::clicked, this, &PlayerDialog::wizardClick);
    connect(ui->wizardCancelButton, &QPushButton::clicked, this, &PlayerDialog::wizardCancel);
    connect(ui->selectAllButton, &QPushButton::clicked, ui->songsList, &QListWidget::selectAll);
    connect(ui->metaCat1Button, &QPushButton::clicked, this, &PlayerDialog::metaCat1Click);
    connect(ui->metaCat2Button, &QPushButton::clicked, this, &PlayerDialog::metaCat2Click);
    connect(ui->metaSaveButton, &QPushButton::clicked, this, &PlayerDialog::metaSave);
    connect(ui->metaZeroButton, &QPushButton::clicked, this, &PlayerDialog::metaZeroClick);
    connect(ui->metaCancelButton, &QPushButton::clicked, this, &PlayerDialog::wizardCancel);

    // Reordering: a drop shows as an inserted and a removed row, or as one moved row.
    QAbstractItemModel* songs = ui->songsList->model();
    connect(songs, &QAbstractItemModel::rowsInserted, this, &PlayerDialog::orderSongI);
    connect(songs, &QAbstractItemModel::rowsRemoved, this, &PlayerDialog::orderSongR);
    connect(songs, &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex& parent, int start, int, const QModelIndex&, int row) {
                // Moved from start to before row: as if inserted at row, then removed from
                // where the original stood after that insertion.
                orderSongI(parent, row, row);
                // Example: start 2, row 5 inserts at 5 and removes 2; start 5, row 1 inserts at 1,
                // which shifts the original to 6, so 6 is removed.
                const int removed = start < row ? start : start + 1;
                orderSongR(parent, removed, removed);
            });

    // The wide scroll bar and the number column follow the song list, and the other way.
    QScrollBar* songBar = ui->songsList->verticalScrollBar();
    QScrollBar* numBar = ui->numsList->verticalScrollBar();
    connect(songBar, &QScrollBar::rangeChanged, ui->songScrollBar, &QScrollBar::setRange);
    // The two-way links end because QScrollBar::setValue emits valueChanged only when the value
    // actually changes.
    connect(songBar, &QScrollBar::valueChanged, ui->songScrollBar, &QScrollBar::setValue);
    connect(ui->songScrollBar, &QScrollBar::valueChanged, songBar, &QScrollBar::setValue);
    connect(songBar, &QScrollBar::valueChanged, numBar, &QScrollBar::setValue);
    connect(numBar, &QScrollBar::valueChanged, songBar, &QScrollBar::setValue);
    connect(songBar, &QScrollBar::rangeChanged, this, [this, songBar] {
        // Step sizes follow the song list's own bar so dragging or paging the wide bar moves by
        // the same amounts.
        ui->songScrollBar->setPageStep(songBar->pageStep());
        ui->songScrollBar->setSingleStep(songBar->singleStep());
    });

    // The song-data page lets the offsets be heard while they are set.
    struct Offset {
        DoubleSlider* slider;
        QDoubleSpinBox* box;
        const char* path;
    };
    for (const Offset& o : {Offset{ui->metaVolSliderL, ui->metaVolSpinL, "In/Player0/VolFix"},
                            Offset{ui->metaVolSliderR, ui->metaVolSpinR, "In/Player1/VolFix"}}) {
        // Slider and box mirror each other; both also feed the offset block, when it exists, so
        // the change is heard at once.
        connect(o.slider, &DoubleSlider::valueChanged, o.box, &QDoubleSpinBox::setValue);
        connect(o.box, qOverload<double>(&QDoubleSpinBox::valueChanged), o.slider,
                qOverload<double>(&DoubleSlider::setValue));
        if (auto* fix = MediaLink::block<DspParVolume>(QLatin1String(o.path))) {
            connect(o.slider, &DoubleSlider::valueChanged, fix, &DspParVolume::volumeChange);
            connect(o.box, qOverload<double>(&QDoubleSpinBox::valueChanged), fix, &DspParVolume::volumeChange);
        }
    }
}

// Registers a handler for each code of playerNotifications; each decodes the payload and drops it
// when decoding fails.
void PlayerDialog::registerNotifications()
{
    MediaLink::listen(CmdCode::PlayerSongChangedN, this, [this](const QByteArray& p) {
        CurrentSongRecord r;
        if (r.decode(p))
            currentSongReceived(r);
    });
    MediaLink::listen(CmdCode::PlayerStatusN, this, [this](const QByteArray& p) {
        PlayerStatusRecord r;
        if (r.decode(p))
            statusReceived(r);
    });
    MediaLink::listen(CmdCode::SongCountN, this, [this](const QByteArray& p) {
        // A changed song count also means changed storage, so the free space is refreshed after
        // this handler returns.
        QMetaObject::invokeMethod(this, "updateFreeSpace", Qt::QueuedConnection);
        int n = 0;
        if (decodeCount(p, MediaLimits::MaxSongs, &n))
            songCountReceived(n);
    });
    MediaLink::listen(CmdCode::GroupCountN, this, [this](const QByteArray& p) {
        int n = 0;
        if (decodeCount(p, MediaLimits::MaxGroups, &n))
            groupCountReceived(n);
    });
    MediaLink::listen(CmdCode::CurrentGroupN, this, [this](const QByteArray& p) {
        GroupRecord r;
        if (r.decode(p))
            currentGroupReceived(r);
    });
    // A single changed song belongs to the list now shown, so its reply uses the current
    // generation.
    MediaLink::listen(CmdCode::SongChangedN, this, [this](const QByteArray& p) {
        SongRecord r;
        if (r.decode(p))
            songReceived(r, m_songGeneration);
    });
}

// ---------------------------------------------------------------------------------------
// Records from the machine

void PlayerDialog::statusReceived(const PlayerStatusRecord& s)
{
    // Only bit 0 of mediaPresent counts.
    m_mediaPresent = (s.mediaPresent & 1) != 0;
    const QString position = MediaText::timeText(s.position);
    const QString duration = MediaText::timeText(s.duration);
    // The first matching case wins: no medium, then no songs, then error, paused, playing,
    // otherwise stopped; a position of 65000 ms reads as 1:05.
    QString text;
    if (!m_mediaPresent)
        text = tr("USB non present");
    else if (s.songsPresent == 0)
        text = tr("No songs found");
    else if (s.state == PlayerStatusRecord::SongError)
        text = tr("Song Error");
    else if (s.state == PlayerStatusRecord::Paused)
        text = tr("Paused %1 / %2").arg(position, duration);
    else if (s.state == PlayerStatusRecord::Playing)
        text = tr("Play %1 / %2").arg(position, duration);
    else
        text = tr("Stopped");
    ui->statusLabel->setText(text);

    const bool playing = s.state == PlayerStatusRecord::Playing;
    // Play and pause swap places; any state but playing releases the lit stop button set in
    // playerStop, and playbackChanged carries true when not playing.
    ui->playButton->setVisible(!playing);
    ui->pauseButton->setVisible(playing);
    if (!playing)
        ui->stopButton->enableChange(false);
    emit playbackChanged(!playing);

    // Without the medium the position means nothing: the slider keeps what it showed.
    if (m_mediaPresent && s.state != PlayerStatusRecord::SongError) {
        // A negative duration gives an empty range; the value is left alone while the user holds
        // the handle, so a status does not fight the drag.
        ui->posSlider->setRange(0, qMax(0, s.duration));
        if (!ui->posSlider->isSliderDown())
            ui->posSlider->setValue(s.position);
    }
    const int fade = MediaText::fadeIndex(s.fade);
    // A fade of 0 or below keeps the box's selection.
    if (fade >= 0)
        ui->fadeBox->setCurrentIndex(fade);
}

void PlayerDialog::currentSongReceived(const CurrentSongRecord& song)
{
    QString label;
    // With an index the label numbers the song from 1, so row 2 gives "3: name", and the row is
    // kept so songReceived can select it once it arrives. The list selection follows only in
    // Normal mode, so a selection made on an edit page is not overwritten.
    if (song.hasIndex) {
        m_currentSong = song.row;
        label = QStringLiteral("%1: %2").arg(song.row + 1).arg(MediaText::completeBaseName(song.indexFile));
        if (m_mode == Normal)
            selectSongRow(song.row);
    } else {
        label = MediaText::completeBaseName(song.file);
    }
    ui->songLabel->setText(label);
    emit songNameChanged(label);
    // The machine's own state: shown, not sent back.
    const QSignalBlocker a(ui->repeatButton);
    const QSignalBlocker b(ui->repSongButton);
    ui->repeatButton->setChecked(song.repeat & CurrentSongRecord::RepeatList);
    ui->repSongButton->setChecked(song.repeat & CurrentSongRecord::RepeatSong);
}

void PlayerDialog::songCountReceived(int count)
{
    // Bumping the generation makes any reply still due for the previous list fail the check in
    // songReceived.
    ++m_songGeneration;
    {
        // orderSongR, reached through rowsRemoved, runs with m_filling set while the rows go; the
        // rollback restores the previous value at the closing brace.
        const QScopedValueRollback<bool> filling(m_filling, true);
        ui->songsList->clear();
        ui->numsList->clear();
    }
    m_songCount = count;
    m_songsArrived = 0;
    ui->numsList->setMaximumWidth(MediaText::numberColumnWidth(count));
    ui->butFind->setVisible(count > 0);
    ui->butFilter->setVisible(count > 0);
    ui->butFindNext->hide();
    ui->butFind->setText(tr("Find"));
    if (m_mode == ChangeOrder) {
        // The machine's list changed under the reordering: the moves no longer apply.
        m_moves.clear();
        ui->wizardNextButton->setEnabled(false);
    }
    // Queued so the requests go out after this handler returns.
    QMetaObject::invokeMethod(this, "playlistCntIterator", Qt::QueuedConnection, Q_ARG(uint, uint(count)));
}

// Requests one record per row, each tagged with the generation current when the loop started.
void PlayerDialog::playlistCntIterator(uint count)
{
    const int generation = m_songGeneration;
    // A later, smaller count caps the loop: with count 50 queued and m_songCount now 20, only rows
    // 0 to 19 are asked for.
    const int n = int(qMin<uint>(count, uint(m_songCount)));
    for (int row = 0; row < n; ++row) {
        // A newer list replaces this one while the requests go out (they wait for room).
        if (generation != m_songGeneration)
            return;
        MediaLink::request(CmdCode::SongRecord, Payload::make(qint32(row)), this, [this, generation](const QByteArray& p) {
            SongRecord r;
            if (r.decode(p))
                songReceived(r, generation);
        });
    }
}

void PlayerDialog::songReceived(const SongRecord& song, int generation)
{
    // A reply for an older list, or a row outside the list the machine announced.
    if (generation != m_songGeneration || song.row < 0 || song.row >= m_songCount)
        return;
    // Song data longer than MaxSongDataBytes is not parsed; the row shows with empty data.
    const SongData data = song.data.size() <= MediaLimits::MaxSongDataBytes ? SongData::fromText(song.data) : SongData();
    QListWidgetItem* number;
    QListWidgetItem* item;
    {
        // m_filling is set only while empty items are created, so orderSongI, reached through
        // rowsInserted, sees the fill.
        const QScopedValueRollback<bool> filling(m_filling, true);
        number = itemAt(ui->numsList, song.row);
        item = itemAt(ui->songsList, song.row);
    }
    number->setText(QString::number(song.row + 1));
    number->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // NameRole is set on the first reply for a row, so a repeated reply for that row is not
    // counted again.
    if (!item->data(NameRole).isValid())
        ++m_songsArrived;
    item->setText(MediaText::songText(song.file, data));
    item->setData(PeriodRole, data.cat1);
    item->setData(MomentRole, data.cat2);
    item->setData(VolLRole, data.volL);
    item->setData(VolRRole, data.volR);
    item->setData(NameRole, MediaText::completeBaseName(song.file));
    // Categories gathered here feed the filter boxes in filterClick.
    addCategory(m_periods, data.cat1);
    addCategory(m_moments, data.cat2);
    // A song that arrives while a filter is set is shown or hidden by it.
    const QString period = ui->filterCat1Combo->currentText();
    const QString moment = ui->filterCat2Combo->currentText();
    const bool shown = (period.isEmpty() || period == data.cat1) && (moment.isEmpty() || moment == data.cat2);
    // Rows change only when their hidden state differs from what the filter wants, and both lists
    // change together so numbers stay beside their songs.
    if (ui->songsList->isRowHidden(song.row) == shown) {
        ui->songsList->setRowHidden(song.row, !shown);
        ui->numsList->setRowHidden(song.row, !shown);
    }
    if (song.row == m_currentSong && m_mode == Normal)
        selectSongRow(song.row);
}

// True once a count has arrived and every announced row has both arrived and a list item; a count
// of 0 is complete at once.
bool PlayerDialog::songsComplete() const
{
    return m_songGeneration > 0 && m_songsArrived == m_songCount && ui->songsList->count() == m_songCount;
}

bool PlayerDialog::groupsComplete() const
{
    return m_groupGeneration > 0 && m_groupsArrived == m_groupCount && ui->groupsList->count() == m_groupCount;
}

void PlayerDialog::groupCountReceived(int count)
{
    ++m_groupGeneration;
    ui->groupsList->clear();
    m_groupCount = count;
    m_groupsArrived = 0;
    // Queued like the song requests; groupCntIterator follows the same generation scheme.
    QMetaObject::invokeMethod(this, "groupCntIterator", Qt::QueuedConnection, Q_ARG(uint, uint(count)));
}

void PlayerDialog::groupCntIterator(uint count)
{
    const int generation = m_groupGeneration;
    const int n = int(qMin<uint>(count, uint(m_groupCount)));
    for (int row = 0; row < n; ++row) {
        if (generation != m_groupGeneration)
            return;
        MediaLink::request(CmdCode::GroupRecord, Payload::make(qint32(row)), this, [this, generation](const QByteArray& p) {
            GroupRecord r;
            if (r.decode(p))
                groupReceived(r, generation);
        });
    }
}

void PlayerDialog::groupReceived(const GroupRecord& group, int generation)
{
    // Same checks as songReceived: a stale generation or a row outside the announced count is
    // dropped.
    if (generation != m_groupGeneration || group.row < 0 || group.row >= m_groupCount)
        return;
    QString name = MediaText::groupName(group.name);
    // Two fixed names from the machine are shown translated; others are shown as received once
    // ".vgrp" is dropped.
    if (name == QLatin1String("Internal memory"))
        name = tr("Internal memory");
    else if (name == QLatin1String("Recordings"))
        name = tr("Recordings");
    QListWidgetItem* item = itemAt(ui->groupsList, group.row);
    // Arrival counts when the row's text was still empty, so a repeated reply does not count
    // twice.
    if (item->text().isEmpty())
        ++m_groupsArrived;
    item->setText(name);
    const QString kind = MediaText::groupKind(group.file);
    // The kind is stored only for "$$$" names and cleared otherwise, so a row filled twice does
    // not keep an older kind.
    item->setData(KindRole, kind.isEmpty() ? QVariant() : QVariant(kind));
    if (group.row == m_currentGroup && m_mode == Normal)
        ui->groupsList->setCurrentRow(group.row);
}

void PlayerDialog::currentGroupReceived(const GroupRecord& group)
{
    // The group is stored in every mode, so groupReceived can select it later; the list and the
    // manage page change only in Normal mode.
    m_currentGroup = group.row;
    if (m_mode != Normal)
        return;
    if (group.row >= 0 && group.row < ui->groupsList->count())
        ui->groupsList->setCurrentRow(group.row);
    manageCancel();
}

void PlayerDialog::selectSongRow(int row)
{
    // Rows may not have arrived yet; such a row is selected later by songReceived.
    if (row < 0 || row >= ui->songsList->count())
        return;
    ui->songsList->setCurrentRow(row);
    ui->songsList->scrollToItem(ui->songsList->item(row));
}

// ---------------------------------------------------------------------------------------
// Transport

void PlayerDialog::playerPlay()
{
    MediaLink::send(CmdCode::PlayerPlay);
}

void PlayerDialog::playerPause()
{
    MediaLink::send(CmdCode::PlayerPause);
}

void PlayerDialog::playerStop()
{
    // While playing the stop button stays lit until the machine reports it stopped (a
    // fade may take a few seconds).
    if (ui->playButton->isHidden())
        ui->stopButton->enableChange(true);
    MediaLink::send(CmdCode::PlayerStop);
}

void PlayerDialog::playerSeek(int ms)
{
    // The second field is 0 for the slider's position and 1 for the steps of 2000 ms sent by
    // fast-forward and rewind.
    MediaLink::send(CmdCode::PlayerSeek, Payload::make(qint32(ms), qint8(0)));
}

void PlayerDialog::playerFfw()
{
    MediaLink::send(CmdCode::PlayerSeek, Payload::make(qint32(2000), qint8(1)));
}

void PlayerDialog::playerRew()
{
    MediaLink::send(CmdCode::PlayerSeek, Payload::make(qint32(-2000), qint8(1)));
}

void PlayerDialog::playerNext()
{
    MediaLink::send(CmdCode::PlayerNext);
}

void PlayerDialog::playerPrev()
{
    MediaLink::send(CmdCode::PlayerPrevious);
}

void PlayerDialog::sendAutoPlay()
{
    // The touch flag stays on while the touch player is open; repeating the song wins over
    // repeating the list when both are checked.
    int mode = m_touchActive ? OneTouch : 0;
    if (ui->repSongButton->isChecked())
        mode |= RepeatSong;
    else if (ui->repeatButton->isChecked())
        mode |= RepeatList;
    MediaLink::send(CmdCode::PlayerAutoPlay, Payload::make(qint32(mode)));
}

void PlayerDialog::playerAutoPlay(bool on)
{
    if (on) {
        // The two repeat modes exclude each other; the one switched off sends nothing itself.
        QPushButton* other = sender() == ui->repSongButton ? ui->repeatButton : ui->repSongButton;
        const QSignalBlocker blocker(other);
        other->setChecked(false);
    }
    sendAutoPlay();
}

// Opens the touch player modally and switches the machine to one-touch play for its duration, then
// shows this dialog again and drops the one-touch flag.
void PlayerDialog::playerOneTouch()
{
    m_touchActive = true;
    // Repeat song survives into one-touch play; otherwise both repeat buttons are cleared without
    // sending.
    if (ui->repSongButton->isChecked()) {
        MediaLink::send(CmdCode::PlayerAutoPlay, Payload::make(qint32(OneTouch | RepeatSong)));
    } else {
        MediaLink::send(CmdCode::PlayerAutoPlay, Payload::make(qint32(OneTouch)));
        const QSignalBlocker a(ui->repeatButton);
        const QSignalBlocker b(ui->repSongButton);
        ui->repeatButton->setChecked(false);
        ui->repSongButton->setChecked(false);
    }

    // The touch player belongs to the window above, so it survives this dialog closing
    // (a lost link) while it runs; it is then closed too.
    const QPointer<PlayerDialog> self(this);
    {
        PlayerTouchDialog touch(parentWidget());
        touch.setWindowTitle(windowTitle());
        touch.attachRepeat(ui->repSongButton, ui->repeatButton);
        touch.attachTransport(ui->playButton, ui->stopButton);
        touch.setSongName(ui->songLabel->text());
        connect(this, &PlayerDialog::playbackChanged, &touch, &PlayerTouchDialog::playbackChange);
        connect(this, &PlayerDialog::songNameChanged, &touch, &PlayerTouchDialog::songName);
        // This dialog closing while the touch player runs rejects it, which ends exec below.
        connect(this, &QDialog::finished, &touch, &QDialog::reject);
        hide();
        touch.exec();
    }
    // The guard tells whether this dialog was deleted while exec ran; if so nothing below may
    // touch it.
    if (!self)
        return;
    QTimer::singleShot(10, this, &QWidget::show);

    // Leaving one-touch: only repeat song is kept, and the buttons are set without sending back.
    m_touchActive = false;
    const QSignalBlocker a(ui->repeatButton);
    const QSignalBlocker b(ui->repSongButton);
    if (ui->repSongButton->isChecked()) {
        MediaLink::send(CmdCode::PlayerAutoPlay, Payload::make(qint32(RepeatSong)));
        ui->repeatButton->setChecked(false);
        ui->repSongButton->setChecked(true);
    } else {
        MediaLink::send(CmdCode::PlayerAutoPlay, Payload::make(qint32(0)));
        ui->repeatButton->setChecked(false);
        ui->repSongButton->setChecked(false);
    }
}

void PlayerDialog::playlistSelect()
{
    // Outside Normal mode a touch only picks songs for the current page's action.
    if (m_mode != Normal) {
        enableNext();
        return;
    }
    const int row = ui->songsList->currentRow();
    if (row >= 0)
        MediaLink::call(CmdCode::PlayerSelect, Payload::make(qint32(0), qint32(row), qint32(0)));
}

void PlayerDialog::groupSelect()
{
    if (m_mode != Normal) {
        enableNext();
        return;
    }
    const int row = ui->groupsList->currentRow();
    if (row < 0)
        return;
    // Stored at once so a group reply arriving before the machine confirms keeps this row
    // selected.
    m_currentGroup = row;
    MediaLink::call(CmdCode::SelectGroup, Payload::make(qint32(row)));
}

void PlayerDialog::fadeSelect(int index)
{
    const QVariant value = ui->fadeBox->itemData(index);
    // An index without item data sends nothing.
    if (value.isValid())
        MediaLink::send(CmdCode::PlayerFade, Payload::make(qint32(value.toInt())));
}

// ---------------------------------------------------------------------------------------
// Find and filter

int PlayerDialog::findFrom(int row) const
{
    // Hidden rows are skipped, and a row matches on its song text or its number, ignoring case:
    // "12" finds number 12 but also 112 and any name containing 12.
    for (int r = qMax(0, row); r < ui->songsList->count(); ++r) {
        if (ui->songsList->isRowHidden(r))
            continue;
        const QListWidgetItem* number = ui->numsList->item(r);
        if (ui->songsList->item(r)->text().contains(m_searchText, Qt::CaseInsensitive)
            || (number && number->text().contains(m_searchText, Qt::CaseInsensitive)))
            return r;
    }
    return -1;
}

void PlayerDialog::showMatch(int row)
{
    selectSongRow(row);
    playlistSelect();
}

void PlayerDialog::findFirst()
{
    // The Find button doubles as End: while Next is shown, pressing it ends the search.
    if (!ui->butFindNext->isHidden()) {
        // The button reads "End" while further matches can be stepped through.
        ui->butFindNext->hide();
        ui->butFind->setText(tr("Find"));
        return;
    }
    const QString text = VirtualInput::getText(this, tr("Find"), tr("Type a name or position of song:"));
    // A cancelled or empty entry leaves the previous search text as it was.
    if (text.isEmpty())
        return;
    m_searchText = text;
    const int row = findFrom(0);
    if (row < 0) {
        ui->butFindNext->hide();
        notice(tr("No matches."));
        return;
    }
    showMatch(row);
    // Next is offered only when a second match exists after the first.
    if (findFrom(row + 1) >= 0) {
        ui->butFindNext->show();
        ui->butFind->setText(tr("End"));
    }
}

void PlayerDialog::findNext()
{
    const int start = ui->songsList->currentRow() + 1;
    int row = findFrom(start);
    // Nothing after the current row: wrap to the top, unless the search already started there.
    if (row < 0 && start > 0)
        row = findFrom(0);
    if (row < 0) {
        ui->butFindNext->hide();
        notice(tr("No matches."));
        return;
    }
    showMatch(row);
}

void PlayerDialog::filterClick()
{
    // Rebuilds a box from the collected values, sorted and without empties or duplicates, with an
    // empty first entry meaning no filter; the previous choice is kept when still present,
    // otherwise index 0.
    auto refill = [](QComboBox* box, QStringList values) {
        const QString chosen = box->currentText();
        values.removeAll(QString());
        values.removeDuplicates();
        values.sort(Qt::CaseSensitive);
        box->clear();
        box->addItem(QString());
        box->addItems(values);
        box->setCurrentIndex(qMax(0, box->findText(chosen)));
    };
    refill(ui->filterCat1Combo, m_periods);
    refill(ui->filterCat2Combo, m_moments);
    showPage(ui->filterPage);
}

void PlayerDialog::filterSearch()
{
    const QString period = ui->filterCat1Combo->currentText();
    const QString moment = ui->filterCat2Combo->currentText();
    for (int r = 0; r < ui->songsList->count(); ++r) {
        const QListWidgetItem* item = ui->songsList->item(r);
        // An empty choice matches any value.
        const bool shown = (period.isEmpty() || period == item->data(PeriodRole).toString())
                           && (moment.isEmpty() || moment == item->data(MomentRole).toString());
        ui->songsList->setRowHidden(r, !shown);
        ui->numsList->setRowHidden(r, !shown);
    }
    showPage(ui->playerPage);
}

void PlayerDialog::filterClear()
{
    // Index 0 is the empty entry, so the search below shows every row.
    ui->filterCat1Combo->setCurrentIndex(0);
    ui->filterCat2Combo->setCurrentIndex(0);
    filterSearch();
}

void PlayerDialog::songListHome()
{
    // Moves to the top through the kinetic scroller that owns the song list's scrolling.
    QScroller::scroller(ui->songsList->viewport())->scrollTo(QPointF(0, 0));
}

void PlayerDialog::updateFreeSpace()
{
    MachineContext* context = MachineContext::instance();
    int used = 0, total = 0;
    const QPointer<PlayerDialog> self(this);  // the wait for the reply runs events
    // The label is left unchanged when there is no context or the query fails; updateFreeSpace is
    // invoked by name, so it must stay a slot or invokable.
    if (context && RemCmd::storageInfo(context->machineSocket(), context->rpcService(), &used, &total) && self)
        ui->spaceLabel->setText(tr("Int.: %1MB / %2MB").arg(used).arg(total));
}

void PlayerDialog::notice(const QString& text)
{
    new AlertDialog(text, this);
}

void PlayerDialog::addCategory(QStringList& list, const QString& value)
{
    // Empty values and repeats are skipped; order is first seen, and filterClick sorts.
    if (!value.isEmpty() && !list.contains(value))
        list.append(value);
}
