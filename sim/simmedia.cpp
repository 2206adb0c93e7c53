// The machine's song library: groups, songs, song data, the USB stick, the long library
// jobs and the state kept in the data folder.  The player and the recorder are in
// simplayer.cpp and simrecorder.cpp.

#include "simmedia.h"

#include "link/cmdcodes.h"
#include "link/payload.h"
#include "link/streamsettings.h"
#include "sim/simarchive.h"
#include "sim/simmachine.h"

#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QtEndian>
#include <cmath>

namespace {
// Keeps a simulated machine's song library in its data folder: song files under songs, recordings
// and usb, group files that list song paths, and library.json with per-song data and player
// settings. rescan rebuilds the in-memory group list from disk. Edits to groups and song lists
// write their files first and then call libraryChanged, which rescans, schedules a delayed save
// and notifies every panel. Songs are named by paths relative to the data folder, and the current
// group by its file, so a selection survives rows shifting. Copies, tempo changes, backups and
// restores run as timed jobs whose real work happens in a callback at the last step.
const char* const SongsFolder = "songs";
const char* const RecordingsFolder = "recordings";
const char* const GroupsFolder = "groups";
const char* const UsbFolder = "usb";
const char* const StateFile = "library.json";
const char* const GroupSuffix = ".vgrp";
const char* const BackupSuffix = ".audbkp";
// How the panel sees the stick's files.
const char* const UsbMount = "../mnt/sd/";

// The first bytes of every song file written by writeSongFile; songDuration recognises a song by
// this prefix and reads key=value tags after it.
const QByteArray SongMagic("VXSONG\n");

// Mixes each UTF-16 unit of the text into the seeded value by xor and then multiply. The same seed
// and text always give the same number, so a machine's generated durations repeat from run to run.
quint32 hash(quint32 seed, const QString& text)
{
    quint32 h = 2166136261u ^ seed;
    for (QChar c : text) {
        h ^= c.unicode();
        h *= 16777619u;
    }
    return h;
}

// Only the extension decides, in any letter case: "Largo.MP3" counts and "Largo.ogg" does not.
bool audioFile(const QString& name)
{
    return name.endsWith(QLatin1String(".mp3"), Qt::CaseInsensitive)
           || name.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive);
}

// The files a library backup holds (below the data folder).
bool libraryFile(const QString& name)
{
    // The prefixes match the forward-slash relative paths that QDir::relativeFilePath produces, so
    // "songs/Largo.mp3" and "library.json" count but "usb/..." never does.
    return name.startsWith(QLatin1String("songs/")) || name.startsWith(QLatin1String("recordings/"))
           || name.startsWith(QLatin1String("groups/")) || name == QLatin1String(StateFile);
}

// A fresh machine's library: a few songs with their period and moment, two groups, and a
// USB stick with songs of its own.
struct DefaultSong {
    // Title, period (cat1), moment (cat2) and a level in dB; an empty string means no category.
    const char* title;
    const char* cat1;
    const char* cat2;
    // Applied to both channels; only "Trumpet Voluntary" differs from 0 here.
    double volL;
};
const DefaultSong defaultSongs[] = {
    {"Amazing Grace", "Ordinary Time", "Entrance", 0},
    {"Ave Maria", "Advent", "Offertory", 0},
    {"Canon in D", "", "Entrance", 0},
    {"Ode to Joy", "Easter", "Recessional", 0},
    {"Hallelujah", "Easter", "", 0},
    {"Jesu, Joy of Man's Desiring", "Christmas", "Communion", 0},
    {"Air on the G String", "", "Communion", 0},
    {"Trumpet Voluntary", "", "Entrance", -3.0},
    {"Wedding March", "", "Recessional", 0},
    {"Panis Angelicus", "Ordinary Time", "Communion", 0},
    {"Largo", "", "", 0},
    {"Silent Night", "Christmas", "Communion", 0},
};
// Titles that become "songs/<title>.mp3", the same paths folderSongs reports, so group entries
// match the internal memory songs.
const char* const sundayGroup[] = {"Amazing Grace", "Canon in D", "Ave Maria", "Panis Angelicus", "Ode to Joy"};
const char* const weddingGroup[] = {"Trumpet Voluntary", "Air on the G String", "Wedding March"};
const char* const usbSongs[] = {"Hymns/Abide with Me", "Hymns/Be Thou My Vision", "Morning Has Broken",
                                "Pachelbel Canon (live)"};
}  // namespace

// Returns the media object already attached as a direct child of the machine, or creates one, so
// repeated calls share one instance.
SimMedia* SimMedia::of(SimMachine* machine)
{
    if (auto* media = machine->findChild<SimMedia*>(QString(), Qt::FindDirectChildrenOnly))
        return media;
    return new SimMedia(machine);
}

SimMedia::SimMedia(SimMachine* machine) : QObject(machine), m_machine(machine), m_dir(machine->dataDir())
{
    // Single shot: scheduleSave restarts it, so a burst of edits produces one write 300 ms after
    // the last one.
    m_saveTimer.setSingleShot(true);
    connect(&m_saveTimer, &QTimer::timeout, this, &SimMedia::save);
    connect(&m_clock, &QTimer::timeout, this, &SimMedia::tick);
    connect(&m_job.timer, &QTimer::timeout, this, &SimMedia::jobStep);
    connect(&m_rec.timer, &QTimer::timeout, this, &SimMedia::recordTick);
    connect(machine, &SimMachine::saveState, this, &SimMedia::save);
    // The machine goes before its children: from then on only the data folder is used.
    connect(machine, &QObject::destroyed, this, [this] { m_machine = nullptr; });
    // After a restore of the machine's state, reread library.json and tell panels about
    // everything, groups included.
    connect(machine, &SimMachine::restored, this, [this] {
        load();
        libraryChanged(true);
    });
    // A missing songs folder is taken as a fresh machine; an existing one is never overwritten
    // with the defaults.
    if (!m_dir.exists(QLatin1String(SongsFolder)))
        createDefaultLibrary();
    load();
    // The option can only remove the stick; when it is set, the value saved in library.json
    // stands.
    if (!machine->options().usb)
        m_usb = false;
    // Runs before the first rescan, so m_groups is still empty and fillSongs sends no
    // notifications.
    if (machine->options().songs > 0)
        fillSongs(machine->options().songs);
    // Builds m_groups and corrects a saved group or song row that no longer exists.
    rescan();
}

SimMedia::~SimMedia()
{
    if (recording())
        finishRecording();
    // Uses only m_dir and member data, so it also works after the machine is gone.
    save();
}

// ---------------------------------------------------------------------------------------
// State in the data folder

void SimMedia::createDefaultLibrary()
{
    m_dir.mkpath(QLatin1String(SongsFolder));
    m_dir.mkpath(QLatin1String(RecordingsFolder));
    m_dir.mkpath(QLatin1String(GroupsFolder));
    m_dir.mkpath(QLatin1String(UsbFolder) + QStringLiteral("/Hymns"));
    // Durations come from the machine's seed and the title: 150000 plus the hash modulo 180000, so
    // each default song lasts between 150000 and 329999 ms.
    const quint32 seed = m_machine->seed();
    auto duration = [seed](const QString& title) { return qint32(150000 + hash(seed, title) % 180000); };
    for (const DefaultSong& s : defaultSongs) {
        const QString title = QString::fromUtf8(s.title);
        const QString path = QStringLiteral("songs/%1.mp3").arg(title);
        writeSongFile(path, duration(title));
        SongData d;
        d.cat1 = QString::fromUtf8(s.cat1);
        d.cat2 = QString::fromUtf8(s.cat2);
        d.volL = d.volR = s.volL;
        // Only songs that differ from empty song data get an entry; "Largo" (no categories, level
        // 0) gets none.
        if (!d.cat1.isEmpty() || !d.cat2.isEmpty() || d.volL != 0)
            m_songData.insert(path, d.toText());
    }
    for (const char* s : usbSongs)
        writeSongFile(QStringLiteral("usb/%1.mp3").arg(QString::fromUtf8(s)), duration(QString::fromUtf8(s)));
    // Writes a group file "<name>.vgrp" whose lines are the songs' paths in internal memory.
    auto group = [this](const QString& name, const auto& titles) {
        Group g;
        g.file = name + QLatin1String(GroupSuffix);
        for (const char* t : titles)
            g.songs << QStringLiteral("songs/%1.mp3").arg(QString::fromUtf8(t));
        writeGroupFile(g);
    };
    group(QStringLiteral("Sunday"), sundayGroup);
    group(QStringLiteral("Wedding"), weddingGroup);
    // Matches the file of the internal memory group that rescan always builds first.
    m_currentGroupFile = QStringLiteral("$$$DIR/songs");
    save();
}

void SimMedia::load()
{
    // Durations are cleared too, because a restore may have replaced the song files behind the
    // cached paths.
    m_songData.clear();
    m_durations.clear();
    QFile f(m_dir.filePath(QLatin1String(StateFile)));
    QJsonObject root;
    if (f.open(QIODevice::ReadOnly))
        root = QJsonDocument::fromJson(f.readAll()).object();
    const QJsonObject data = root.value(QStringLiteral("songData")).toObject();
    for (auto it = data.begin(); it != data.end(); ++it)
        m_songData.insert(it.key(), it.value().toString().toUtf8());
    const QJsonObject player = root.value(QStringLiteral("player")).toObject();
    // A missing file or key leaves the player on internal memory, song 0, fade 100 and the stick
    // present.
    m_currentGroupFile = player.value(QStringLiteral("group")).toString(QStringLiteral("$$$DIR/songs"));
    m_song = qMax(0, player.value(QStringLiteral("song")).toInt());
    // Only the low three bits are kept: a stored 13 reads back as 5.
    m_autoPlay = player.value(QStringLiteral("autoPlay")).toInt() & 7;
    m_fade = player.value(QStringLiteral("fade")).toInt(100);
    m_usb = player.value(QStringLiteral("usb")).toBool(true);
    m_recordToUsb = player.value(QStringLiteral("recordToUsb")).toBool(false);
    // Playback never resumes from disk: the player starts stopped at position 0.
    m_state = PlayerStatusRecord::Stopped;
    m_position = 0;
    m_clock.stop();
}

void SimMedia::save()
{
    // Stopping the timer drops a pending delayed save that would only repeat this write.
    m_saveTimer.stop();
    QJsonObject data;
    for (auto it = m_songData.cbegin(); it != m_songData.cend(); ++it)
        data.insert(it.key(), QString::fromUtf8(it.value()));
    QJsonObject player{{QStringLiteral("group"), m_currentGroupFile}, {QStringLiteral("song"), m_song},
                       {QStringLiteral("autoPlay"), m_autoPlay},     {QStringLiteral("fade"), m_fade},
                       {QStringLiteral("usb"), m_usb},               {QStringLiteral("recordToUsb"), m_recordToUsb}};
    // QSaveFile writes to a temporary file and replaces library.json only on commit, so a failed
    // write leaves the previous state intact.
    QSaveFile f(m_dir.filePath(QLatin1String(StateFile)));
    if (f.open(QIODevice::WriteOnly)) {
        f.write(QJsonDocument(QJsonObject{{QStringLiteral("songData"), data}, {QStringLiteral("player"), player}}).toJson());
        f.commit();
    }
}

void SimMedia::scheduleSave()
{
    m_saveTimer.start(300);
}

QStringList SimMedia::folderSongs(const QString& folder) const
{
    QStringList songs;
    const QString root = m_dir.filePath(folder);
    // Walks subfolders too but skips symbolic links, so "usb/Hymns/Abide with Me.mp3" is found
    // under usb.
    QDirIterator it(root, QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (audioFile(path))
            songs << m_dir.relativeFilePath(path);
    }
    // Case-insensitive order, matching how rescan sorts group files.
    std::sort(songs.begin(), songs.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    return songs;
}

QStringList SimMedia::readGroupFile(const QString& name) const
{
    // A missing or unreadable group file yields an empty list rather than an error.
    QFile f(m_dir.filePath(QLatin1String(GroupsFolder) + QLatin1Char('/') + name));
    QStringList songs;
    if (!f.open(QIODevice::ReadOnly))
        return songs;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QString path = QString::fromUtf8(line).trimmed();
        // Blank lines and whitespace around a path are dropped, and no more than
        // MediaLimits::MaxSongs entries are read.
        if (!path.isEmpty() && songs.size() < MediaLimits::MaxSongs)
            songs << path;
    }
    return songs;
}

bool SimMedia::writeGroupFile(const Group& g)
{
    m_dir.mkpath(QLatin1String(GroupsFolder));
    QSaveFile f(m_dir.filePath(QLatin1String(GroupsFolder) + QLatin1Char('/') + g.file));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // Always ends with a newline; an empty group writes a single "\n", which readGroupFile reads
    // back as no songs.
    f.write(g.songs.join(QLatin1Char('\n')).toUtf8() + '\n');
    return f.commit();
}

void SimMedia::rescan()
{
    // Remembered by file, not row, because the new list may place the group at a different row.
    const QString current = m_currentGroupFile;
    QList<Group> groups;
    auto folder = [this](Kind kind, const QString& file, const QString& name, const QString& dir) {
        Group g;
        g.kind = kind;
        g.file = file;
        g.name = name;
        g.folder = dir;
        g.songs = folderSongs(dir);
        return g;
    };
    // Fixed order: internal memory, recordings, the group files in case-insensitive name order,
    // and the stick last when present.
    groups << folder(Folder, QStringLiteral("$$$DIR/songs"), QStringLiteral("Internal memory"), QLatin1String(SongsFolder));
    groups << folder(Folder, QStringLiteral("$$$DIR/recordings"), QStringLiteral("Recordings"),
                     QLatin1String(RecordingsFolder));
    QStringList names = QDir(m_dir.filePath(QLatin1String(GroupsFolder)))
                            .entryList({QStringLiteral("*") + QLatin1String(GroupSuffix)}, QDir::Files);
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    for (const QString& name : qAsConst(names)) {
        Group g;
        g.file = name;
        // An ordinary group's name is its file name with the suffix still on; validGroupName chops
        // it off before comparing.
        g.name = name;
        g.songs = readGroupFile(name);
        groups << g;
    }
    if (m_usb)
        groups << folder(Usb, QStringLiteral("$$$DEV/usb"), QStringLiteral("USB"), QLatin1String(UsbFolder));
    m_groups = groups;
    // If the current group vanished (a deleted file, a removed stick) the selection falls back to
    // internal memory at row 0.
    if (rowOfFile(current) < 0)
        m_currentGroupFile = m_groups.first().file;
    const Group* g = currentGroup();
    // Clamps the song row into the group; an empty group gives row 0.
    if (m_song >= g->songs.size())
        m_song = qMax(0, g->songs.size() - 1);
}

int SimMedia::rowOfFile(const QString& file) const
{
    for (int i = 0; i < m_groups.size(); ++i) {
        if (m_groups.at(i).file == file)
            return i;
    }
    return -1;
}

const SimMedia::Group* SimMedia::group(int row) const
{
    // Returns null for any row outside the list, which every caller checks before use.
    return row >= 0 && row < m_groups.size() ? &m_groups.at(row) : nullptr;
}

int SimMedia::currentGroupRow() const
{
    // An unknown file reads as row 0, the first group.
    return qMax(0, rowOfFile(m_currentGroupFile));
}

QString SimMedia::usbFolder() const
{
    return m_usb ? m_dir.filePath(QLatin1String(UsbFolder)) : QString();
}

// Stick songs are reported at the panel's mount point: "usb/Hymns/Abide with Me.mp3" becomes
// "../mnt/sd/Hymns/Abide with Me.mp3"; other paths pass through unchanged.
QString SimMedia::songFile(const QString& path) const
{
    if (path.startsWith(QLatin1String("usb/")))
        return QLatin1String(UsbMount) + path.mid(4);
    return path;
}

qint32 SimMedia::songDuration(const QString& path)
{
    // Failures are cached as -1 as well, so writeSongFile, breakSong, renamePath and forgetSong
    // must drop the entry when a file changes.
    const auto cached = m_durations.constFind(path);
    if (cached != m_durations.cend())
        return *cached;
    qint32 ms = -1;
    QFile f(m_dir.filePath(path));
    if (f.open(QIODevice::ReadOnly)) {
        // Only the first 64 bytes are read, which holds the magic line and the duration tag
        // written by writeSongFile.
        const QByteArray head = f.read(64);
        if (head.startsWith(SongMagic)) {
            const StreamSettings tags(head.mid(SongMagic.size()));
            bool ok = false;
            const int v = tags.value(QStringLiteral("duration"), 0).toInt(&ok);
            // A missing, non-numeric, zero or negative duration leaves the result at -1.
            if (ok && v > 0)
                ms = v;
        } else if (head.startsWith("RIFF") && head.size() >= 44 && head.mid(8, 4) == "WAVE") {
            // A recording: the data that follows the header at the recorder's rate.
            const qint64 bytes = f.size() - 44;
            // 44 is the header size wavHeader writes, and each frame takes 4 bytes (two 16-bit
            // channels); a data section of 4 * WavRate bytes gives 1000 ms.
            ms = qint32(bytes * 1000 / (qint64(WavRate) * 4));
        }
    }
    m_durations.insert(path, ms);
    return ms;
}

bool SimMedia::writeSongFile(const QString& path, qint32 durationMs)
{
    // A plain write: a stand-in of a few bytes needs no atomic replacement (whose sync
    // would make filling a large library take minutes).
    m_dir.mkpath(QFileInfo(m_dir.filePath(path)).path());
    QFile f(m_dir.filePath(path));
    // The cached duration for this path would be stale once the file is rewritten.
    m_durations.remove(path);
    const QByteArray text = SongMagic + QByteArray("duration=") + QByteArray::number(durationMs) + '\n';
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

SongRecord SimMedia::songRecord(int row) const
{
    SongRecord r;
    const Group* g = currentGroup();
    if (!g || row < 0 || row >= g->songs.size())
        return r;
    const QString path = g->songs.at(row);
    r.row = row;
    // completeBaseName strips only the last extension: "songs/Jesu, Joy of Man's Desiring.mp3"
    // gives "Jesu, Joy of Man's Desiring".
    r.title = QFileInfo(path).completeBaseName();
    r.file = songFile(path);
    // Songs without stored data get an empty value.
    r.data = m_songData.value(path);
    return r;
}

GroupRecord SimMedia::groupRecord(int row) const
{
    GroupRecord r;
    if (const Group* g = group(row)) {
        r.row = row;
        r.file = g->file;
        r.name = g->name;
    }
    return r;
}

QByteArray SimMedia::wavHeader(quint32 dataBytes)
{
    QByteArray h;
    QDataStream s(&h, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    s.writeRawData("RIFF", 4);
    // The RIFF size counts everything after its own field: 36 header bytes plus the samples, so
    // the whole header is 44 bytes.
    s << quint32(36 + dataBytes);
    s.writeRawData("WAVEfmt ", 8);
    // fmt chunk: 16 bytes long, PCM, two channels, WavRate frames per second, 4 bytes per frame,
    // 16 bits per sample.
    s << quint32(16) << quint16(1) << quint16(2) << quint32(WavRate) << quint32(WavRate * 4) << quint16(4) << quint16(16);
    s.writeRawData("data", 4);
    s << dataBytes;
    return h;
}

void SimMedia::writeTone(QIODevice* out, qint64 from, qint64 frames)
{
    // A quiet 440 Hz tone on both channels, continuous across calls.
    constexpr int Chunk = 4096;
    QByteArray block;
    for (qint64 done = 0; done < frames; done += Chunk) {
        // Works in blocks of 4096 frames (16 KiB); the last block holds the remainder, e.g. 10000
        // frames are written as 4096, 4096 and 1808.
        const int n = int(qMin<qint64>(Chunk, frames - done));
        block.resize(n * 4);
        auto* p = reinterpret_cast<uchar*>(block.data());
        for (int i = 0; i < n; ++i) {
            // Time comes from the absolute frame index from + done + i, so a second call starting
            // where the first ended continues the wave without a jump.
            const double t = double(from + done + i) / WavRate;
            // An amplitude of 3000 of the 32767 a 16-bit sample allows keeps the tone quiet.
            const qint16 v = qint16(3000 * std::sin(2 * M_PI * 440 * t));
            qToLittleEndian<qint16>(v, p + 4 * i);
            qToLittleEndian<qint16>(v, p + 4 * i + 2);
        }
        out->write(block);
    }
}

// ---------------------------------------------------------------------------------------
// Notifications

void SimMedia::notifyStatus()
{
    m_machine->notifyAll(CmdCode::PlayerStatusN, status().encode());
}

void SimMedia::notifyCurrentSong()
{
    m_machine->notifyAll(CmdCode::PlayerSongChangedN, currentSong().encode());
}

void SimMedia::notifySongs()
{
    m_machine->notifyAll(CmdCode::SongCountN, Payload::make(qint32(currentGroup()->songs.size())));
}

void SimMedia::notifyGroups()
{
    m_machine->notifyAll(CmdCode::GroupCountN, Payload::make(qint32(m_groups.size())));
    // Sent after the count so a panel knows the list size before it hears which group is selected.
    GroupRecord current = groupRecord(currentGroupRow());
    m_machine->notifyAll(CmdCode::CurrentGroupN, current.encode());
}

void SimMedia::notifySongRow(int row)
{
    m_machine->notifyAll(CmdCode::SongChangedN, songRecord(row).encode());
}

void SimMedia::libraryChanged(bool groups)
{
    // Rescans first, so every notification below describes the list as it now is on disk.
    rescan();
    scheduleSave();
    if (groups)
        notifyGroups();
    notifySongs();
    notifyCurrentSong();
    notifyStatus();
}

// ---------------------------------------------------------------------------------------
// Groups

QString SimMedia::plainName(const QString& name)
{
    // A name the machine can use as a file name in one folder.
    QString plain = name.trimmed();
    // Removes the characters reserved in file names; callers refuse any name this changes, so
    // "a/b" is rejected rather than stored as "ab".
    for (const char* bad : {"/", "\\", ":", "*", "?", "\"", "<", ">", "|"})
        plain.remove(QLatin1String(bad));
    plain.remove(QRegExp(QStringLiteral("[\\x0000-\\x001f]")));
    // Leading dots go, so a name cannot make a hidden file or refer to a parent folder: " ..Lent"
    // becomes "Lent".
    while (plain.startsWith(QLatin1Char('.')))
        plain.remove(0, 1);
    return plain.trimmed().left(MaxGroupName);
}

bool SimMedia::validGroupName(const QString& name, int except) const
{
    // Names beginning with "$$$" belong to the folder groups' files.
    if (name.isEmpty() || name.startsWith(QLatin1String("$$$")))
        return false;
    for (int i = 0; i < m_groups.size(); ++i) {
        const Group& g = m_groups.at(i);
        // Compares against the names the panel shows, folder groups included, without case: "usb"
        // clashes with the stick's "USB" while it is present, and "sunday" with the file
        // "Sunday.vgrp".
        const QString shown = g.kind == Ordinary ? g.name.chopped(int(qstrlen(GroupSuffix))) : g.name;
        // except skips the group being renamed, so a rename that only changes letter case is
        // allowed.
        if (i != except && shown.compare(name, Qt::CaseInsensitive) == 0)
            return false;
    }
    return true;
}

bool SimMedia::createGroup(const QString& name)
{
    QString plain = plainName(name);
    // A name ending in the suffix, such as "Lent.vgrp", is chopped and then no longer equals the
    // trimmed input, so it is refused.
    if (plain.endsWith(QLatin1String(GroupSuffix)))
        plain.chop(int(qstrlen(GroupSuffix)));
    if (plain != name.trimmed() || !validGroupName(plain, -1) || m_groups.size() >= MediaLimits::MaxGroups)
        return false;
    Group g;
    g.file = plain + QLatin1String(GroupSuffix);
    // The file is created empty; rescan then picks it up as a new group.
    if (!writeGroupFile(g))
        return false;
    libraryChanged(true);
    return true;
}

bool SimMedia::renameGroup(int row, const QString& name)
{
    const Group* g = group(row);
    const QString plain = plainName(name);
    if (!g || g->kind != Ordinary || plain != name.trimmed() || !validGroupName(plain, row))
        return false;
    const QString file = plain + QLatin1String(GroupSuffix);
    QDir groups(m_dir.filePath(QLatin1String(GroupsFolder)));
    // A name that gives the same file needs no rename; a failed rename, e.g. a clash on a
    // case-insensitive file system, refuses the whole change.
    if (file != g->file && !groups.rename(g->file, file))
        return false;
    // Keeps the selection on the renamed group, since rescan finds it only by its new file.
    if (m_currentGroupFile == g->file)
        m_currentGroupFile = file;
    libraryChanged(true);
    return true;
}

bool SimMedia::deleteGroup(int row)
{
    const Group* g = group(row);
    if (!g || g->kind != Ordinary)
        return false;
    if (!QDir(m_dir.filePath(QLatin1String(GroupsFolder))).remove(g->file))
        return false;
    // Deleting the selected group stops the player and moves to the first group, internal memory,
    // which rescan always builds.
    if (row == currentGroupRow()) {
        m_clock.stop();
        m_state = PlayerStatusRecord::Stopped;
        m_position = 0;
        m_song = 0;
        m_currentGroupFile = m_groups.first().file;
    }
    libraryChanged(true);
    return true;
}

bool SimMedia::selectGroup(int row)
{
    const Group* g = group(row);
    if (!g)
        return false;
    // Selecting the group already shown keeps playback going but still rescans and notifies.
    if (g->file != m_currentGroupFile) {
        m_clock.stop();
        m_fadeEnd = -1;
        m_state = PlayerStatusRecord::Stopped;
        m_position = 0;
        m_song = 0;
        m_currentGroupFile = g->file;
    }
    libraryChanged(true);
    return true;
}

// ---------------------------------------------------------------------------------------
// Songs

bool SimMedia::validRows(const Group* g, const QList<qint32>& rows) const
{
    // Every row must exist in the group; a single bad row refuses the whole request.
    if (!g || rows.isEmpty())
        return false;
    for (qint32 r : rows) {
        if (r < 0 || r >= g->songs.size())
            return false;
    }
    return true;
}

bool SimMedia::addSongs(int destination, const QList<qint32>& rows, int* duplicates)
{
    *duplicates = 0;
    const Group* from = currentGroup();
    // Songs come from rows of the current group, so that group cannot also be the destination.
    if (destination == currentGroupRow() || !validRows(from, rows))
        return false;
    Group* to = destination >= 0 && destination < m_groups.size() ? &m_groups[destination] : nullptr;
    if (!to || to->kind != Ordinary)
        return false;
    // Works on a copy; m_groups changes only through the rescan after the file is written.
    Group changed = *to;
    for (qint32 r : rows) {
        const QString path = from->songs.at(r);
        // Songs already in the destination are skipped and counted: adding rows holding A and B to
        // a group with A adds B and reports 1.
        if (changed.songs.contains(path))
            ++*duplicates;
        else
            changed.songs << path;
    }
    if (!writeGroupFile(changed))
        return false;
    libraryChanged(false);
    return true;
}

void SimMedia::forgetSong(const QString& path)
{
    // A song file that is gone leaves every group and takes its data with it.
    for (Group& g : m_groups) {
        // Edits m_groups in place and rewrites the file of each group that held the path; the
        // caller's rescan reads them back.
        if (g.kind == Ordinary && g.songs.removeAll(path) > 0)
            writeGroupFile(g);
    }
    m_songData.remove(path);
    m_durations.remove(path);
}

void SimMedia::renamePath(const QString& from, const QString& to)
{
    for (Group& g : m_groups) {
        if (g.kind != Ordinary || !g.songs.contains(from))
            continue;
        // The pattern is anchored at both ends so only entries equal to the old path change, not
        // paths that merely contain it.
        g.songs.replaceInStrings(QRegExp(QStringLiteral("^") + QRegExp::escape(from) + QStringLiteral("$")), to);
        writeGroupFile(g);
    }
    if (m_songData.contains(from))
        m_songData.insert(to, m_songData.take(from));
    // The new path's duration is read from the file when next asked for.
    m_durations.remove(from);
}

bool SimMedia::deleteSongs(int groupRow, const QList<qint32>& rows)
{
    const Group* g = group(groupRow);
    // Stick songs cannot be deleted.
    if (!validRows(g, rows) || g->kind == Usb)
        return false;
    QList<qint32> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    // Sorted and without repeats, so each row is removed at most once and the counting below stays
    // right.
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    const bool current = groupRow == currentGroupRow();
    // Deleting the song that is loaded stops playback.
    if (current && sorted.contains(m_song)) {
        m_clock.stop();
        m_fadeEnd = -1;
        m_state = PlayerStatusRecord::Stopped;
        m_position = 0;
    }
    // An ordinary group only loses list entries; the song files stay where they are.
    if (g->kind == Ordinary) {
        Group changed = *g;
        // Removing from the highest row down keeps the lower rows still to remove at their
        // indexes.
        for (int i = sorted.size() - 1; i >= 0; --i)
            changed.songs.removeAt(sorted.at(i));
        if (!writeGroupFile(changed))
            return false;
    } else {
        // In a folder group the files themselves are deleted and the songs leave every group; the
        // paths are copied before forgetSong rewrites groups.
        const QStringList paths = g->songs;
        for (qint32 r : qAsConst(sorted)) {
            QFile::remove(m_dir.filePath(paths.at(r)));
            forgetSong(paths.at(r));
        }
    }
    if (current) {
        // The current row moves up by the number of deleted rows above it: with m_song 5 and rows
        // 1, 3 and 5 deleted, it becomes 3, the song that followed the deleted one.
        int before = 0;
        for (qint32 r : qAsConst(sorted))
            before += r < m_song ? 1 : 0;
        m_song = qMax(0, m_song - before);
    }
    libraryChanged(false);
    return true;
}

bool SimMedia::reorderSongs(int groupRow, const QList<qint32>& pairs)
{
    const Group* g = group(groupRow);
    if (!g || g->kind != Ordinary || pairs.isEmpty() || pairs.size() % 2 != 0)
        return false;
    // Each move inserts a copy of a song at a row, then removes the original, which stands
    // one row further down when it was at or after the insertion.
    QStringList songs = g->songs;
    // The playing song is remembered by path so its new row can be found after the moves.
    const QString playing = m_song < songs.size() ? songs.at(m_song) : QString();
    for (int i = 0; i < pairs.size(); i += 2) {
        const int insert = pairs.at(i);
        const int removed = pairs.at(i + 1);
        const int n = songs.size();
        // removed may be n because the list has grown by one after the insert. Example with
        // [A,B,C]: pair (0,3) inserts C at 0 and removes row 3, giving [C,A,B]; pair (3,0) inserts
        // A at 3 and removes row 0, giving [B,C,A].
        if (insert < 0 || insert > n || removed < 0 || removed > n || removed == insert)
            return false;
        const int original = removed < insert ? removed : removed - 1;
        songs.insert(insert, songs.at(original));
        songs.removeAt(removed);
    }
    Group changed = *g;
    changed.songs = songs;
    if (!writeGroupFile(changed))
        return false;
    if (groupRow == currentGroupRow() && !playing.isEmpty())
        m_song = qMax(0, songs.indexOf(playing));
    libraryChanged(false);
    return true;
}

QString SimMedia::uniquePath(const QString& folder, const QString& base, const QString& suffix) const
{
    QString path = folder + QLatin1Char('/') + base + suffix;
    // Adds -2, -3 and so on before the suffix until the name is free: "songs/Largo (80%).mp3",
    // then "songs/Largo (80%)-2.mp3".
    for (int i = 2; m_dir.exists(path); ++i)
        path = folder + QLatin1Char('/') + QStringLiteral("%1-%2").arg(base).arg(i) + suffix;
    return path;
}

bool SimMedia::renameSong(int groupRow, int row, const QString& name)
{
    const Group* g = group(groupRow);
    const QString plain = plainName(name);
    // Only folder groups; the new name may not contain characters plainName would remove.
    if (!g || g->kind != Folder || row < 0 || row >= g->songs.size() || plain.isEmpty() || plain != name.trimmed())
        return false;
    const QString from = g->songs.at(row);
    const QFileInfo info(from);
    // Keeps the folder and the extension: "recordings/Take 1.wav" renamed to "Evening" becomes
    // "recordings/Evening.wav".
    const QString to = info.path() + QLatin1Char('/') + plain + QLatin1Char('.') + info.suffix();
    if (to == from)
        return true;
    // An existing file of the new name is never replaced.
    if (m_dir.exists(to) || !m_dir.rename(from, to))
        return false;
    // Group entries and song data follow the file to its new path.
    renamePath(from, to);
    libraryChanged(false);
    return true;
}

bool SimMedia::saveListToUsb()
{
    const Group* g = currentGroup();
    if (!m_usb || !g || g->songs.isEmpty())
        return false;
    // Folder groups give their shown names, e.g. "Internal memory.m3u"; an ordinary group's file
    // suffix is dropped.
    QString name = plainName(g->name);
    if (name.endsWith(QLatin1String(GroupSuffix)))
        name.chop(int(qstrlen(GroupSuffix)));
    QSaveFile f(m_dir.filePath(QStringLiteral("usb/%1.m3u").arg(name)));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray text("#EXTM3U\n");
    // Only file names are written, without folders, one per line after the header.
    for (const QString& path : g->songs)
        text += QFileInfo(path).fileName().toUtf8() + '\n';
    f.write(text);
    return f.commit();
}

bool SimMedia::setSongData(int row, const QByteArray& text)
{
    const Group* g = currentGroup();
    if (!g || row < 0 || row >= g->songs.size() || text.size() > MediaLimits::MaxSongDataBytes)
        return false;
    const QString path = g->songs.at(row);
    // Stored as SongData::toText of the parsed text, so every stored entry has the same form.
    m_songData.insert(path, SongData::fromText(text).toText());
    scheduleSave();
    // Notifies every row that holds this path, in case a group lists it more than once.
    for (int r = 0; r < g->songs.size(); ++r) {
        if (g->songs.at(r) == path)
            notifySongRow(r);
    }
    return true;
}

bool SimMedia::renameCategory(const QString& key, const QString& from, const QString& to)
{
    if ((key != QLatin1String("cat1") && key != QLatin1String("cat2")) || from.isEmpty())
        return false;
    bool changed = false;
    for (auto it = m_songData.begin(); it != m_songData.end(); ++it) {
        SongData d = SongData::fromText(it.value());
        QString& value = key == QLatin1String("cat1") ? d.cat1 : d.cat2;
        // Only entries exactly equal to from change; to may be empty, which clears the category.
        if (value != from)
            continue;
        value = to;
        it.value() = d.toText();
        changed = true;
    }
    if (changed) {
        scheduleSave();
        notifySongs();
    }
    // Returns true whether or not any song had the category; panels hear only a new song count.
    return true;
}

// ---------------------------------------------------------------------------------------
// Long jobs

void SimMedia::startJob(quint16 progressCode, int steps, std::function<void()> finish)
{
    m_job.code = progressCode;
    m_job.done = 0;
    m_job.total = steps;
    // Only one job can run; callers check jobRunning first because this overwrites the previous
    // job.
    m_job.finish = std::move(finish);
    m_job.timer.start(JobStepMs);
    // Panels first see 0 of steps.
    m_machine->notifyAll(progressCode, Payload::make(qint32(0), qint32(steps)));
}

void SimMedia::jobStep()
{
    // Each tick reports progress until the last step; with 10 steps panels see 0 at start, 1 to 9
    // on ticks, then 10 after the work.
    if (++m_job.done < m_job.total) {
        m_machine->notifyAll(m_job.code, Payload::make(qint32(m_job.done), qint32(m_job.total)));
        return;
    }
    m_job.timer.stop();
    // The callback is moved out and the slot cleared before it runs, so the job's state is already
    // reset when it executes.
    const auto finish = std::move(m_job.finish);
    m_job.finish = nullptr;
    if (finish)
        finish();
    m_machine->notifyAll(m_job.code, Payload::make(qint32(m_job.total), qint32(m_job.total)));
}

bool SimMedia::startCopy(int groupRow, const QList<qint32>& rows)
{
    const Group* g = group(groupRow);
    // Ordinary groups only reference songs, so there is nothing to copy; copying out of a folder
    // needs the stick.
    if (jobRunning() || !validRows(g, rows) || g->kind == Ordinary || (g->kind == Folder && !m_usb))
        return false;
    // From the stick into the internal memory, or from a folder out to the stick.
    const QString target = g->kind == Usb ? QLatin1String(SongsFolder) : QLatin1String(UsbFolder);
    QStringList paths;
    for (qint32 r : rows)
        paths << g->songs.at(r);
    paths.removeDuplicates();
    // Five steps per song, between 10 and 60: one song gives 10, four give 20, twenty give 60.
    startJob(CmdCode::CopyProgressN, qBound(10, paths.size() * 5, 60), [this, paths, target] {
        // The stick may have been removed while the job ran.
        if (target == QLatin1String(UsbFolder) && !m_usb)
            return;
        for (const QString& from : paths) {
            // Subfolders are flattened: "usb/Hymns/Abide with Me.mp3" lands as "songs/Abide with
            // Me.mp3".
            const QString to = target + QLatin1Char('/') + QFileInfo(from).fileName();
            if (m_dir.exists(to))
                continue;  // already there
            if (QFile::copy(m_dir.filePath(from), m_dir.filePath(to)) && m_songData.contains(from))
                m_songData.insert(to, m_songData.value(from));
        }
        libraryChanged(false);
    });
    return true;
}

bool SimMedia::startTempo(int groupRow, int percent, const QList<qint32>& rows)
{
    const Group* g = group(groupRow);
    // Only songs in folders, at 80 to 120 percent; 100 would change nothing.
    if (jobRunning() || !validRows(g, rows) || g->kind != Folder || percent < 80 || percent > 120 || percent == 100)
        return false;
    QStringList paths;
    for (qint32 r : rows)
        paths << g->songs.at(r);
    paths.removeDuplicates();
    const QString folder = g->folder;
    // Ten steps per song, between 15 and 60.
    startJob(CmdCode::TempoProgressN, qBound(15, paths.size() * 10, 60), [this, paths, percent, folder] {
        for (const QString& from : paths) {
            const qint32 ms = songDuration(from);
            // Songs whose length cannot be read are skipped.
            if (ms < 0)
                continue;
            const QFileInfo info(from);
            // The new version keeps the song's format and data, and lasts longer or shorter.
            const QString to = uniquePath(folder, QStringLiteral("%1 (%2%)").arg(info.completeBaseName()).arg(percent),
                                          QLatin1Char('.') + info.suffix());
            // A faster tempo shortens the song: 200000 ms at 80 percent becomes 250000 ms, at 120
            // percent 166666 ms.
            const qint32 stretched = qint32(qint64(ms) * 100 / percent);
            bool written = false;
            if (info.suffix().compare(QLatin1String("wav"), Qt::CaseInsensitive) == 0) {
                QSaveFile wav(m_dir.filePath(to));
                // A WAV gets real tone samples of the new length, so its header-derived duration
                // matches.
                const qint64 frames = qint64(stretched) * WavRate / 1000;
                if (wav.open(QIODevice::WriteOnly)) {
                    wav.write(wavHeader(quint32(frames * 4)));
                    writeTone(&wav, 0, frames);
                    written = wav.commit();
                }
            } else {
                written = writeSongFile(to, stretched);
            }
            if (written && m_songData.contains(from))
                m_songData.insert(to, m_songData.value(from));
        }
        libraryChanged(false);
    });
    return true;
}

bool SimMedia::startBackup(const QString& name)
{
    const QString plain = plainName(name);
    // The name must already be a plain file name, with no surrounding spaces either.
    if (jobRunning() || !m_usb || plain.isEmpty() || plain != name)
        return false;
    // Saved first so the count includes an up-to-date library.json.
    save();
    int files = 0;
    QDirIterator count(m_dir.path(), QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (count.hasNext())
        files += libraryFile(m_dir.relativeFilePath(count.next())) ? 1 : 0;
    // One step per library file, between 20 and 60; the archive itself is built only when the job
    // ends.
    startJob(CmdCode::CopyProgressN, qBound(20, files, 60), [this, plain] {
        if (!m_usb)
            return;
        // Saved again because the library may have changed while the job ran; the backup holds its
        // state at the end.
        save();
        QMap<QString, QByteArray> files;
        QDirIterator it(m_dir.path(), QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString rel = m_dir.relativeFilePath(path);
            QFile f(path);
            if (libraryFile(rel) && f.open(QIODevice::ReadOnly))
                files.insert(rel, f.readAll());
        }
        // Written to the stick as "<name>.audbkp", replacing an earlier backup of that name.
        QSaveFile out(m_dir.filePath(QLatin1String(UsbFolder) + QLatin1Char('/') + plain + QLatin1String(BackupSuffix)));
        if (out.open(QIODevice::WriteOnly)) {
            out.write(SimArchive::packFiles(files));
            out.commit();
        }
    });
    return true;
}

bool SimMedia::startRestore(const QString& name)
{
    const QString plain = plainName(name);
    if (jobRunning() || !m_usb || plain.isEmpty() || plain != name)
        return false;
    QFile in(m_dir.filePath(QLatin1String(UsbFolder) + QLatin1Char('/') + plain + QLatin1String(BackupSuffix)));
    QMap<QString, QByteArray> files;
    // The archive is read and checked now, so a missing or damaged backup is refused before any
    // job starts.
    if (!in.open(QIODevice::ReadOnly) || !SimArchive::parse(in.readAll(), &files))
        return false;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        if (!libraryFile(it.key()))
            return false;  // a library backup holds the library and nothing else
    }
    startJob(CmdCode::CopyProgressN, qBound(20, files.size(), 60), [this, files] {
        // Playback stops because the song files it uses are about to be replaced.
        m_clock.stop();
        m_state = PlayerStatusRecord::Stopped;
        m_position = 0;
        QDirIterator it(m_dir.path(), QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString rel = m_dir.relativeFilePath(path);
            // Library files absent from the backup are deleted, so the library matches the backup
            // exactly; stick files are never touched.
            if (libraryFile(rel) && !files.contains(rel))
                QFile::remove(path);
        }
        for (auto f = files.cbegin(); f != files.cend(); ++f) {
            const QString path = m_dir.filePath(f.key());
            m_dir.mkpath(QFileInfo(path).path());
            QSaveFile out(path);
            if (out.open(QIODevice::WriteOnly)) {
                out.write(f.value());
                out.commit();
            }
        }
        const bool usb = m_usb;
        // Reloads song data and player settings from the restored library.json.
        load();
        m_usb = usb;  // the stick is where it is, whatever the backup says
        libraryChanged(true);
    });
    return true;
}

// ---------------------------------------------------------------------------------------
// Control channel

void SimMedia::setUsbPresent(bool present)
{
    if (present == m_usb)
        return;
    // A recording going to the stick ends when the stick goes.
    if (!present && recording() && m_rec.usb)
        stopRecording();
    // If the stick's group is shown, the player stops; the rescan then drops the USB group and
    // falls back to the first group.
    if (!present && currentGroup()->kind == Usb) {
        m_clock.stop();
        m_fadeEnd = -1;
        m_state = PlayerStatusRecord::Stopped;
        m_position = 0;
        m_song = 0;
    }
    m_usb = present;
    if (present)
        m_dir.mkpath(QLatin1String(UsbFolder));
    libraryChanged(true);
    // Panels also hear the recorder's status, whose stick state has changed.
    m_machine->notifyAll(CmdCode::RecorderStatusN, recorderStatus().encode());
}

int SimMedia::fillSongs(int n)
{
    n = qBound(0, n, MediaLimits::MaxSongs);
    m_dir.mkpath(QLatin1String(SongsFolder));
    // Counts every song already in the songs folder, subfolders included, not only generated
    // tracks.
    int have = folderSongs(QLatin1String(SongsFolder)).size();
    const quint32 seed = m_machine->seed();
    for (int i = 1; have < n; ++i) {
        // Numbers are padded to five digits: "songs/Track 00001.mp3"; names already taken are
        // skipped.
        const QString path = QStringLiteral("songs/Track %1.mp3").arg(i, 5, 10, QLatin1Char('0'));
        if (m_dir.exists(path))
            continue;
        // Each track lasts 120000 plus the hash of its path modulo 240000 ms, between 2 and 6
        // minutes.
        writeSongFile(path, qint32(120000 + hash(seed, path) % 240000));
        ++have;
    }
    if (!m_groups.isEmpty())  // running: the panels learn the new list
        libraryChanged(false);
    // Returns the song count reached, e.g. n = 5 with 3 songs present writes two tracks and
    // returns 5.
    return have;
}

bool SimMedia::breakSong(int row)
{
    const Group* g = currentGroup();
    if (!g || row < 0 || row >= g->songs.size())
        return false;
    QFile f(m_dir.filePath(g->songs.at(row)));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // The text lacks the song magic, so the next songDuration on this path gives -1.
    f.write("not a song\n");
    m_durations.remove(g->songs.at(row));
    return true;
}

QString SimMedia::describePlayer() const
{
    // group is the current group's row, not its file; usb is written as 1 or 0.
    return QStringLiteral("state=%1 group=%2 song=%3 position=%4 autoplay=%5 fade=%6 usb=%7")
        .arg(m_state)
        .arg(currentGroupRow())
        .arg(m_song)
        .arg(m_position)
        .arg(m_autoPlay)
        .arg(m_fade)
        .arg(m_usb ? 1 : 0);
}

QStringList SimMedia::currentSongNames() const
{
    QStringList names;
    // Names without the last extension, in the current group's order.
    for (const QString& path : currentGroup()->songs)
        names << QFileInfo(path).completeBaseName();
    return names;
}
