// The vexa-sim program: options, the ready line, the request log and the control lines.

#include "link/remcmd.h"
#include "simclient.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Runs the vexa-sim executable from the CORVID_BIN folder as a child process and checks it through
// its exit codes, its standard output lines, its standard input and a socket client.
class TstSimProcess : public QObject {
    Q_OBJECT

    static QString program() { return qEnvironmentVariable("CORVID_BIN") + QStringLiteral("/vexa-sim"); }

    // Waits for a line of standard output that starts with prefix.
    static QString waitLine(QProcess& p, const QString& prefix, int ms = 5000)
    {
        // Polls in 100 ms steps until ms run out. Lines that do not match the prefix are read and
        // thrown away, so a later call only sees output after the match. A timeout gives an empty
        // string, which callers test with isEmpty.
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            while (p.canReadLine()) {
                const QString line = QString::fromUtf8(p.readLine()).trimmed();
                if (line.startsWith(prefix))
                    return line;
            }
            p.waitForReadyRead(100);
            QCoreApplication::processEvents();
        }
        return QString();
    }

private slots:
    void help()
    {
        QProcess p;
        p.start(program(), {"--help"});
        QVERIFY(p.waitForFinished(5000));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(p.readAllStandardOutput().contains("--model"));
        // An unknown model name must end the program with exit code 2, unlike the 0 of --help.
        p.start(program(), {"--model", "mega"});
        QVERIFY(p.waitForFinished(5000));
        QCOMPARE(p.exitCode(), 2);
    }

    void runAndControl()
    {
        QTemporaryDir data;
        QProcess p;
        // Port 0 lets the program take a free port, which it then reports on the ready line.
        p.start(program(), {"--model", "compact-ed", "--port", "0", "--data", data.path(), "--verbose",
                            "--map", qEnvironmentVariable("CORVID_SRC") + "/res/dsp1.pmd"});
        const QString ready = waitLine(p, "ready ");
        QVERIFY2(!ready.isEmpty(), p.readAllStandardError().constData());
        // Takes the text after the first '=' up to the next space: for a line such as "ready
        // port=40123 x" this gives "40123", and 40123.
        const quint16 port = quint16(ready.section(QLatin1Char('='), 1).section(QLatin1Char(' '), 0, 0).toUInt());
        QVERIFY(port > 0);

        SimClient c(port);
        QVERIFY(c.login());
        // With --verbose each handled request is logged as a "req code=..." line, and the login
        // must produce one for code 5.
        QVERIFY(!waitLine(p, "req code=5 ").isEmpty());
        p.write("status 9\n");
        // waitLine skips any request log lines printed before the answer to the control line.
        QCOMPARE(waitLine(p, "ok"), QStringLiteral("ok"));
        QCOMPARE(RemCmd::statusPoll(&c.socket, &c.rpc), 9);
        QVERIFY(waitLine(p, "req code=321").endsWith(QLatin1String("-> reply 4 bytes")));
        p.write("connections\n");
        // c is still in scope here, so its connection is counted in this answer.
        QCOMPARE(waitLine(p, "ok"), QStringLiteral("ok 1 1"));
        p.write("quit\n");
        QVERIFY(p.waitForFinished(5000));
        QCOMPARE(p.exitCode(), 0);
    }
};

QTEST_MAIN(TstSimProcess)
#include "tst_simprocess.moc"
