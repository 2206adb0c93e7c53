// Settings values from peers: only plain variants are decoded; containers, whose decoders
// reserve whatever count the data announces, are refused unread.

#include "link/payload.h"

#include <QtTest>

// Checks that Payload::readPlainVariant accepts only plain variants and leaves its reader failed
// on containers and cut data.
class TstPayload : public QObject {
    Q_OBJECT

private slots:
    void plainVariantsOnly_data();
    void plainVariantsOnly();
};

// An int encodes as a 4-byte type id, a 1-byte null flag and a 4-byte value. So "cut value" keeps
// 7 of its 9 bytes and ends inside the value. "cut type" stops inside the type id.
void TstPayload::plainVariantsOnly_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("string") << Payload::make(QVariant(QStringLiteral("Hall"))) << true;
    QTest::newRow("int") << Payload::make(QVariant(2304)) << true;
    QTest::newRow("bool") << Payload::make(QVariant(true)) << true;
    QTest::newRow("double") << Payload::make(QVariant(0.5)) << true;
    QTest::newRow("bytes") << Payload::make(QVariant(QByteArray("ab"))) << true;
    QTest::newRow("string list") << Payload::make(QVariant(QStringList{"a"})) << false;
    QTest::newRow("map") << Payload::make(QVariant(QVariantMap{{"a", 1}})) << false;
    // A list announcing two thousand million entries in a 9-byte request.
    QTest::newRow("list of a huge count") << Payload::make(quint32(QMetaType::QVariantList), qint8(0), quint32(0x7FFFFFFF))
                                          << false;
    QTest::newRow("cut type") << QByteArray("\0\0", 2) << false;
    QTest::newRow("cut value") << Payload::make(QVariant(2304)).left(7) << false;
}

// The reader's ok() must match the row's verdict. Accepted bytes are also decoded by the general
// >> reader, and both values must be equal.
void TstPayload::plainVariantsOnly()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, accepted);
    Payload::Reader in(bytes);
    QVariant value;
    Payload::readPlainVariant(in, value);
    QCOMPARE(in.ok(), accepted);
    if (accepted) {
        QVariant plain;
        Payload::Reader all(bytes);
        all >> plain;
        QCOMPARE(value, plain);
    }
}

QTEST_GUILESS_MAIN(TstPayload)
#include "tst_payload.moc"
