#pragma once
// The remote control of the mixer's song player and the manager of its song library.
// The player runs on the machine; every action here is a machine command, and the group
// and song lists are rebuilt from the machine's answers and notifications, never edited
// locally.  The library management (the manage, wizard and song-data pages) lives in
// playerlibrary.cpp.

#include <QAbstractItemView>
#include <QDialog>
#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QStringList>

#include "panel/waitdialog.h"

namespace Ui { class PlayerDialog; }

class QListWidgetItem;
class QPushButton;
struct CurrentSongRecord;
struct GroupRecord;
struct PlayerStatusRecord;
struct SongRecord;

class PlayerDialog : public QDialog {
    Q_OBJECT
public:
    // The states of the management wizard.
    enum Mode {
        Normal = 0,
        AddChooseSongs = 1,
        AddChooseGroup = 2,
        DeleteSongs = 3,
        ChangeOrder = 4,
        CopySongs = 5,
        ChangeTempo = 6,
        EditSongData = 7,
    };
    // Bits of the auto-play mode sent with 297.
    enum AutoPlay { RepeatList = 1, RepeatSong = 2, OneTouch = 4 };

    explicit PlayerDialog(QWidget* parent = nullptr);
    ~PlayerDialog() override;

    int mode() const { return m_mode; }
    int currentSong() const { return m_currentSong; }
    int currentGroup() const { return m_currentGroup; }
    bool mediaPresent() const { return m_mediaPresent; }
    bool touchActive() const { return m_touchActive; }
    const QList<int>& moves() const { return m_moves; }
    const QStringList& periods() const { return m_periods; }
    const QStringList& moments() const { return m_moments; }
    // The lists are complete: the machine announced them and every row has arrived.
    bool songsComplete() const;
    bool groupsComplete() const;
    // The open progress box of a long job, if any.
    WaitDialog* waitDialog() const { return m_wait; }

signals:
    void playbackChanged(bool stopped);
    void songNameChanged(const QString& name);

public slots:
    void playlistCntIterator(uint count);
    void groupCntIterator(uint count);
    void playerPlay();
    void playerPause();
    void playerStop();
    void playerSeek(int ms);
    void playerFfw();
    void playerRew();
    void playerNext();
    void playerPrev();
    void playerAutoPlay(bool on);
    void playerOneTouch();
    void playlistSelect();
    void groupSelect();
    void fadeSelect(int index);
    void findFirst();
    void findNext();
    void filterClick();
    void filterSearch();
    void filterClear();
    void manageClick();
    void manageCancel();
    void newGroupClick();
    void renGroupClick();
    void delGroupClick();
    void usbCopyClick();
    void addSongClick();
    void tempoClick();
    void backupClick();
    void restoreClick();
    void metaClick();
    void metaSave();
    void metaCat1Click();
    void metaCat2Click();
    void metaZeroClick();
    void orderSongClick();
    void orderSongR(const QModelIndex& parent, int first, int last);
    void orderSongI(const QModelIndex& parent, int first, int last);
    void delSongClick();
    void renSongClick();
    void usbSaveListClick();
    void enableNext();
    void wizardClick();
    void wizardCancel();
    void songListHome();
    void updateFreeSpace();

private:
    // Receivers of the machine's records.
    void statusReceived(const PlayerStatusRecord& status);
    void currentSongReceived(const CurrentSongRecord& song);
    void songCountReceived(int count);
    void songReceived(const SongRecord& song, int generation);
    void groupCountReceived(int count);
    void groupReceived(const GroupRecord& group, int generation);
    void currentGroupReceived(const GroupRecord& group);

    void buildForm();
    void connectForm();
    void registerNotifications();
    void bindVolumeStrips();
    // Kinetic scrolling of the song list (off while songs are dragged to reorder).
    void setSongScrolling(bool kinetic);
    // Shows a page and enables the lists and the manage button as that page needs.
    void showPage(QWidget* page);
    void sendAutoPlay();
    void selectSongRow(int row);
    int findFrom(int row) const;
    void showMatch(int row);
    QString currentGroupKind() const;
    QList<int> selectedSongRows() const;
    static void addCategory(QStringList& list, const QString& value);
    void setCategoryButton(QPushButton* button, const QString& value);
    QString categoryValue(const QPushButton* button) const;
    void categoryClick(QPushButton* button, const QString& key, const QString& title, QStringList& list);
    // Library operations shared by the wizard steps.
    void startJob(const QString& text, quint16 progressCode, quint16 command, const QByteArray& request,
                  const QString& failure, const QString& failureTitle);
    bool usbBackupExists();
    void arrangeManageButtons();
    void startWizard(int mode, const QString& label, QAbstractItemView::SelectionMode selection, bool drag = false);
    void notice(const QString& text);
    void failure(const QString& text, const QString& title);
    void finishOperation();
    void restoreSongOffsets();

    Ui::PlayerDialog* ui;
    int m_currentSong = 0;
    int m_currentGroup = 0;
    bool m_mediaPresent = false;
    int m_mode = Normal;
    int m_insertRow = 0;
    QList<int> m_moves;
    QString m_searchText;
    bool m_touchActive = false;
    QStringList m_periods;
    QStringList m_moments;

    // The lists the machine announced and the generation of their requests: replies to
    // requests of an older list are dropped.
    int m_songCount = 0;
    int m_songsArrived = 0;
    int m_songGeneration = 0;
    int m_groupCount = 0;
    int m_groupsArrived = 0;
    int m_groupGeneration = 0;
    bool m_filling = false;        // the song list is being rebuilt, not reordered
    bool m_volumesBound = false;
    QPointer<WaitDialog> m_wait;
    double m_savedOffsetL = 0;     // the player's offsets before the song-data page opened
    double m_savedOffsetR = 0;
    bool m_offsetsSaved = false;
};
