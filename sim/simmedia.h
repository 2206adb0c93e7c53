#pragma once
// The machine's media: the song library (internal memory, recordings, the USB stick and
// the user's groups), the player that plays from it on a clock, the recorder that writes
// WAV files, and the long library jobs (copy, tempo change, backup, restore) that report
// their progress.  State lives in the data folder:
//   songs/        the internal memory's songs
//   recordings/   the recorder's files
//   groups/*.vgrp the user's groups, one song path per line
//   usb/          the USB stick's content (kept while the stick is out)
//   songdata.json the song data of every song, by path
// and the player's settings in machine.ini.  Song files stand in for real audio: a small
// text with the song's duration ("VXSONG" header); recordings are real WAV files.

#include "link/mediarecords.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>

class SimMachine;

class SimMedia : public QObject {
    Q_OBJECT
public:
    enum Kind { Folder, Usb, Ordinary };
    struct Group {
        Kind kind = Ordinary;
        QString file;        // what the panel sees: "$$$DIR/songs", "$$$DEV/usb", "Week.vgrp"
        QString name;        // display name
        QString folder;      // folder groups: the folder below the data folder
        QStringList songs;   // song paths below the data folder
    };
    // One progress notification per step of a long job.
    static constexpr int JobStepMs = 100;
    static constexpr int ClockMs = 500;       // the player's status while playing
    static constexpr int RecordTickMs = 1000; // the recorder's status while recording
    static constexpr int WavRate = 22050;     // recordings: 16-bit stereo at this rate
    static constexpr int MaxGroupName = 64;

    // The machine's media, created on first use (it lives as long as the machine).
    static SimMedia* of(SimMachine* machine);
    ~SimMedia() override;

    // ---- library
    int groupCount() const { return m_groups.size(); }
    const Group* group(int row) const;
    int currentGroupRow() const;
    const Group* currentGroup() const { return group(currentGroupRow()); }
    QString songFile(const QString& path) const;          // the file name as the panel sees it
    SongRecord songRecord(int row) const;                 // of the current group
    GroupRecord groupRecord(int row) const;
    bool usbPresent() const { return m_usb; }
    QString usbFolder() const;                             // absolute; null while the stick is out
    // -1 when the song cannot be played.
    qint32 songDuration(const QString& path);

    bool createGroup(const QString& name);
    bool renameGroup(int row, const QString& name);
    bool deleteGroup(int row);
    bool addSongs(int destination, const QList<qint32>& rows, int* duplicates);
    bool deleteSongs(int groupRow, const QList<qint32>& rows);
    bool reorderSongs(int groupRow, const QList<qint32>& pairs);
    bool renameSong(int groupRow, int row, const QString& name);
    bool saveListToUsb();
    bool setSongData(int row, const QByteArray& text);
    bool renameCategory(const QString& key, const QString& from, const QString& to);
    bool selectGroup(int row);

    // Long jobs: false when refused (another job runs, bad input); progress follows.
    bool startCopy(int groupRow, const QList<qint32>& rows);
    bool startTempo(int groupRow, int percent, const QList<qint32>& rows);
    bool startBackup(const QString& name);
    bool startRestore(const QString& name);
    bool jobRunning() const { return m_job.timer.isActive(); }

    // ---- player
    PlayerStatusRecord status() const;
    CurrentSongRecord currentSong() const;
    int currentSongRow() const { return m_song; }
    bool playing() const { return m_state == PlayerStatusRecord::Playing; }
    int autoPlay() const { return m_autoPlay; }
    void selectSong(int row);
    void play();
    void pause();
    void stop();
    void seek(qint32 ms, bool relative);
    void next();
    void previous();
    void setAutoPlay(int mode);
    void setFade(int value);

    // ---- recorder
    RecorderStatusRecord recorderStatus() const;
    void record(const QString& name, bool start, bool usb);
    void stopRecording();
    bool recording() const { return m_rec.file.isOpen(); }

    // A WAV header for dataBytes of 16-bit stereo at WavRate.
    static QByteArray wavHeader(quint32 dataBytes);
    // Writes frames of the recorder's test tone, continuing from frame `from`.
    static void writeTone(QIODevice* out, qint64 from, qint64 frames);

    // ---- control channel
    void setUsbPresent(bool present);
    // Makes the internal memory hold at least n songs.
    int fillSongs(int n);
    // Makes the song at row of the current group unplayable.
    bool breakSong(int row);
    QString describePlayer() const;
    QString describeRecorder() const;
    QStringList currentSongNames() const;

private:
    explicit SimMedia(SimMachine* machine);

    // Library state.
    void load();
    void save();
    void scheduleSave();
    void createDefaultLibrary();
    void rescan();
    QStringList folderSongs(const QString& folder) const;
    QStringList readGroupFile(const QString& name) const;
    bool writeGroupFile(const Group& g);
    int rowOfFile(const QString& file) const;
    bool validGroupName(const QString& name, int except) const;
    static QString plainName(const QString& name);
    QString uniquePath(const QString& folder, const QString& base, const QString& suffix) const;
    void forgetSong(const QString& path);
    void renamePath(const QString& from, const QString& to);
    bool writeSongFile(const QString& path, qint32 durationMs);
    bool validRows(const Group* g, const QList<qint32>& rows) const;

    // Notifications to every panel.
    void notifyStatus();
    void notifyCurrentSong();
    void notifySongs();
    void notifyGroups();
    void notifySongRow(int row);
    // After the library changed: lists, the current song and the status.
    void libraryChanged(bool groups);

    // Player.
    void tick();
    void startSong(int row, bool playing);
    void endOfSong();
    qint32 currentDuration();

    // Jobs.
    void startJob(quint16 progressCode, int steps, std::function<void()> finish);
    void jobStep();

    // Recorder.
    void recordTick();
    void appendSamples(qint64 untilMs);
    void finishRecording();

    SimMachine* m_machine;
    QDir m_dir;
    QList<Group> m_groups;
    QString m_currentGroupFile;
    QHash<QString, QByteArray> m_songData;   // path -> song-data text
    QHash<QString, qint32> m_durations;      // path -> ms, -1 unplayable
    bool m_usb = true;
    QTimer m_saveTimer;

    // Player.
    int m_song = 0;
    int m_state = PlayerStatusRecord::Stopped;
    qint64 m_position = 0;
    qint64 m_clockAt = 0;
    int m_autoPlay = 0;
    int m_fade = 100;
    qint64 m_fadeEnd = -1;                   // ms of the machine clock when a fading stop ends
    QTimer m_clock;

    struct Job {
        QTimer timer;
        quint16 code = 0;
        int done = 0;
        int total = 0;
        std::function<void()> finish;
    } m_job;

    struct Recording {
        QFile file;
        QString path;            // below the data folder
        qint64 startedAt = 0;
        qint64 samples = 0;      // sample frames written
        bool usb = false;
        QString lastFile;
        QTimer timer;
    } m_rec;
    bool m_recordToUsb = false;
};
