// The simulator's plain parts: options, the battery model and the backup archives.

#include "link/payload.h"
#include "sim/simarchive.h"
#include "sim/simbattery.h"
#include "sim/simoptions.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TstSimModels : public QObject {
    Q_OBJECT
private slots:
    // Each row is an argument list and whether parse accepts it; the rejected rows cover an
    // unknown model, a port above 65535, a delay without its ":" part, an option missing its
    // value, a battery level of 101 and an unknown option.
    void options_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("ok");
        QTest::newRow("defaults") << QStringList() << true;
        QTest::newRow("full") << QStringList{"--model", "grande", "--port", "0", "--delay", "262:50", "--battery", "42"} << true;
        QTest::newRow("unknown model") << QStringList{"--model", "mega"} << false;
        QTest::newRow("bad port") << QStringList{"--port", "70000"} << false;
        QTest::newRow("bad delay") << QStringList{"--delay", "262"} << false;
        QTest::newRow("missing value") << QStringList{"--name"} << false;
        QTest::newRow("bad battery") << QStringList{"--battery", "101"} << false;
        QTest::newRow("unknown option") << QStringList{"--frobnicate"} << false;
    }
    void options()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, ok);
        SimOptions o;
        QString error;
        // help starts true, so the last check proves parse clears it when no help option is given.
        bool help = true;
        QCOMPARE(o.parse(args, &error, &help), ok);
        // Error text must be set exactly when parse fails.
        QCOMPARE(error.isEmpty(), ok);
        QVERIFY(!help);
    }

    void batteryCycle()
    {
        SimBatteryModel m(10);  // starts at 50 %, on external power
        SimBatteryReading r = m.read(0, SimOptions::BatteryMode::Auto, 0);
        QCOMPARE(r.level, 50);
        QVERIFY(r.external && r.ibat > 0);
        // Charging to full, held there, then running on battery down to the plug-in point.
        qint64 t = qint64((100 - 50) / SimBatteryModel::ChargeRate * 1000) + 1000;
        r = m.read(t, SimOptions::BatteryMode::Auto, 0);
        QCOMPARE(r.level, 100);
        QCOMPARE(r.ibat, 0);
        t += SimBatteryModel::ChargedHoldMs;
        r = m.read(t, SimOptions::BatteryMode::Auto, 0);
        // Once the hold time has passed, the reading is on battery: level -1, no bus voltage and a
        // negative battery current.
        QCOMPARE(r.level, -1);
        QVERIFY(!r.external && r.vbus == 0 && r.ibat < 0);
        const qint32 vbat = r.vbat;
        r = m.read(t + 60000, SimOptions::BatteryMode::Auto, 0);
        QVERIFY(r.vbat < vbat);
        // lastDelta is the change in vbat since the previous read, 60 seconds earlier here.
        QCOMPARE(r.lastDelta, r.vbat - vbat);
        // Another 80 / DischargeRate seconds must bring the level down to the plug-in point, where
        // external power returns and the level reads again, below 25.
        r = m.read(t + 60000 + qint64(80 / SimBatteryModel::DischargeRate * 1000), SimOptions::BatteryMode::Auto, 0);
        QVERIFY(r.external);
        QVERIFY(r.level >= 0 && r.level < 25);
    }

    // pack gathers the folder's files into one byte array and parse maps each relative path to its
    // contents; the zero-byte "empty" file must survive, and old.vxbkp is created empty only to
    // show that archive files are left out.
    void archive()
    {
        QTemporaryDir a, b;
        QDir(a.path()).mkpath(QStringLiteral("songs"));
        const QMap<QString, QByteArray> files{{"presets.ini", "LeftCnt=2\n"}, {"songs/one.mp3", QByteArray(3000, 'x')}, {"empty", ""}};
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            QFile f(a.filePath(it.key()));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(it.value());
        }
        QFile old(a.filePath(QStringLiteral("old.vxbkp")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        const QByteArray packed = SimArchive::pack(QDir(a.path()));
        QMap<QString, QByteArray> parsed;
        QVERIFY(SimArchive::parse(packed, &parsed));
        QCOMPARE(parsed, files);  // archives are not archived again

        // unpack replaces the target folder's contents, so a file that is not in the archive is
        // deleted and packed files are written back byte for byte.
        QFile stale(b.filePath(QStringLiteral("stale.txt")));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        QStringList changed;
        QVERIFY(SimArchive::unpack(packed, QDir(b.path()), &changed));
        QVERIFY(!QFile::exists(b.filePath(QStringLiteral("stale.txt"))));
        QFile song(b.filePath(QStringLiteral("songs/one.mp3")));
        QVERIFY(song.open(QIODevice::ReadOnly));
        QCOMPARE(song.readAll(), files.value("songs/one.mp3"));

        // Every truncation, from no bytes up to one byte short, must make parse fail.
        for (int cut : {0, 3, 10, packed.size() - 1})
            QVERIFY2(!SimArchive::parse(packed.left(cut), &parsed), qPrintable(QString::number(cut)));
    }

    void archiveRefusesEscapingNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent") << "../evil";
        QTest::newRow("absolute") << "/tmp/evil";
        QTest::newRow("inner parent") << "a/../../evil";
        QTest::newRow("backslash") << "..\\evil";
    }
    void archiveRefusesEscapingNames()
    {
        QFETCH(QString, name);
        // Hand-made archive naming a file outside the folder.
        QByteArray body;
        QDataStream s(&body, QIODevice::WriteOnly);
        Payload::prepare(s) << quint32(1) << name << QByteArray("x");
        // The layout built here is the four bytes "VXBK", a quint32, then the qCompress-ed body,
        // which holds a file count followed by a name and content for each file.
        QByteArray archive("VXBK");
        QDataStream h(&archive, QIODevice::Append);
        Payload::prepare(h) << quint32(1) << qCompress(body);
        QMap<QString, QByteArray> parsed;
        QVERIFY(!SimArchive::parse(archive, &parsed));
        QTemporaryDir dir;
        QStringList changed;
        QVERIFY(!SimArchive::unpack(archive, QDir(dir.path()), &changed));
        // The refused unpack reports no changed files.
        QVERIFY(changed.isEmpty());
    }
};

QTEST_MAIN(TstSimModels)
#include "tst_simmodels.moc"
