// The simulated mixer's song library, player and recorder through the protocol: what it
// refuses, what it keeps in its data folder, and what it reports.
#include "link/cmdcodes.h"
#include "link/mediarecords.h"
#include "link/remcmd.h"
#include "sim/simcontrol.h"
#include "sim/simmachine.h"
#include "simclient.h"

#include <QTemporaryDir>
#include <QtTest>
#include <memory>

// Each test gets a new SimMachine whose data folder is m_dir, plus one logged-in SimClient; init
// empties the folder first, so files written by one test do not reach the next.
class TstSimMedia : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<SimMachine> m_sim;
    std::unique_ptr<SimClient> m_a;

    // The client is reset before the machine so its socket goes away first. Port 0 leaves the
    // choice of port to the machine, and the client connects to whatever port() reports. The map
    // file is res/dsp1.pmd under CORVID_SRC, or under the current directory when that is unset. A
    // failing QVERIFY here returns from start only, not from the calling test.
    void start(quint32 seed = 1, const QString& dir = QString())
    {
        m_a.reset();
        m_sim.reset();
        SimOptions o;
        o.port = 0;
        o.seed = seed;
        o.dataDir = dir.isEmpty() ? m_dir.path() : dir;
        o.mapFile = qEnvironmentVariable("CORVID_SRC", QStringLiteral(".")) + QStringLiteral("/res/dsp1.pmd");
        m_sim.reset(new SimMachine(o));
        QString error;
        QVERIFY2(m_sim->start(&error), qPrintable(error));
        m_a.reset(new SimClient(m_sim->port()));
        QVERIFY(m_a->login());
    }
    // The success flag of the command is dropped, so callers see only the reply bytes, which stay
    // empty if nothing was filled in.
    QByteArray call(quint16 code, const QByteArray& request = QByteArray())
    {
        QByteArray reply;
        m_a->call(code, request, &reply);
        return reply;
    }
    // Reads the song count of the selected group, capped by MaxSongs through decodeCount, then
    // fetches each record by row index and collects its title.
    QStringList songs()
    {
        int n = 0;
        decodeCount(call(CmdCode::SongCount), MediaLimits::MaxSongs, &n);
        QStringList out;
        for (int r = 0; r < n; ++r) {
            SongRecord s;
            s.decode(call(CmdCode::SongRecord, Payload::make(qint32(r))));
            out << s.title;
        }
        return out;
    }
    // Each line runs through a fresh SimControl on the running machine, the same text interface
    // that "usb remove" goes through below.
    QString control(const QString& line) { return SimControl(m_sim.get()).execute(line); }

private slots:
    void init()
    {
        // The directory itself is removed and then recreated, so the next start sees an empty
        // folder.
        QVERIFY(QDir(m_dir.path()).removeRecursively() && QDir().mkpath(m_dir.path()));
        start();
    }
    void cleanup()
    {
        m_a.reset();
        m_sim.reset();
    }

    // Malformed DeleteSongs and ReorderSongs requests must be refused as a whole; the song list
    // read before and after has to match exactly, which rules out any partial deletion or move.
    void countsBeyondThePayloadAreRefused()
    {
        call(CmdCode::SelectGroup, Payload::make(qint32(2)));  // Sunday
        const QStringList before = songs();
        // n says 100000 rows, two follow.
        const QByteArray lying = Payload::make(qint32(2), qint32(100000), qint32(0), qint32(1));
        QVERIFY(!RemCmd::replyBool(call(CmdCode::DeleteSongs, lying)));
        // A negative count, and a count of one naming row 5, which does not exist, are refused as
        // well.
        QVERIFY(!RemCmd::replyBool(call(CmdCode::DeleteSongs, Payload::make(qint32(2), qint32(-1)))));
        QVERIFY(!RemCmd::replyBool(call(CmdCode::DeleteSongs, Payload::make(qint32(2), qint32(1), qint32(5)))));
        // A move that points outside the list, or a pair cut short, changes nothing at all.
        QVERIFY(!RemCmd::replyBool(
            call(CmdCode::ReorderSongs, Payload::make(qint32(2), qint32(2), qint32(0), qint32(3), qint32(9), qint32(1)))));
        QVERIFY(!RemCmd::replyBool(call(CmdCode::ReorderSongs, Payload::make(qint32(2), qint32(1), qint32(0)))));
        // Out-of-range record requests get an empty reply rather than an error reply.
        QVERIFY(call(CmdCode::SongRecord, Payload::make(qint32(5))).isEmpty());
        QVERIFY(call(CmdCode::GroupRecord, Payload::make(qint32(-1))).isEmpty());
        QCOMPARE(songs(), before);
        // Names that are no file names.
        for (const char* name : {"", "a/b", "..", "$$$DIRx", "Wedding"})
            QVERIFY2(!RemCmd::replyBool(call(CmdCode::CreateGroup, Payload::make(QString::fromLatin1(name)))), name);
    }

    // Song data, a new group, autoplay and fade are written, the stick is removed, and a new
    // machine started on the same folder must report all of them.
    void stateSurvivesARestart()
    {
        SongData d;
        d.cat1 = "Lent";
        d.volL = -6;
        QVERIFY(RemCmd::replyBool(call(CmdCode::SaveSongData, Payload::make(qint32(6), d.toText()))));
        QVERIFY(RemCmd::replyBool(call(CmdCode::CreateGroup, Payload::make(QStringLiteral("Easter Vigil")))));
        // The autoplay value 2 comes back later as the current song's repeat field.
        call(CmdCode::PlayerAutoPlay, Payload::make(qint32(2)));
        call(CmdCode::PlayerFade, Payload::make(qint32(3)));
        QCOMPARE(control("usb remove"), QStringLiteral("ok"));
        // No folder is passed, so the restarted machine reads the same m_dir.
        start();
        SongRecord s;
        QVERIFY(s.decode(call(CmdCode::SongRecord, Payload::make(qint32(6)))));
        QCOMPARE(SongData::fromText(s.data).cat1, QStringLiteral("Lent"));
        QCOMPARE(SongData::fromText(s.data).volL, -6.0);
        GroupRecord g;
        QVERIFY(g.decode(call(CmdCode::GroupRecord, Payload::make(qint32(2)))));
        // The group comes back with ".vgrp" appended to the name it was created with.
        QCOMPARE(g.name, QStringLiteral("Easter Vigil.vgrp"));
        PlayerStatusRecord st;
        QVERIFY(st.decode(call(CmdCode::PlayerStatus)));
        QCOMPARE(st.fade, 3);
        // mediaPresent reads 0 after the restart that followed "usb remove".
        QCOMPARE(st.mediaPresent, qint8(0));
        CurrentSongRecord c;
        QVERIFY(c.decode(call(CmdCode::PlayerCurrentSong)));
        QCOMPARE(c.repeat, qint8(2));
    }

    void theStickIsNoPartOfAMachineBackup()
    {
        // Backup and restore run as shell commands on the machine through runCommand, and 0 means
        // success; in the data folder the machine's songs live under songs/ and the stick's files
        // under usb/.
        QVERIFY(RemCmd::runCommand(&m_a->socket, &m_a->rpc, QStringLiteral("backup.sh machine.vxbkp")) == 0);
        QFile::remove(m_dir.filePath("songs/Largo.mp3"));
        QFile extra(m_dir.filePath("usb/Later.mp3"));
        QVERIFY(extra.open(QIODevice::WriteOnly));
        extra.write("VXSONG\nduration=1000\n");
        extra.close();
        QVERIFY(RemCmd::runCommand(&m_a->socket, &m_a->rpc, QStringLiteral("restore.sh machine.vxbkp")) == 0);
        QVERIFY(QFile::exists(m_dir.filePath("songs/Largo.mp3")));   // the machine's songs come back
        QVERIFY(QFile::exists(m_dir.filePath("usb/Later.mp3")));     // the stick is left as it is
        // The stick's files are read where the machine mounts it, and only while it is in.
        QVERIFY(RemCmd::fileExists(&m_a->socket, &m_a->rpc, QStringLiteral("../mnt/sd/Later.mp3")));
        // A path that climbs out of the mount point back into songs/ is not found, even though
        // that file exists.
        QVERIFY(!RemCmd::fileExists(&m_a->socket, &m_a->rpc, QStringLiteral("../mnt/sd/../songs/Largo.mp3")));
        control("usb remove");
        QVERIFY(!RemCmd::fileExists(&m_a->socket, &m_a->rpc, QStringLiteral("../mnt/sd/Later.mp3")));
    }

    // storageInfo fills internal and stick figures in one call; after the stick is removed the
    // call still succeeds and both stick values read 0.
    void storageReportsBothMemories()
    {
        int used = -1, total = -1, stickUsed = -1, stickTotal = -1;
        QVERIFY(RemCmd::storageInfo(&m_a->socket, &m_a->rpc, &used, &total, &stickUsed, &stickTotal));
        QCOMPARE(total, 7450);
        QVERIFY(used >= 1 && stickUsed >= 1 && stickTotal > stickUsed);
        control("usb remove");
        QVERIFY(RemCmd::storageInfo(&m_a->socket, &m_a->rpc, &used, &total, &stickUsed, &stickTotal));
        QCOMPARE(stickUsed, 0);
        QCOMPARE(stickTotal, 0);
    }

    // Durations depend on the seed, not on the folder: seed 1 in a fresh, empty folder repeats the
    // first four durations, while seed 2 gives a different list.
    void durationsFollowTheSeed()
    {
        auto durations = [this] {
            QList<int> out;
            for (int r = 0; r < 4; ++r) {
                call(CmdCode::PlayerSelect, Payload::make(qint32(0), qint32(r), qint32(0)));
                PlayerStatusRecord s;
                s.decode(call(CmdCode::PlayerStatus));
                out << s.duration;
            }
            return out;
        };
        const QList<int> first = durations();
        QTemporaryDir again, other;
        start(1, again.path());
        QCOMPARE(durations(), first);
        start(2, other.path());
        QVERIFY(durations() != first);
    }
};

QTEST_MAIN(TstSimMedia)
#include "tst_simmedia.moc"
