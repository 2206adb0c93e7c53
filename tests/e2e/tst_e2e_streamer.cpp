// The panel's streamer screen against the simulated Orvo on a private virtual network:
// beside the mixer on one host, or alone on its host.

#include "simprocess.h"
#include "virtuallan.h"

#include "app/mainwindow.h"
#include "link/sboxprotocol.h"
#include "panel/panelenv.h"
#include "panel/prompter.h"
#include "streamer/sboxdialog.h"
#include "streamer/sboxscreen.h"
#include "widgets/statusbutton.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

// Sets up its own lab rather than using PanelLab, with VirtualHost(2) and the streamer screen
// factory. Otherwise init and cleanup follow the same steps.
class TstE2eStreamer : public QObject {
    Q_OBJECT

    QScopedPointer<QTemporaryDir> home;
    QScopedPointer<QTemporaryDir> res;
    QScopedPointer<QTemporaryDir> simData;
    QScopedPointer<VirtualHost> host;
    QScopedPointer<SimProcess> sim;
    QScopedPointer<MainWindow> panel;

    bool startSim(const QStringList& args)
    {
        // Always replaces the previous SimProcess, whose destructor kills the old process, so each
        // start begins with an empty log.
        sim.reset(new SimProcess);
        return sim->start(*host, QStringList{"--data", simData->path()} + args);
    }
    bool boxLinked()
    {
        // Counts as linked only when the sbox socket is a QAbstractSocket in ConnectedState.
        auto* s = qobject_cast<QAbstractSocket*>(panel->sboxSocket());
        return s && s->state() == QAbstractSocket::ConnectedState;
    }
    SboxDialog* screen() const { return panel->findChild<SboxDialog*>(); }
    QList<QGroupBox*> boxes() const { return screen()->findChildren<QGroupBox*>("camBox"); }
    // camera indexes the camBox group boxes in findChildren order; at() needs it in range.
    QString camText(int camera, const char* label) const { return boxes().at(camera)->findChild<QLabel*>(label)->text(); }
    // Takes the text after "field=" up to the next space in the answer to "orvo". For example, "ok
    // auto=0 active=1" with field "active" gives "1". A missing field gives an empty string.
    QString orvo(const QString& field) { return sim->control("orvo").section(field + "=", 1).section(' ', 0, 0); }
    void openScreen()
    {
        // Once linked, the streamer button must be enabled. Clicking it must create the SboxDialog
        // at once, and four camera boxes must appear within 5 s.
        QTRY_VERIFY_WITH_TIMEOUT(boxLinked(), 10000);
        QVERIFY(panel->findChild<QToolButton*>("sboxButton")->isEnabled());
        panel->findChild<QToolButton*>("sboxButton")->click();
        QVERIFY(screen());
        QTRY_COMPARE_WITH_TIMEOUT(boxes().size(), 4, 5000);
    }

private slots:
    // Registered once for the run so clicking sboxButton can build the streamer screen.
    void initTestCase() { MainWindow::setScreenFactory(MainWindow::SboxScreen, sboxScreenFactory()); }
    void init()
    {
        home.reset(new QTemporaryDir);
        res.reset(new QTemporaryDir);
        simData.reset(new QTemporaryDir);
        qputenv("HOME", home->path().toLocal8Bit());
        const QString built = qEnvironmentVariable("CORVID_RES");
        for (const QString& name : QDir(built).entryList({"*.pmd", "*.png", "panelo.css"}, QDir::Files))
            QFile::copy(built + "/" + name, res->path() + "/" + name);
        QFile ico(res->path() + "/icoNames.ini");
        QVERIFY(ico.open(QIODevice::WriteOnly));
        ico.write("[General]\nlang=English\n");
        ico.close();
        setResourcePathOverride(res->path());
        Prompter::clear();
        // This suite brings up VirtualHost(2), where the mixer suite uses 1.
        host.reset(new VirtualHost(2));
        QVERIFY2(host->up(), qPrintable(host->error()));
    }
    void cleanup()
    {
        panel.reset();
        sim.reset();
        host.reset();
        Prompter::clear();
    }

    void besideTheMixer()
    {
        QVERIFY(startSim({"--model", "compact-d", "--streamer"}));
        panel.reset(new MainWindow);
        QTRY_VERIFY_WITH_TIMEOUT(panel->machineSocket(), 10000);
        openScreen();
        QCOMPARE(panel->sboxData().address, host->address());
        QCOMPARE(screen()->findChild<QLabel*>("versionLbl")->text(), QString("Orvo version: v1.2.3"));

        // The start-up reads in order, then the names for the boxes.
        QStringList reads;
        for (const QString& line : sim->lines())
            if (line.startsWith("orvo read "))
                reads << line.mid(10);
        // mid(10) strips the "orvo read " prefix. The first five reads must come in exactly this
        // order.
        QCOMPARE(reads.mid(0, 5), (QStringList{"8192", "8195", "8193", "8194", "8197"}));
        QStringList titles;
        for (QGroupBox* box : boxes())
            titles << box->title();
        QCOMPARE(titles, (QStringList{"Altar", "Pulpit", "Choir", "Hall"}));

        // States from the box's status, stills from its pseudo-files, pictures from its preview.
        QTRY_COMPARE_WITH_TIMEOUT(camText(2, "inStatLabel"), QString("INV RES"), 3000);
        QCOMPARE(camText(2, "inParLabel"), QString("1280x720"));
        QCOMPARE(camText(3, "inStatLabel"), QString("CONNECTING"));
        QCOMPARE(screen()->findChild<QLabel*>("outStatLabel")->text(), QString("STOP"));
        QTRY_VERIFY(!boxes().at(0)->findChild<QLabel*>("inPreviewLabel")->pixmap(Qt::ReturnByValue).isNull());
        QTRY_VERIFY_WITH_TIMEOUT(screen()->framesShown() > 10, 5000);
        QVERIFY(!screen()->noSignalShown());

        // The screen's controls reach the box ...
        screen()->findChild<QPushButton*>("manualBut")->click();
        // Each click is checked by reading the simulator's state back through orvo(). The second
        // inActivateButton must make camera 1 active.
        QTRY_COMPARE(orvo("auto"), QString("0"));
        screen()->findChildren<StatusButton*>("inActivateButton").at(1)->click();
        QTRY_COMPARE(orvo("active"), QString("1"));
        screen()->findChild<QPushButton*>("streamBut")->click();
        QTRY_COMPARE(orvo("streaming"), QString("1"));
        QTRY_COMPARE_WITH_TIMEOUT(screen()->findChild<QLabel*>("outStatLabel")->text(), QString("OK"), 5000);

        // ... and the box's own changes reach the screen.
        QCOMPARE(sim->control("active 0"), QString("ok"));
        QTRY_COMPARE(screen()->activeCamera(), 0);
        QCOMPARE(sim->control("streaming off"), QString("ok"));
        QTRY_VERIFY(!screen()->findChild<QPushButton*>("streamBut")->isChecked());
        QCOMPARE(sim->control("auto on"), QString("ok"));
        QTRY_VERIFY(!screen()->findChild<QPushButton*>("manualBut")->isChecked());
        QCOMPARE(sim->control("cameras 6"), QString("ok"));
        QTRY_COMPARE(boxes().size(), 6);
        QCOMPARE(boxes().at(5)->title(), QString("CAM6"));

        // The preview stops and resumes.
        QCOMPARE(sim->control("preview stop"), QString("ok"));
        // After "preview stop", the no-signal state must show within 6 s. After resuming, the
        // frame count must pass the snapshot taken while stopped.
        QTRY_VERIFY_WITH_TIMEOUT(screen()->noSignalShown(), 6000);
        const int shown = screen()->framesShown();
        QCOMPARE(sim->control("preview normal"), QString("ok"));
        QTRY_VERIFY_WITH_TIMEOUT(screen()->framesShown() > shown, 3000);
        QVERIFY(!screen()->noSignalShown());
    }

    void aloneAndBackAfterAnOutage()
    {
        // With --streamer only and no --model, no mixer socket appears. Stopping the box must
        // close its screen and disable its button, and restarting it must reopen the screen
        // without a click.
        QVERIFY(startSim({"--streamer"}));
        panel.reset(new MainWindow);
        openScreen();
        QVERIFY(!panel->machineSocket());
        sim->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!screen(), 10000);
        QVERIFY(!panel->findChild<QToolButton*>("sboxButton")->isEnabled());
        // The box returns: so does its screen, without a touch.
        QVERIFY(startSim({"--streamer"}));
        QTRY_VERIFY_WITH_TIMEOUT(screen(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(boxes().size(), 4, 5000);
    }
};

QTEST_MAIN(TstE2eStreamer)
#include "tst_e2e_streamer.moc"
