// The machine's song player, played on a clock, and the commands of the player and the
// song library (288 to 333 except the recorder's).

#include "link/cmdcodes.h"
#include "link/payload.h"
#include "sim/simmachine.h"
#include "sim/simmedia.h"
#include "sim/simregistry.h"

#include <QFileInfo>

// ---------------------------------------------------------------------------------------
// Player

PlayerStatusRecord SimMedia::status() const
{
    // Builds a snapshot without changing the player's state. songDuration is not const, hence the
    // const_cast. An unplayable song has duration -1 and is reported as 0. The position is clamped
    // into [0, duration], so a position of 7000 ms in a 5000 ms song reports 5000.
    PlayerStatusRecord s;
    const Group* g = currentGroup();
    s.songsPresent = g && !g->songs.isEmpty() ? 1 : 0;
    s.mediaPresent = m_usb ? 1 : 0;
    s.state = qint8(m_state);
    // With no current group, or with m_song past the end of its list, the duration is taken as 0.
    const qint32 duration = g && m_song < g->songs.size() ? const_cast<SimMedia*>(this)->songDuration(g->songs.at(m_song)) : 0;
    s.duration = qMax(0, duration);
    s.position = qint32(qBound<qint64>(0, m_position, s.duration));
    s.fade = m_fade;
    return s;
}

CurrentSongRecord SimMedia::currentSong() const
{
    CurrentSongRecord r;
    // Only the bits named RepeatList and RepeatSong of the auto-play mode are copied into the
    // record.
    r.repeat = qint8(m_autoPlay & (CurrentSongRecord::RepeatList | CurrentSongRecord::RepeatSong));
    const Group* g = currentGroup();
    // With no song at the current row, only repeat is filled in. The file, row and title keep the
    // record's defaults.
    if (!g || m_song >= g->songs.size())
        return r;
    const QString path = g->songs.at(m_song);
    r.file = songFile(path);
    r.hasIndex = true;
    r.row = m_song;
    r.title = QFileInfo(path).completeBaseName();
    r.indexFile = r.file;
    return r;
}

// Returns -1 both for an unplayable song and for no song at all. Callers test < 0 to refuse to
// play.
qint32 SimMedia::currentDuration()
{
    const Group* g = currentGroup();
    return g && m_song < g->songs.size() ? songDuration(g->songs.at(m_song)) : -1;
}

// Every song change goes through here, including next, previous, select and end of song. It resets
// the position and any fade and restarts the clock base. A request to play an unplayable song
// gives SongError instead of Playing. scheduleSave persists the change, then the panels get the
// current song before the status.
void SimMedia::startSong(int row, bool playing)
{
    m_song = row;
    m_position = 0;
    m_clockAt = m_machine->elapsedMs();
    m_fadeEnd = -1;
    if (!playing) {
        m_state = PlayerStatusRecord::Stopped;
        m_clock.stop();
    } else if (currentDuration() < 0) {
        m_state = PlayerStatusRecord::SongError;
        m_clock.stop();
    } else {
        m_state = PlayerStatusRecord::Playing;
        m_clock.start(ClockMs);
    }
    scheduleSave();
    notifyCurrentSong();
    notifyStatus();
}

// The position grows by the machine time elapsed since the last tick, not by the timer's interval,
// so a late timer does not make it drift. For example, with m_clockAt at 9500 and now at 10000,
// the position grows by 500.
void SimMedia::tick()
{
    const qint64 now = m_machine->elapsedMs();
    if (m_state == PlayerStatusRecord::Playing)
        m_position += now - m_clockAt;
    m_clockAt = now;
    // This check comes before the end-of-song check. stop() runs once the fade end has passed,
    // sees now >= m_fadeEnd, and stops the player for good.
    if (m_fadeEnd >= 0 && now >= m_fadeEnd) {
        stop();  // the fade has run out
        return;
    }
    // When the position reaches the duration, endOfSong chooses what plays next, and that call
    // sends its own notifications.
    if (m_state == PlayerStatusRecord::Playing && m_position >= currentDuration()) {
        endOfSong();
        return;
    }
    notifyStatus();
}

// Rules are tried in order: repeat song, then one touch (bit 4), then the next row, then repeat
// list, otherwise stop. With three songs and no bits set, at row 2 the player stops there with
// position 0. With one touch set, at row 2 it selects row 0 but does not start it.
void SimMedia::endOfSong()
{
    const int n = currentGroup()->songs.size();
    if (m_autoPlay & CurrentSongRecord::RepeatSong) {
        startSong(m_song, true);
    } else if (m_autoPlay & 4) {
        // One touch: one song per touch, the next one waits.
        startSong(n > 0 ? (m_song + 1) % n : 0, false);
    } else if (m_song + 1 < n) {
        startSong(m_song + 1, true);
    } else if (m_autoPlay & CurrentSongRecord::RepeatList) {
        startSong(0, true);
    } else {
        startSong(m_song, false);
    }
}

// Rows outside the current group are ignored. A valid row keeps the player playing if it was
// playing, otherwise stopped.
void SimMedia::selectSong(int row)
{
    const Group* g = currentGroup();
    if (row < 0 || row >= g->songs.size())
        return;
    startSong(row, m_state == PlayerStatusRecord::Playing);
}

// With an empty group, play only resends the status. If the player is already playing, it does
// nothing and sends nothing. m_position is kept, so play continues after pause or seek, while stop
// has already set it to 0.
void SimMedia::play()
{
    if (currentGroup()->songs.isEmpty()) {
        notifyStatus();
        return;
    }
    if (m_state == PlayerStatusRecord::Playing)
        return;
    // An unplayable song sets SongError without starting the clock, so no ticks follow.
    if (currentDuration() < 0) {
        m_state = PlayerStatusRecord::SongError;
        notifyStatus();
        return;
    }
    m_state = PlayerStatusRecord::Playing;
    m_clockAt = m_machine->elapsedMs();
    m_clock.start(ClockMs);
    notifyStatus();
}

// Adds the elapsed time to the position before freezing it. A running fade is cancelled, so
// pausing during a fade and then playing continues without the fade.
void SimMedia::pause()
{
    if (m_state != PlayerStatusRecord::Playing)
        return;
    const qint64 now = m_machine->elapsedMs();
    m_position += now - m_clockAt;
    m_clockAt = now;
    m_fadeEnd = -1;
    m_state = PlayerStatusRecord::Paused;
    m_clock.stop();
    notifyStatus();
}

// While playing with fade 1 to 5, the first stop only arms the fade. With fade 3 at 20000 ms,
// m_fadeEnd becomes 23000 and playing goes on. Further stops before 23000 are ignored. The tick at
// or after 23000 calls stop again, which passes both checks and stops. The default fade of 100
// stops at once.
void SimMedia::stop()
{
    const qint64 now = m_machine->elapsedMs();
    // Fade values 1 to 5 fade the song out over as many seconds; larger ones stop at once.
    if (m_state == PlayerStatusRecord::Playing && m_fadeEnd < 0 && m_fade >= 1 && m_fade <= 5) {
        m_fadeEnd = now + qint64(m_fade) * 1000;
        notifyStatus();
        return;
    }
    if (m_state == PlayerStatusRecord::Playing && m_fadeEnd >= 0 && now < m_fadeEnd)
        return;  // already fading
    m_fadeEnd = -1;
    m_state = PlayerStatusRecord::Stopped;
    m_position = 0;
    m_clock.stop();
    notifyStatus();
}

// The position is brought up to date before the seek is applied, and the result is bounded to [0,
// duration]. A relative -10000 at 4000 gives 0. An absolute 99000 in a 60000 ms song gives 60000,
// which ends the song at once if playing, or leaves a paused player parked at the end.
void SimMedia::seek(qint32 ms, bool relative)
{
    const qint32 duration = currentDuration();
    if (duration < 0)
        return;
    if (m_state == PlayerStatusRecord::Playing) {
        const qint64 now = m_machine->elapsedMs();
        m_position += now - m_clockAt;
        m_clockAt = now;
    }
    m_position = qBound<qint64>(0, relative ? m_position + ms : qint64(ms), duration);
    if (m_state == PlayerStatusRecord::Playing && m_position >= duration) {
        endOfSong();
        return;
    }
    notifyStatus();
}

// Wraps around the group: with four songs, next from row 3 goes to row 0. The playing or stopped
// state carries over.
void SimMedia::next()
{
    const int n = currentGroup()->songs.size();
    if (n > 0)
        startSong((m_song + 1) % n, m_state == PlayerStatusRecord::Playing);
}

// Adding n before the modulo keeps the value non-negative: from row 0 of four songs, (0 + 4 - 1) %
// 4 gives row 3.
void SimMedia::previous()
{
    const int n = currentGroup()->songs.size();
    if (n > 0)
        startSong((m_song + n - 1) % n, m_state == PlayerStatusRecord::Playing);
}

// Keeps only the low three bits, the repeat bits and the one-touch bit 4, so mode 13 becomes 5.
// The change is announced as a current-song notification because that record carries the repeat
// field.
void SimMedia::setAutoPlay(int mode)
{
    m_autoPlay = mode & 7;
    scheduleSave();
    notifyCurrentSong();
}

// Zero and negative values are ignored. Values 1 to 5 make stop() fade over that many seconds, and
// larger values stop at once.
void SimMedia::setFade(int value)
{
    if (value <= 0)
        return;
    m_fade = value;
    scheduleSave();
    notifyStatus();
}

// ---------------------------------------------------------------------------------------
// Commands

namespace {
// "group, n, n × row" (and the tempo's percent before n): the rows, bounded by the payload.
bool readRows(Payload::Reader& in, QList<qint32>* rows, int pairsOf = 1)
{
    qint32 n = 0;
    in >> n;
    // The count is checked against MediaLimits::MaxSongs before any row is read, so a huge count
    // cannot run a long loop.
    if (!in.ok() || n < 0 || n > MediaLimits::MaxSongs)
        return false;
    // pairsOf 2 reads 2n values for reorder. The loop stops early once the reader fails, and the
    // return tells whether every value was read.
    for (qint32 i = 0; i < n * pairsOf && in.ok(); ++i) {
        qint32 r = 0;
        in >> r;
        rows->append(r);
    }
    return in.ok();
}

QByteArray flag(bool ok)
{
    // A single signed byte: 1 for success, 0 for failure.
    return Payload::make(qint8(ok ? 1 : 0));
}
}  // namespace

class SimPlayerCommands : public SimCommandSet {
public:
    // Every handler is registered on the machine with m->handle. The transport handlers always
    // leave the reply empty. A short payload makes in.ok() false, so the command changes nothing.
    explicit SimPlayerCommands(SimMachine* m) : SimCommandSet(m), media(SimMedia::of(m))
    {
        // Transport: replies are empty.
        auto simple = [m](quint16 code, std::function<void(Payload::Reader&)> run) {
            m->handle(code, [run](const RpcHeader&, const QByteArray& p, QByteArray&) {
                Payload::Reader in(p);
                run(in);
                return true;
            });
        };
        simple(CmdCode::PlayerSelect, [this](Payload::Reader& in) {
            qint32 kind = 0, row = 0, flag = 0;
            in >> kind;
            // Kind 0 selects by row, and any other kind selects by name. A name is looked up among
            // the current group's song names, and the first match wins. An unknown name is
            // ignored.
            if (kind == 0) {
                in >> row >> flag;
                if (in.ok())
                    media->selectSong(row);
                return;
            }
            QString name;
            in >> name >> flag;
            const QStringList names = media->currentSongNames();
            if (in.ok() && names.contains(name))
                media->selectSong(names.indexOf(name));
        });
        simple(CmdCode::PlayerPlay, [this](Payload::Reader&) { media->play(); });
        simple(CmdCode::PlayerPause, [this](Payload::Reader&) { media->pause(); });
        simple(CmdCode::PlayerStop, [this](Payload::Reader&) { media->stop(); });
        simple(CmdCode::PlayerNext, [this](Payload::Reader&) { media->next(); });
        simple(CmdCode::PlayerPrevious, [this](Payload::Reader&) { media->previous(); });
        simple(CmdCode::PlayerSeek, [this](Payload::Reader& in) {
            qint32 ms = 0;
            qint8 relative = 0;
            in >> ms >> relative;
            if (in.ok())
                media->seek(ms, relative != 0);
        });
        simple(CmdCode::PlayerAutoPlay, [this](Payload::Reader& in) {
            qint32 mode = 0;
            in >> mode;
            if (in.ok())
                media->setAutoPlay(mode);
        });
        simple(CmdCode::PlayerFade, [this](Payload::Reader& in) {
            qint32 value = 0;
            in >> value;
            if (in.ok())
                media->setFade(value);
        });

        // Records.
        auto answer = [m](quint16 code, std::function<QByteArray(Payload::Reader&)> run) {
            m->handle(code, [run](const RpcHeader&, const QByteArray& p, QByteArray& r) {
                Payload::Reader in(p);
                r = run(in);
                return true;
            });
        };
        answer(CmdCode::PlayerCurrentSong, [this](Payload::Reader&) { return media->currentSong().encode(); });
        answer(CmdCode::PlayerStatus, [this](Payload::Reader&) { return media->status().encode(); });
        answer(CmdCode::SongCount, [this](Payload::Reader&) {
            return Payload::make(qint32(media->currentGroup()->songs.size()));
        });
        // A short payload or a row outside the current group answers with an empty reply instead
        // of a record.
        answer(CmdCode::SongRecord, [this](Payload::Reader& in) {
            qint32 row = -1;
            in >> row;
            const SimMedia::Group* g = media->currentGroup();
            return in.ok() && row >= 0 && row < g->songs.size() ? media->songRecord(row).encode() : QByteArray();
        });
        answer(CmdCode::GroupCount, [this](Payload::Reader&) { return Payload::make(qint32(media->groupCount())); });
        answer(CmdCode::GroupRecord, [this](Payload::Reader& in) {
            qint32 row = -1;
            in >> row;
            // group() gives null for a bad row, which is answered with an empty reply.
            return in.ok() && media->group(row) ? media->groupRecord(row).encode() : QByteArray();
        });
        answer(CmdCode::CurrentGroup, [this](Payload::Reader&) {
            return media->groupRecord(media->currentGroupRow()).encode();
        });
        // The reply is empty whether or not the selection succeeded.
        answer(CmdCode::SelectGroup, [this](Payload::Reader& in) {
            qint32 row = -1;
            in >> row;
            if (in.ok())
                media->selectGroup(row);
            return QByteArray();
        });

        // The library: every answer is a success byte (316 adds the duplicates).
        answer(CmdCode::CreateGroup, [this](Payload::Reader& in) {
            QString name;
            in >> name;
            return flag(in.ok() && media->createGroup(name));
        });
        answer(CmdCode::RenameGroup, [this](Payload::Reader& in) {
            qint32 row = -1;
            QString name;
            in >> row >> name;
            return flag(in.ok() && media->renameGroup(row, name));
        });
        answer(CmdCode::DeleteGroup, [this](Payload::Reader& in) {
            qint32 row = -1;
            in >> row;
            return flag(in.ok() && media->deleteGroup(row));
        });
        // The reply is the success byte followed by the duplicate count as qint32. The count stays
        // 0 when reading fails.
        answer(CmdCode::AddSongs, [this](Payload::Reader& in) {
            qint32 destination = -1;
            QList<qint32> rows;
            in >> destination;
            int duplicates = 0;
            const bool ok = in.ok() && readRows(in, &rows) && media->addSongs(destination, rows, &duplicates);
            return Payload::make(qint8(ok ? 1 : 0), qint32(duplicates));
        });
        answer(CmdCode::DeleteSongs, [this](Payload::Reader& in) {
            qint32 group = -1;
            QList<qint32> rows;
            in >> group;
            return flag(in.ok() && readRows(in, &rows) && media->deleteSongs(group, rows));
        });
        answer(CmdCode::ReorderSongs, [this](Payload::Reader& in) {
            qint32 group = -1;
            QList<qint32> pairs;
            in >> group;
            // Reorder reads two values for each pair counted, so a count of 3 reads 6 values.
            return flag(in.ok() && readRows(in, &pairs, 2) && media->reorderSongs(group, pairs));
        });
        answer(CmdCode::CopySongs, [this](Payload::Reader& in) {
            qint32 group = -1;
            QList<qint32> rows;
            in >> group;
            // Success means only that the copy job started. Its progress arrives later as job
            // notifications.
            return flag(in.ok() && readRows(in, &rows) && media->startCopy(group, rows));
        });
        answer(CmdCode::ChangeTempo, [this](Payload::Reader& in) {
            qint32 group = -1, percent = 100;
            QList<qint32> rows;
            in >> group >> percent;
            return flag(in.ok() && readRows(in, &rows) && media->startTempo(group, percent, rows));
        });
        answer(CmdCode::RenameSong, [this](Payload::Reader& in) {
            qint32 group = -1, row = -1;
            QString name;
            in >> group >> row >> name;
            return flag(in.ok() && media->renameSong(group, row, name));
        });
        answer(CmdCode::SaveListToUsb, [this](Payload::Reader&) { return flag(media->saveListToUsb()); });
        answer(CmdCode::SaveSongData, [this](Payload::Reader& in) {
            qint32 row = -1;
            QByteArray text;
            in >> row >> text;
            return flag(in.ok() && media->setSongData(row, text));
        });
        answer(CmdCode::RenameCategory, [this](Payload::Reader& in) {
            QString key, from, to;
            in >> key >> from >> to;
            return flag(in.ok() && media->renameCategory(key, from, to));
        });
        answer(CmdCode::LibraryBackup, [this](Payload::Reader& in) {
            QString name;
            qint32 mode = 0;
            in >> name >> mode;
            // Only the name is passed on. Success means the backup job started, and a job already
            // running makes it fail.
            return flag(in.ok() && media->startBackup(name));
        });
        answer(CmdCode::LibraryRestore, [this](Payload::Reader& in) {
            QString name;
            in >> name;
            return flag(in.ok() && media->startRestore(name));
        });
    }

private:
    SimMedia* media;
};

SIM_COMMAND_SET(SimPlayerCommands)
