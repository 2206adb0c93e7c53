// The panel's own server and its discovery socket, driven over loopback: the requests it
// serves, the notify relay, confinement of files and programs, datagrams and alerts.

#include "app/mainwindow.h"
#include "dsp/dsplevel.h"
#include "dsp/dsppar.h"
#include "link/connectiondata.h"
#include "link/payload.h"
#include "panel/alertdialog.h"
#include "panel/panelenv.h"
#include "panel/prompter.h"

#include <QLabel>
#include <QNetworkDatagram>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// Reads the values of a reply payload in order.
template <class... T>
void decode(const QByteArray& payload, T&... values)
{
    // Reads each argument in turn with the reader's >>. The pack expansion inside a braced
    // initializer_list is evaluated left to right, so values are filled in the order they are
    // passed.
    Payload::Reader in(payload);
    (void)std::initializer_list<int>{((in >> values), 0)...};
}

// One configuration tool connected to the panel.
class Client : public QObject {
public:
    // Connects to the panel's server on port 2304, waiting up to 2 s. Notifies with code 4 are
    // decoded as one name and collected in notices.
    Client()
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, this, [this] { rpc.readFrames(&socket); });
        rpc.registerNotify(4, this, [this](const RpcHeader&, const QByteArray& p, QByteArray&) {
            QString name;
            decode(p, name);
            notices.append(name);
            return false;
        });
        socket.connectToHost(QHostAddress::LocalHost, 2304);
        socket.waitForConnected(2000);
    }
    // Sends one command and waits for its reply. ok keeps whether sendCommand succeeded, which
    // tells an accepted empty reply from a failed call.
    QByteArray call(quint16 code, const QByteArray& request)
    {
        QByteArray reply;
        ok = rpc.sendCommand(&socket, code, request, reply);
        return reply;
    }
    QTcpSocket socket;
    RpcService rpc;
    QStringList notices;
    bool ok = false;
};

// A client that reads only when told to: a plain socket with a small receive buffer, so
// whatever it does not read backs up on the panel's side at once.
class RawClient {
public:
    // The receive buffer is made small before connecting. The socket becomes non-blocking only
    // after connect, so connect itself still blocks until it is done.
    RawClient()
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        int small = 4096;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(2304);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    ~RawClient() { ::close(fd); }
    void send(const QByteArray& bytes)
    {
        // Loops until every byte is written. When the send buffer is full, it waits 1 ms with
        // QTest::qWait, which runs Qt events, so the panel in the same process can drain the
        // connection instead of both sides stalling.
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
            if (n > 0)
                done += n;
            else
                QTest::qWait(1);
        }
    }
    // Reads what has arrived; false once the panel has closed the connection.
    bool read()
    {
        // Drains everything readable. A read of 0 means the panel closed the connection and gives
        // false; EAGAIN means nothing more for now and gives true; any other error gives false.
        char buf[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n > 0)
                received.append(buf, int(n));
            else
                return n < 0 && errno == EAGAIN;
        }
    }
    // Complete frames among the bytes read so far.
    int frames() const
    {
        // Walks the 8-byte headers and skips each header's len bytes of payload. A frame counts
        // once its header has arrived.
        int count = 0;
        for (int at = 0; at + 8 <= received.size(); ++count)
            at += 8 + RpcHeader::fromBytes(received.constData() + at).len;
        return count;
    }
    int fd = -1;
    bool connected = false;
    QByteArray received;
};

// Each test gets a fresh MainWindow, with HOME in one temporary folder and the resource folder res
// inside a second one. Files placed beside res in that second folder can then be checked for
// staying untouched.
class TstLocalServer : public QObject {
    Q_OBJECT

    QScopedPointer<QTemporaryDir> home;
    QScopedPointer<QTemporaryDir> outside;  // holds the resource folder and what must stay untouched
    QScopedPointer<MainWindow> panel;
    QString res;

    // A failing QVERIFY in this void helper returns only from the helper, not from the calling
    // test.
    static void writeFile(const QString& path, const QByteArray& data, bool executable = false)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
        f.close();
        if (executable)
            f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    // Payloads in the order the requests are built here: name, position and byte count for a read
    // (code 2); name, append flag, position and data for a write (code 3).
    static QByteArray readBlockRequest(const QString& name, qint64 pos, quint16 count)
    {
        return Payload::make(name, pos, count);
    }
    static QByteArray writeBlockRequest(const QString& name, bool append, qint64 pos, const QByteArray& data)
    {
        return Payload::make(name, append, pos, data);
    }
    // Sends one datagram to the panel's port, then waits 50 ms while events run so the panel can
    // handle it.
    void sendDatagram(const QByteArray& data)
    {
        QUdpSocket s;
        s.writeDatagram(data, QHostAddress::LocalHost, 2304);
        QTest::qWait(50);
    }
    // Builds the datagram a mixer announces itself with; only the type, DSP version and DSP name
    // vary between tests.
    static QByteArray mixerDescriptor(const QString& type, qint32 dspVersion, const QString& dspName)
    {
        ConnectionData cd;
        cd.kind = ConnectionData::Mixer;
        cd.version = 0x10500;
        cd.type = type;
        cd.name = "Test";
        cd.dspVersion = dspVersion;
        cd.dspName = dspName;
        return cd.toDatagram();
    }

private slots:
    // Copies the built .pmd maps from the folder named by CORVID_RES into res and adds a language
    // file. HOME and the resource override are both set before the MainWindow is created.
    void init()
    {
        home.reset(new QTemporaryDir);
        outside.reset(new QTemporaryDir);
        res = outside->path() + "/res";
        QVERIFY(QDir().mkpath(res));
        qputenv("HOME", home->path().toLocal8Bit());
        const QString built = qEnvironmentVariable("CORVID_RES");
        for (const QString& name : QDir(built).entryList({"*.pmd"}, QDir::Files))
            QFile::copy(built + "/" + name, res + "/" + name);
        writeFile(res + "/icoNames.ini", "[General]\nlang=English\n");
        setResourcePathOverride(res);
        Prompter::clear();
        panel.reset(new MainWindow);
    }
    void cleanup()
    {
        // The window is destroyed first, so its server and sockets are gone before the next init
        // builds a new one on the same port 2304.
        panel.reset();
        Prompter::clear();
    }

    void describesItself()
    {
        {
            // The nested scope destroys the QSettings object, which writes the values to
            // panelo.ini before command 7 asks the panel to describe itself.
            QSettings s(home->path() + "/panelo.ini", QSettings::IniFormat);
            s.setValue("srvType", "Console");
            s.setValue("serial", "P-77");
        }
        Client c;
        ConnectionData cd;
        QVERIFY(ConnectionData::fromDatagram(c.call(7, QByteArray()), &cd));
        QCOMPARE(cd.kind, qint32(ConnectionData::Panel));
        QCOMPARE(cd.version, qint32(0x1314A));
        QCOMPARE(cd.type, QString("Console"));
        QCOMPARE(cd.name, QString("Corvid Lite"));
        QCOMPARE(cd.serial, QString("P-77"));
    }

    // The write is answered with size, position and bytes written. The file notice reaches each
    // client once, and only after writes have stopped for about 200 ms.
    void writeReachesEveryClientOnce()
    {
        Client a, b;
        // Waits until the panel holds a socket for each client, so both connections are accepted
        // before the first write.
        QTRY_COMPARE(panel->findChildren<QTcpSocket*>().size(), 2);
        const QByteArray reply = a.call(3, writeBlockRequest("notes.txt", false, 0, "hello"));
        qint64 size = 0, pos = -1, written = 0;
        decode(reply, size, pos, written);
        QCOMPARE(size, qint64(5));
        QCOMPARE(pos, qint64(0));
        QCOMPARE(written, qint64(5));
        // The second block restarts the settle time: the notice follows 200 ms after it.
        QTest::qWait(150);
        QElapsedTimer t;
        t.start();
        a.call(3, writeBlockRequest("notes.txt", true, 5, " world"));
        QTRY_COMPARE(b.notices, QStringList{"notes.txt"});
        QVERIFY2(t.elapsed() >= 190, qPrintable(QString::number(t.elapsed())));
        QTRY_COMPARE(a.notices, QStringList{"notes.txt"});
        QTest::qWait(300);
        // 300 ms later there is still one notice each, so the two writes gave a single notice per
        // client.
        QCOMPARE(a.notices.size() + b.notices.size(), 2);

        // Reading at the end gives the size, the position and no bytes.
        qint64 rsize = 0, rpos = 0;
        // bytes starts non-empty, so the check below shows the reply really carried an empty byte
        // array.
        QByteArray bytes("x");
        decode(a.call(2, readBlockRequest("notes.txt", 11, 512)), rsize, rpos, bytes);
        QCOMPARE(rsize, qint64(11));
        QCOMPARE(rpos, qint64(11));
        QVERIFY(bytes.isEmpty());
        // From position 6 the read returns the last five of the 11 bytes, even though 512 were
        // asked for.
        decode(a.call(2, readBlockRequest("notes.txt", 6, 512)), rsize, rpos, bytes);
        QCOMPARE(bytes, QByteArray("world"));
    }

    void settings()
    {
        Client c;
        // An absent key reads as an empty string: type 10, not null, length 0 (not the null
        // string's 0xFFFFFFFF).
        const QByteArray emptyString = QByteArray::fromHex("0000000a" "00" "00000000");
        QCOMPARE(c.call(9, Payload::make(QString("noSuchKey"))).toHex(), emptyString.toHex());
        QVariant v;

        // Setting a key is answered with an empty payload and ok, and remTitle appears at once in
        // the title label.
        QCOMPARE(c.call(10, Payload::make(QString("remTitle"), QVariant(QString("Sala grande")))), QByteArray());
        QVERIFY(c.ok);
        QCOMPARE(panel->findChild<QLabel*>("titleLabel")->text(), QString("Sala grande"));
        decode(c.call(9, Payload::make(QString("remTitle"))), v);
        QCOMPARE(v.toString(), QString("Sala grande"));

        // The passwords stay on the panel, however the key is spelled.
        panel->settings()->setValue("accessPwd", "112233");
        panel->settings()->setValue("hiddenFilterPwd", "pike");
        // A leading or trailing slash and a change of letter case are all answered the same way,
        // as an absent key.
        for (const char* key : {"accessPwd", "/accessPwd", "accessPwd/", "ACCESSPWD", "hiddenFilterPwd", "HIDDENFILTERPWD"})
            QCOMPARE(c.call(9, Payload::make(QString(key))).toHex(), emptyString.toHex());
        // ... but peers may set it.
        c.call(10, Payload::make(QString("accessPwd"), QVariant(QString("445566"))));
        QCOMPARE(panel->settings()->value("accessPwd").toString(), QString("445566"));
    }

    // A path value is stored only when it names something inside res. A plain name or a name in an
    // existing subfolder is kept. An absolute path, a climb above res, a key with a leading slash,
    // a symlink out of res and a folder that does not exist are all dropped.
    void pathSettingsStayInTheFolder_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("stored");
        QTest::newRow("map in the folder") << "dspMapData" << "dsp1.pmd" << true;
        QTest::newRow("style in a subfolder") << "styleFile" << "sub/night.css" << true;
        QTest::newRow("absolute map") << "dspMapData" << "/etc/passwd" << false;
        QTest::newRow("style above the folder") << "styleFile" << "../../x" << false;
        QTest::newRow("slashed key") << "/dspMapData" << "../secret.txt" << false;
        QTest::newRow("link out") << "styleFile" << "out/secret.txt" << false;
        QTest::newRow("missing folder") << "styleFile" << "nowhere/x.css" << false;
    }
    // The call succeeds even when a value is refused; the refusal shows only in the stored
    // setting, which stays empty.
    void pathSettingsStayInTheFolder()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, stored);
        QVERIFY(QDir().mkpath(res + "/sub"));
        // out is a symlink from res to the other temporary folder, so out/secret.txt names a file
        // outside res by a path that looks as if it were inside.
        QVERIFY(QFile::link(outside->path(), res + "/out"));
        writeFile(outside->path() + "/secret.txt", "keep");
        Client c;
        c.call(10, Payload::make(key, QVariant(value)));
        QVERIFY(c.ok);
        QCOMPARE(panel->settings()->value(key).toString(), stored ? value : QString());
    }

    void settingsFileOutOfReach()
    {
        // The settings file inside the served folder: still neither read nor replaced.
        panel.reset();
        // Pointing HOME at res puts panelo.ini among the files the panel serves.
        qputenv("HOME", res.toLocal8Bit());
        panel.reset(new MainWindow);
        panel->settings()->setValue("accessPwd", "112233");
        panel->settings()->sync();
        QFile f(res + "/panelo.ini");
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();
        QVERIFY(before.contains("112233"));
        Client c;
        // A read of the settings file is accepted but answered with an empty payload, and a write
        // through ./ leaves the file unchanged byte for byte.
        QCOMPARE(c.call(2, readBlockRequest("panelo.ini", 0, 512)), QByteArray());
        QVERIFY(c.ok);
        QCOMPARE(c.call(3, writeBlockRequest("./panelo.ini", false, 0, "accessPwd=1\n")), QByteArray());
        QVERIFY(c.ok);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    void framing()
    {
        // Stray bytes before a frame are skipped; an unknown request gets an error reply.
        QTcpSocket raw;
        raw.connectToHost(QHostAddress::LocalHost, 2304);
        QVERIFY(raw.waitForConnected(2000));
        raw.write(QByteArray("\x01\x55\xAA\x13", 4) + RpcService::frame(7, 7, QByteArray()) +
                  RpcService::frame(8, 0x1234, QByteArray("??")));
        QByteArray in;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 3000) {
            QTest::qWait(20);
            in += raw.readAll();
            // Reads until the descriptor reply, an 8-byte header plus panelDescriptor, and the
            // 8-byte header of the error reply have arrived, or until 3 s have passed.
            if (in.size() >= 16 + panel->panelDescriptor().size())
                break;
        }
        QVERIFY(in.size() >= 16);
        const RpcHeader first = RpcHeader::fromBytes(in.constData());
        QCOMPARE(first.seq, quint16(7));
        // Each reply keeps its request's seq. The first carries cmd 0x8000 and the descriptor as
        // payload; the second, to the unknown 0x1234, carries cmd 0.
        QCOMPARE(first.cmd, quint16(0x8000));
        QCOMPARE(in.mid(8, first.len), panel->panelDescriptor());
        const RpcHeader second = RpcHeader::fromBytes(in.constData() + 8 + first.len);
        QCOMPARE(second.seq, quint16(8));
        QCOMPARE(second.cmd, quint16(0));
    }

    // Four ways to name secret.txt outside res; OUTSIDE is replaced with the real temporary path
    // in the test itself.
    void confinement_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent folder") << "../secret.txt";
        QTest::newRow("absolute") << "OUTSIDE/secret.txt";
        QTest::newRow("link out") << "out/secret.txt";
        QTest::newRow("inner parent") << "sub/../../secret.txt";
    }
    // Both the read and the write are accepted as calls but answered empty, and secret.txt still
    // holds keep afterwards.
    void confinement()
    {
        QFETCH(QString, name);
        name.replace("OUTSIDE", outside->path());
        writeFile(outside->path() + "/secret.txt", "keep");
        QVERIFY(QDir().mkpath(res + "/sub"));
        QVERIFY(QFile::link(outside->path(), res + "/out"));
        Client c;
        QCOMPARE(c.call(2, readBlockRequest(name, 0, 512)), QByteArray());
        QVERIFY(c.ok);
        QCOMPARE(c.call(3, writeBlockRequest(name, false, 0, "gone")), QByteArray());
        QVERIFY(c.ok);
        QFile f(outside->path() + "/secret.txt");
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("keep"));
    }

    void writtenFilesNeverRun()
    {
        // A program of the folder is neither rewritten nor replaced by a runnable file, and
        // a file written from the network does not run.
        const QString marker = outside->path() + "/pwned";
        const QByteArray evil = QString("#!/bin/sh\ntouch %1\n").arg(marker).toUtf8();
        writeFile(res + "/tool.sh", "#!/bin/sh\nexit 3\n", true);
        Client c;
        // Overwriting and appending to the existing executable tool.sh are both answered empty,
        // while a write of a new evil.sh gets a reply.
        QCOMPARE(c.call(3, writeBlockRequest("tool.sh", false, 0, evil)), QByteArray());
        QCOMPARE(c.call(3, writeBlockRequest("tool.sh", true, 17, evil)), QByteArray());
        QVERIFY(!c.call(3, writeBlockRequest("evil.sh", false, 0, evil)).isEmpty());
        qint32 status = -99;
        decode(c.call(6, Payload::make(QString("tool.sh"))), status);
        // tool.sh still exits with 3, so it was not rewritten. evil.sh gives 127 and the marker
        // file is never made, so the file written from the network did not run.
        QCOMPARE(status, 3);
        decode(c.call(6, Payload::make(QString("evil.sh"))), status);
        QCOMPARE(status, 127);
        QVERIFY(!QFile::exists(marker));
    }

    void clientThatNeverReadsIsBounded()
    {
        // Each request asks for a block of 65515 bytes; 400 of them would be 26 MB of replies.
        writeFile(res + "/big.bin", QByteArray(70000, 'b'));
        RawClient slow;
        QVERIFY(slow.connected);
        const QByteArray request = RpcService::frame(1, 2, readBlockRequest("big.bin", 0, 65535));
        QByteArray requests;
        for (int i = 0; i < 400; ++i)
            requests += request;
        slow.send(requests);
        qint64 backlog = 0;
        // Samples the pending output of every panel socket for about a second and keeps the
        // largest value.
        for (int i = 0; i < 40; ++i) {
            QTest::qWait(25);
            for (QTcpSocket* s : panel->findChildren<QTcpSocket*>())
                backlog = qMax(backlog, s->bytesToWrite());
        }
        // The backlog may reach 1 MiB plus one more whole frame: an 8-byte header and at most
        // 0xFFFF bytes of payload.
        QVERIFY2(backlog <= (1 << 20) + 8 + 0xFFFF, qPrintable(QString::number(backlog)));
        // Others are still served, and once the client reads it gets every reply.
        Client other;
        QVERIFY(!other.call(7, QByteArray()).isEmpty());
        QElapsedTimer t;
        t.start();
        // Reads until all 400 replies have arrived or 20 s have passed; every read must find the
        // connection still open.
        while (slow.frames() < 400 && t.elapsed() < 20000) {
            QVERIFY(slow.read());
            QTest::qWait(1);
        }
        QCOMPARE(slow.frames(), 400);
    }

    // Of 20 raw connections the panel keeps 16; the other 4 find their connection closed when they
    // read.
    void clientsAreBounded()
    {
        std::vector<std::unique_ptr<RawClient>> clients;
        for (int i = 0; i < 20; ++i)
            clients.push_back(std::make_unique<RawClient>());
        QTRY_COMPARE(panel->findChildren<QTcpSocket*>().size(), 16);
        // Gives the panel time to close the surplus connections before each client reads.
        QTest::qWait(100);
        int closed = 0;
        for (auto& c : clients)
            closed += c->read() ? 0 : 1;
        QCOMPARE(closed, 4);
    }

    // 300 notices of about 60 KB pile up on the socket that never reads. The panel closes that
    // connection, while the reading client still receives all 300 notices.
    void relayDropsAClientThatNeverReads()
    {
        Client reader;
        RawClient deaf;
        QTRY_COMPARE(panel->findChildren<QTcpSocket*>().size(), 2);
        const QByteArray name = Payload::make(QString(30000, 'n'));  // 60 KB a notice
        for (int i = 0; i < 300; ++i) {
            panel->rpcService()->sendNotify(4, name);
            QTest::qWait(1);
        }
        QTRY_COMPARE(reader.notices.size(), 300);
        QTRY_COMPARE(panel->findChildren<QTcpSocket*>().size(), 1);
        QTRY_VERIFY(!deaf.read());
    }

    void modelIsNotReplacedWhileInUse_data()
    {
        QTest::addColumn<bool>("modal");
        QTest::newRow("a call waits") << false;
        QTest::newRow("a modal dialog runs") << true;
    }
    void modelIsNotReplacedWhileInUse()
    {
        QFETCH(bool, modal);
        // A mixer this panel cannot use still has its model built.
        const QByteArray descriptor = mixerDescriptor("Vexa Compact-D", 0, "Other");
        sendDatagram(descriptor);
        QTRY_VERIFY(panel->findChild<DspParContainer*>());
        QPointer<DspParContainer> model = panel->findChild<DspParContainer*>();
        auto* vol = qobject_cast<DspParVolume*>(findParPath(model, "In/Mic1/Vol"));
        QVERIFY(vol);
        // A server that never answers, so a command sent on link waits until the link is aborted.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        QTcpSocket link;
        link.connectToHost(QHostAddress::LocalHost, silent.serverPort());
        QVERIFY(link.waitForConnected(2000));

        // Code of the model runs events: a descriptor arrives meanwhile (and, for the call,
        // the link it waits on drops).
        bool survived = false;
        // The handler runs inside the model's own code, within volumeChange, and checks survival
        // before returning. While it waits, either in a nested loop like a modal dialog or in a
        // blocking call, the new descriptor is delivered.
        connect(vol, &DspParVolume::volumeChanged, this, [&] {
            QUdpSocket().writeDatagram(descriptor, QHostAddress::LocalHost, 2304);
            if (modal) {
                QEventLoop dialog;
                QTimer::singleShot(300, &dialog, &QEventLoop::quit);
                dialog.exec();
            } else {
                QTimer::singleShot(300, &link, [&] { link.abort(); });
                QByteArray reply;
                panel->rpcService()->sendCommand(&link, 11, QByteArray(), reply);
            }
            // The model must still exist and still be the panel's current one after the waiting
            // ran the new descriptor's events.
            survived = model && panel->findChild<DspParContainer*>() == model;
        });
        QEventLoop program;  // the program's own loop around it all
        // The volume change starts from a queued call, so it runs inside a running event loop, as
        // it would from a user action.
        QTimer::singleShot(0, &program, [&] {
            vol->volumeChange(-6.0);
            program.quit();
        });
        program.exec();
        QVERIFY(survived);
        // With nothing running, the next descriptor replaces it.
        sendDatagram(descriptor);
        // The QPointer becomes null once the old model is deleted, and a new model takes its
        // place.
        QTRY_VERIFY(!model);
        QVERIFY(panel->findChild<DspParContainer*>());
    }

    void runsProgramsWithoutAShell()
    {
        const QString log = outside->path() + "/args.txt";
        writeFile(res + "/record.sh", QString("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\" >> '%1'; done\nexit 3\n")
                                          .arg(log).toUtf8(), true);
        Client c;
        qint32 status = -99;
        // The command line is split into words, with double quotes grouping words. The ;, $() and
        // the rest are passed on as plain text, which the log below shows one argument per line.
        decode(c.call(6, Payload::make(QString("record.sh one \"two words\"; touch %1/pwned $(id)")
                                                     .arg(outside->path()))), status);
        QCOMPARE(status, 3);
        QFile f(log);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QString("one\ntwo words;\ntouch\n%1/pwned\n$(id)\n").arg(outside->path()).toUtf8());
        QVERIFY(!QFile::exists(outside->path() + "/pwned"));

        // Programs outside the folder are not run at all.
        for (const QString& cmd : {QString("/bin/touch %1/pwned").arg(outside->path()),
                                   QString("../../../../bin/touch %1/pwned").arg(outside->path())}) {
            decode(c.call(6, Payload::make(cmd)), status);
            // Both an absolute path and a climb out of res give 127, and the marker file below
            // shows nothing ran.
            QCOMPARE(status, 127);
        }
        QVERIFY(!QFile::exists(outside->path() + "/pwned"));
    }

    // Each MODF datagram restarts the wait, so three datagrams 100 ms apart give a single notice,
    // which comes at least 80 ms after the last wait ends.
    void fileNoticesSettle()
    {
        Client c;
        QElapsedTimer t;
        for (int i = 0; i < 3; ++i) {
            t.start();
            // The file name ends at the first NUL; the notice carries only presets.ini, so the
            // bytes after it are left out.
            sendDatagram(QByteArray("MODF") + "presets.ini" + '\0' + "junk");
            // Subtracting the time already spent keeps the datagrams 100 ms apart.
            QTest::qWait(100 - int(t.elapsed()));
        }
        t.start();
        QTRY_COMPARE(c.notices, QStringList{"presets.ini"});
        QVERIFY2(t.elapsed() >= 80, qPrintable(QString::number(t.elapsed())));
        QTest::qWait(300);
        QCOMPARE(c.notices.size(), 1);
    }

    void answersDiscovery()
    {
        QUdpSocket s;
        QVERIFY(s.bind(QHostAddress(QHostAddress::LocalHost), 0));
        s.writeDatagram("DSCR", QHostAddress::LocalHost, 2304);
        QTRY_VERIFY(s.hasPendingDatagrams());
        // A DSCR datagram is answered to its sender with the panel's descriptor.
        QCOMPARE(s.receiveDatagram().data(), panel->panelDescriptor());
        // Its own descriptor coming back is ignored, and so are short datagrams.
        for (const QByteArray& d : {panel->panelDescriptor(), QByteArray("VEX"), QByteArray("VEXA"), QByteArray("MODF")})
            sendDatagram(d);
        // No model was built and no timer carries a file name, so none of those datagrams was
        // taken as a mixer or as a file notice.
        QVERIFY(!panel->findChild<DspParContainer*>());
        for (QTimer* t : panel->findChildren<QTimer*>())
            QVERIFY(!t->property("fname").isValid());
    }

    void incompatibleMixers_data()
    {
        // Rows give a mixer type, an offset from the map's version, a program name (empty means
        // the map's own), the expected model and the alert text; the unknown type gives model 0
        // and no alert.
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("versionOffset");
        QTest::addColumn<QString>("program");
        QTest::addColumn<int>("model");
        QTest::addColumn<QString>("alert");
        const QString upgradeMixer = "Vexa is out of date. Upgrade it from a PC.";
        const QString upgradePanel = "Unsupported device. Corvid Lite is out of date.";
        QTest::newRow("compact without suffix") << "Vexa Compact" << 0 << "" << 82 << upgradePanel;
        QTest::newRow("grande with more text") << "Vexa Grande XL" << 0 << "" << 128 << upgradePanel;
        QTest::newRow("older program") << "Vexa Compact-D" << -1 << "" << 82 << upgradeMixer;
        QTest::newRow("newer program") << "Vexa Grande" << 1 << "" << 128 << upgradePanel;
        QTest::newRow("other program") << "Vexa Compact-ED" << 0 << "Other" << 82 << upgradePanel;
        QTest::newRow("unknown model") << "Mixer 9000" << 0 << "" << 0 << "";
    }
    void incompatibleMixers()
    {
        QFETCH(QString, type);
        QFETCH(int, versionOffset);
        QFETCH(QString, program);
        QFETCH(int, model);
        QFETCH(QString, alert);
        // Learn the map the panel loads for this type from a first descriptor.
        sendDatagram(mixerDescriptor(type, 0, "probe"));
        QTRY_VERIFY(panel->findChild<DspParContainer*>());
        QCOMPARE(panel->model(), model);
        // Alerts raised by the probe are deleted, so for model 0 the check sees only what the
        // descriptor left.
        qDeleteAll(panel->findChildren<AlertDialog*>());
        if (model == 0) {
            QVERIFY(panel->findChildren<AlertDialog*>().isEmpty());
            return;
        }
        // The first descriptor already used up the one alert; a fresh window for the real case.
        DspParContainer* probe = panel->findChild<DspParContainer*>();
        const qint32 version = qint32(probe->mapVersion()) + versionOffset;
        const QString name = program.isEmpty() ? probe->programName() : program;
        panel.reset();
        panel.reset(new MainWindow);
        // Three identical descriptors must still give exactly one alert.
        for (int i = 0; i < 3; ++i)
            sendDatagram(mixerDescriptor(type, version, name));
        QTRY_COMPARE(panel->findChildren<AlertDialog*>().size(), 1);
        QCOMPARE(panel->findChild<AlertDialog*>()->text(), "<center>" + alert + "</center>");
        // After the alert the panel holds no machine socket, so it does not connect to that mixer.
        QVERIFY(!panel->machineSocket());
    }
};

QTEST_MAIN(TstLocalServer)
#include "tst_localserver.moc"
