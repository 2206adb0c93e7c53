/*
 * Exercises three small panel dialogs and the version formatter against a real RpcService
 * installed through the MachineContext singleton. The WaitDialog tests feed progress notifications
 * into that service as if they were read from a socket, so they rely on initTestCase having run
 * first. Alert and wait dialogs are checked for showing themselves on construction and for closing
 * by deleting themselves, which the tests observe as their QPointer becoming null.
 */
#include "link/connectiondata.h"
#include "link/machinecontext.h"
#include "link/rpcservice.h"
#include "panel/alertdialog.h"
#include "panel/panelenv.h"
#include "panel/versiondialog.h"
#include "panel/waitdialog.h"

#include <QBuffer>
#include <QDataStream>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

class TestSmallDialogs : public QObject {
    Q_OBJECT

    BasicMachineContext context;
    RpcService rpc;

    // Delivers a progress notification through the RPC service as a socket would.
    void notify(quint16 code, qint32 done, qint32 total)
    {
        // The payload is two qint32 values, done then total, with the stream version pinned
        // instead of left at the default; the frame uses id 1 and marks the code as a notification
        // by or-ing in NotifyBit.
        QByteArray payload;
        QDataStream out(&payload, QIODevice::WriteOnly);
        out.setVersion(16);
        out << done << total;
        QBuffer wire;
        wire.setData(RpcService::frame(1, code | RpcHeader::NotifyBit, payload));
        wire.open(QIODevice::ReadWrite);
        rpc.readFrames(&wire);
    }

private slots:
    void initTestCase()
    {
        // This must run before any dialog is created, because the WaitDialog tests expect their
        // handlers to appear on this rpc object.
        context.rpc = &rpc;
        MachineContext::setInstance(&context);
    }

    void versionText_data()
    {
        // Per these rows, the three low bytes are major, minor and patch, a zero patch is dropped
        // and the top byte is not shown, so 0x20300 gives v2.3.
        QTest::addColumn<quint32>("version");
        QTest::addColumn<QString>("text");
        QTest::newRow("panel") << quint32(0x1314A) << "v1.49.74";
        QTest::newRow("no patch") << quint32(0x20300) << "v2.3";
        QTest::newRow("upper byte ignored") << quint32(0x7F010203) << "v1.2.3";
    }
    void versionText()
    {
        QFETCH(quint32, version);
        QFETCH(QString, text);
        QCOMPARE(::versionText(version), text);
    }

    void alertFlags()
    {
        // With default flags the dialog is visible without show(), hides Back, and wraps its text
        // in center tags.
        QPointer<AlertDialog> transient = new AlertDialog("Saved");
        QVERIFY(transient->isVisible());
        QVERIFY(!transient->findChild<QPushButton*>("backButton")->isVisibleTo(transient));
        QCOMPARE(transient->text(), QString("<center>Saved</center>"));

        AlertDialog staying("Line <1>", nullptr, AlertDialog::PlainText | AlertDialog::WaitForBack);
        staying.show();
        auto* label = staying.findChild<QLabel*>("label");
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->text(), QString("Line <1>"));
        auto* back = staying.findChild<QPushButton*>("backButton");
        QVERIFY(back->isVisible());

        // NoBackButton overrides WaitForBack for the button; isVisibleTo is used because this
        // dialog is never shown.
        AlertDialog bare("x", nullptr, AlertDialog::WaitForBack | AlertDialog::NoBackButton);
        QVERIFY(!bare.findChild<QPushButton*>("backButton")->isVisibleTo(&bare));

        // The transient one goes by itself after 3 s; the one waiting for Back stays.
        QTest::qWait(2500);
        // Still alive at 2.5 s and gone by 4 s pins the self-close between those two times.
        QVERIFY(transient);
        QTRY_VERIFY_WITH_TIMEOUT(!transient, 1500);
        QVERIFY(staying.isVisible());
        back->click();
        QCOMPARE(staying.result(), int(QDialog::Accepted));
    }

    void waitDialogFollowsProgress()
    {
        QPointer<WaitDialog> wait = new WaitDialog("Copying", 300);
        QVERIFY(wait->isVisible());
        // The maximum stays 0 until the first notification supplies a total.
        QCOMPARE(wait->maximum(), 0);
        QVERIFY(rpc.hasHandler(300 | RpcHeader::NotifyBit));
        notify(300, 1, 4);
        QCOMPARE(wait->value(), 1);
        QCOMPARE(wait->maximum(), 4);
        notify(301, 4, 4);  // another operation's progress
        QTest::qWait(50);   // a close would be a deferred deletion
        QVERIFY(wait);
        QCOMPARE(wait->value(), 1);
        QCOMPARE(wait->maximum(), 4);
        // Done equal to total ends the operation, so the dialog deletes itself and unregisters;
        // the handler check below must come after that deletion.
        notify(300, 4, 4);
        QTRY_VERIFY(!wait);
        QVERIFY(!rpc.hasHandler(300 | RpcHeader::NotifyBit));
    }

    void waitDialogClosesAtZeroOfZero()
    {
        QPointer<WaitDialog> wait = new WaitDialog("Working", 302);
        // 0 of 0 also counts as finished, so an operation with nothing to do does not leave the
        // dialog open.
        notify(302, 0, 0);
        QTRY_VERIFY(!wait);
    }

    void waitDialogFollowedBySameCode()
    {
        // The next operation may start before the finished dialog is gone; the old one's
        // departure must not take the new one's notifications with it.
        QPointer<WaitDialog> first = new WaitDialog("Step 1", 303);
        notify(303, 2, 2);
        QPointer<WaitDialog> second = new WaitDialog("Step 2", 303);
        // Waiting for the first dialog's deletion before notifying shows that second's handler
        // survived it.
        QTRY_VERIFY(!first);
        notify(303, 1, 5);
        QCOMPARE(second->value(), 1);
        // Deleting the last dialog for 303 removes the handler.
        delete second;
        QVERIFY(!rpc.hasHandler(303 | RpcHeader::NotifyBit));
    }

    void versionDialog()
    {
        {
            VersionDialog dialog;
            QCOMPARE(dialog.text(), QString("Corvid Lite: v1.49.74\nNot connected"));
        }
        ConnectionData mixer;
        mixer.type = "Vexa Grande";
        mixer.version = 0x20100;
        mixer.dspName = "grande";
        mixer.dspVersion = 0x10005;
        VersionDialog dialog(nullptr, &mixer);
        QCOMPARE(dialog.text(), QString("Corvid Lite: v1.49.74\nServer Vexa Grande: v2.1\nDSP grande: v1.0.5"));
        QVERIFY(!dialog.findChild<QAbstractButton*>("closeButton")->icon().isNull());
        // exec blocks in its own event loop, so the click is queued to run once that loop starts;
        // Close must yield Accepted.
        QTimer::singleShot(0, &dialog, [&dialog] { dialog.findChild<QAbstractButton*>("closeButton")->click(); });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(TestSmallDialogs)
#include "tst_smalldialogs.moc"
