// File blocks and commands served to peers stay inside their folder.
#include "link/confinedfolder.h"
#include "link/payload.h"

#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

namespace {
// Serializes a read request as file name, start position and byte count, after the same
// Payload::prepare setup that the tests below use to read replies back.
QByteArray readRequest(const QString& name, qint64 pos, quint16 count)
{
    QByteArray b;
    QDataStream s(&b, QIODevice::WriteOnly);
    Payload::prepare(s) << name << pos << count;
    return b;
}
// Serializes a write request as file name, append flag, start position and data, in that order.
QByteArray writeRequest(const QString& name, bool append, qint64 pos, const QByteArray& data)
{
    QByteArray b;
    QDataStream s(&b, QIODevice::WriteOnly);
    Payload::prepare(s) << name << append << pos << data;
    return b;
}
// A failed open records a test failure and returns from this helper only, so the calling test
// keeps running. With executable set, the owner execute bit is added after closing, which lets
// run() launch the script.
void writeText(const QString& path, const QByteArray& text, bool executable = false)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();
    if (executable)
        f.setPermissions(f.permissions() | QFile::ExeOwner);
}
}  // namespace

// outer is one temporary directory shared by every test function, and root is its res subfolder,
// so secret.txt lies just outside the confined folder but can still be reached by .. or by links.
class TestConfinedFolder : public QObject {
    Q_OBJECT
    QTemporaryDir outer;
    QString root;

private slots:
    // Qt runs init before each test function. Because outer persists between tests, earlier files
    // remain: writeText overwrites them, and QFile::link simply fails when a link already exists.
    // Both links point out of root, one to a file and one to a folder.
    void init()
    {
        root = outer.path() + "/res";
        QDir().mkpath(root + "/sub");
        writeText(root + "/presets.ini", "a=1\n");
        writeText(outer.path() + "/secret.txt", "secret");
        QFile::link(outer.path() + "/secret.txt", root + "/link.txt");
        QFile::link(outer.path(), root + "/outdir");
    }

    // Each row gives a name, whether it is resolved for writing, and whether resolve should return
    // a non-empty path.
    void resolveRefusesWaysOut_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("forWriting");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("plain") << "presets.ini" << false << true;
        // A file that does not exist yet is accepted for writing, while a missing file is refused
        // for reading (next row).
        QTest::newRow("subfolder new file") << "sub/new.txt" << true << true;
        QTest::newRow("missing for reading") << "nothing.txt" << false << false;
        QTest::newRow("dotdot") << "../secret.txt" << false << false;
        // The path never leaves root, yet it is refused, so any .. component is rejected outright.
        QTest::newRow("dotdot inside") << "sub/../presets.ini" << false << false;
        QTest::newRow("absolute") << "/etc/passwd" << false << false;
        QTest::newRow("link out") << "link.txt" << false << false;
        QTest::newRow("folder link out") << "outdir/secret.txt" << false << false;
        QTest::newRow("write through folder link") << "outdir/new.txt" << true << false;
        QTest::newRow("empty") << "" << true << false;
        // A folder is refused even though it exists inside root.
        QTest::newRow("folder itself") << "sub" << false << false;
    }
    void resolveRefusesWaysOut()
    {
        QFETCH(QString, name);
        QFETCH(bool, forWriting);
        QFETCH(bool, allowed);
        ConfinedFolder folder(root);
        // resolve signals refusal with an empty string, so only emptiness is compared.
        QCOMPARE(!folder.resolve(name, forWriting).isEmpty(), allowed);
    }

    void readBlocks()
    {
        ConfinedFolder folder(root);
        // At the end of the file: size, position and an empty block.
        QDataStream in(folder.readBlock(readRequest("presets.ini", 4, 512)));
        Payload::prepare(in);
        qint64 size = -1, pos = -1;
        // data starts as "x" so the check below proves the stream really read an empty block.
        QByteArray data("x");
        in >> size >> pos >> data;
        // presets.ini holds "a=1\n", which is 4 bytes, so position 4 is exactly the end of the
        // file.
        QCOMPARE(size, 4);
        QCOMPARE(pos, 4);
        QVERIFY(data.isEmpty());
        // One byte past the end yields an empty reply, not an empty block.
        QVERIFY(folder.readBlock(readRequest("presets.ini", 5, 512)).isEmpty());
        QVERIFY(folder.readBlock(readRequest("../secret.txt", 0, 512)).isEmpty());
        // A single byte cannot be parsed as a request and is refused.
        QVERIFY(folder.readBlock(QByteArray("\x01", 1)).isEmpty());
    }

    void writeBlocksReplaceThenAppend()
    {
        ConfinedFolder folder(root);
        QString name;
        // The write replaces "a=1\n" from position 0 with the 6 bytes "hello ", and name receives
        // the name from the request.
        QVERIFY(!folder.writeBlock(writeRequest("presets.ini", false, 0, "hello "), &name).isEmpty());
        QCOMPARE(name, QString("presets.ini"));
        // Appending "world" at position 6 gives size 6+5=11, position 6 and 5 bytes written.
        QDataStream in(folder.writeBlock(writeRequest("presets.ini", true, 6, "world")));
        Payload::prepare(in);
        qint64 size = 0, pos = 0, written = 0;
        in >> size >> pos >> written;
        QCOMPARE(size, 11);
        QCOMPARE(pos, 6);
        QCOMPARE(written, 5);
        QFile f(root + "/presets.ini");
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("hello world"));

        QVERIFY(folder.writeBlock(writeRequest("../escape.txt", false, 0, "x")).isEmpty());
        QVERIFY(folder.writeBlock(writeRequest("link.txt", false, 0, "x")).isEmpty());
        // Besides the empty replies, nothing may appear or change outside root.
        QVERIFY(!QFile::exists(outer.path() + "/escape.txt"));
        QFile secret(outer.path() + "/secret.txt");
        QVERIFY(secret.open(QIODevice::ReadOnly));
        QCOMPARE(secret.readAll(), QByteArray("secret"));
    }

    // Every write here must be refused before the file is touched.
    void refusedWritesLeaveTheFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("append");
        QTest::addColumn<qint64>("pos");
        QTest::addColumn<QString>("target");  // the file that must stay as it was
        QTest::addColumn<bool>("readable");
        // Replacing is refused at any position other than 0.
        QTest::newRow("replace beyond position 0") << "presets.ini" << false << qint64(3) << "presets.ini" << true;
        QTest::newRow("replace a program") << "tool.sh" << false << qint64(0) << "tool.sh" << true;
        QTest::newRow("append to a program") << "tool.sh" << true << qint64(0) << "tool.sh" << true;
        // Executable files are refused for both replace and append, also when reached through a
        // symlink.
        QTest::newRow("link to a program") << "toollink" << false << qint64(0) << "tool.sh" << true;
        QTest::newRow("settings file") << "cfg/panelo.ini" << false << qint64(0) << "cfg/panelo.ini" << false;
        QTest::newRow("link to the settings") << "cfglink.ini" << false << qint64(0) << "cfg/panelo.ini" << false;
        // A hard link shares the protected file's data under another name, so this row checks that
        // refusal does not rest on the path alone.
        QTest::newRow("hard link to the settings") << "hard.ini" << true << qint64(0) << "cfg/panelo.ini" << false;
    }
    void refusedWritesLeaveTheFile()
    {
        QFETCH(QString, name);
        QFETCH(bool, append);
        QFETCH(qint64, pos);
        QFETCH(QString, target);
        QFETCH(bool, readable);
        // These files are recreated for every row because init does not make them.
        writeText(root + "/tool.sh", "#!/bin/sh\nexit 3\n", true);
        QFile::link(root + "/tool.sh", root + "/toollink");
        QDir().mkpath(root + "/cfg");
        writeText(root + "/cfg/panelo.ini", "[General]\naccessPwd=112233\n");
        QFile::link(root + "/cfg/panelo.ini", root + "/cfglink.ini");
        // link fails if the new name already exists, so any hard link left by an earlier row is
        // removed first.
        QFile::remove(root + "/hard.ini");
        QCOMPARE(::link(QFile::encodeName(root + "/cfg/panelo.ini").constData(),
                        QFile::encodeName(root + "/hard.ini").constData()), 0);
        // The target's content is saved so it can be compared after the refused write.
        QFile before(root + "/" + target);
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray content = before.readAll();
        before.close();

        ConfinedFolder folder(root);
        folder.protect(root + "/cfg/panelo.ini");
        // The payload is a script exiting 9, so if tool.sh had been overwritten, run below would
        // return 9 instead of 3.
        QVERIFY(folder.writeBlock(writeRequest(name, append, pos, "#!/bin/sh\nexit 9\n")).isEmpty());
        QFile after(root + "/" + target);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), content);
        // Only the protected settings file, and links to it, are unreadable.
        QCOMPARE(folder.readBlock(readRequest(name, 0, 512)).isEmpty(), !readable);
        QCOMPARE(folder.run("tool.sh"), 3);
    }

    void readBlockFitsInAFrame()
    {
        // The file is larger than any count a quint16 can ask for.
        writeText(root + "/big.bin", QByteArray(70000, 'b'));
        ConfinedFolder folder(root);
        for (quint16 count : {quint16(65515), quint16(65516), quint16(65535)}) {
            const QByteArray reply = folder.readBlock(readRequest("big.bin", 0, count));
            QVERIFY2(reply.size() <= 0xFFFF, qPrintable(QString::number(count)));
            QDataStream in(reply);
            Payload::prepare(in);
            qint64 size = 0, pos = -1;
            QByteArray data;
            in >> size >> pos >> data;
            QCOMPARE(size, qint64(70000));
            // Every count, up to the quint16 maximum, is capped at MaxReadCount bytes, so the
            // reply, including its size, position and length fields, fits in 0xFFFF bytes.
            QCOMPARE(data.size(), ConfinedFolder::MaxReadCount);
        }
    }

    void runNeverUsesAShell()
    {
        const QString marker = outer.path() + "/pwned";
        writeText(root + "/echo.sh", "#!/bin/sh\nexit $#\n", true);
        ConfinedFolder folder(root);
        // Shell syntax arrives as plain arguments: three words, nothing else runs.
        QCOMPARE(folder.run(QString("echo.sh a;touch %1 \"b c\"").arg(marker)), 3);
        // "$(touch" and the marker path with its ")" are two literal words, so the count is 2.
        QCOMPARE(folder.run(QString("echo.sh $(touch %1)").arg(marker)), 2);
        QVERIFY(!QFile::exists(marker));
        // Absolute paths, .., non-executable files and an empty command all return 127.
        QCOMPARE(folder.run("/bin/true"), 127);
        QCOMPARE(folder.run("../../bin/true"), 127);
        QCOMPARE(folder.run("presets.ini"), 127);  // not executable
        QCOMPARE(folder.run(""), 127);
    }
};

// Builds a main with a QCoreApplication that runs every private slot above.
QTEST_GUILESS_MAIN(TestConfinedFolder)
#include "tst_confinedfolder.moc"
