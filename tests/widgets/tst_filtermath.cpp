// Response math of the equaliser display: every filter code against reference levels
// computed separately, plus the properties a user sees on the diagram.
#include "widgets/filtermath.h"

#include <QtTest>
#include <cmath>

static double levelOf(PeqBand b, double f)
{
    // The coefficients are computed on the copy before responseDb reads them. An empty extra list
    // means only this band counts.
    computeBiquad(b);
    PeqBandList list{b};
    return responseDb(&list, {}, f);
}

class TstFilterMath : public QObject {
    Q_OBJECT
private slots:
    void levelConversions();
    void referenceLevels_data();
    void referenceLevels();
    void flatBands_data();
    void flatBands();
    void muteIsFloor();
    void narrowLowPeaksUseQ35();
    void boostAndCutMirror();
    void steepShelfStaysFinite();
    void badQStaysFinite();
    void combinedResponseMultiplies();
};

void TstFilterMath::levelConversions()
{
    // Zero and negative magnitudes both map to the -144 dB floor.
    QCOMPARE(toDb(0.0), -144.0);
    QCOMPARE(toDb(-1.0), -144.0);
    QCOMPARE(toDb(1.0), 0.0);
    QVERIFY(qAbs(toDb(10.0) - 20.0) < 1e-12);
    // 10^(-6/20) ≈ 0.501187.
    QVERIFY(qAbs(fromDb(-6.0) - 0.501187) < 1e-6);
    QVERIFY(qAbs(fromDb(toDb(1234.5)) - 1234.5) < 1e-9);
}

// Levels at 50 Hz, at the band's frequency and at four times it (20 kHz at most).
void TstFilterMath::referenceLevels_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<double>("freq");
    QTest::addColumn<double>("q");
    QTest::addColumn<double>("gain");
    QTest::addColumn<QVector<double>>("expected");
    // Low-/high-pass: |H| at the corner equals q; far side falls away.
    QTest::newRow("low-pass 2nd q 0.7071") << 2 << 1000.0 << 0.7071 << 0.0 << QVector<double>{-0.0000, -3.0104, -24.4765};
    QTest::newRow("low-pass 2nd q 2") << 2 << 1000.0 << 2.0 << 0.0 << QVector<double>{0.0190, 6.0206, -23.9979};
    QTest::newRow("low-pass 1st q 2") << 3 << 1000.0 << 2.0 << 0.0 << QVector<double>{-0.0095, -2.7445, -11.9668};
    QTest::newRow("high-pass 2nd q 0.7071") << 4 << 1000.0 << 0.7071 << 0.0 << QVector<double>{-52.0660, -3.0104, -0.0155};
    QTest::newRow("high-pass 1st q 0.5") << 5 << 1000.0 << 0.5 << 0.0 << QVector<double>{-26.0053, -2.7072, 0.3009};
    QTest::newRow("band-pass") << 6 << 1000.0 << 2.0 << 0.0 << QVector<double>{-32.0346, -0.0000, -17.7880};
    // -144 here means a true zero at the notch centre. It is checked as anything below -100 dB.
    QTest::newRow("notch") << 7 << 1000.0 << 5.0 << 0.0 << QVector<double>{-0.0004, -144.0, -0.0117};
    // Peaking: exactly its gain at the centre.
    QTest::newRow("peaking boost") << 8 << 1000.0 << 1.0 << 6.0 << QVector<double>{0.0324, 6.0000, 0.7549};
    QTest::newRow("peaking cut") << 8 << 1000.0 << 4.0 << -12.0 << QVector<double>{-0.0025, -12.0000, -0.0682};
    QTest::newRow("peaking 80 Hz q 50") << 8 << 80.0 << 50.0 << 9.0 << QVector<double>{0.0130, 9.0000, 0.0009};
    // Shelves: half the gain at the corner, the whole gain far on their side.
    QTest::newRow("low shelf") << 9 << 200.0 << 1.0 << 9.0 << QVector<double>{8.9585, 4.5000, 0.0414};
    QTest::newRow("high shelf") << 10 << 5000.0 << 0.7 << -6.0 << QVector<double>{-0.0001, -3.0000, -5.9881};
}

void TstFilterMath::referenceLevels()
{
    QFETCH(int, code);
    QFETCH(double, freq);
    QFETCH(double, q);
    QFETCH(double, gain);
    QFETCH(QVector<double>, expected);
    // For example, the 5 kHz high shelf is probed at 50, 5000 and 20000 Hz rather than 20000 * 4 /
    // 5000 beyond it.
    const double probes[3] = {50.0, freq, std::min(4 * freq, 20000.0)};
    for (int i = 0; i < 3; ++i) {
        const double level = levelOf(peqBand(code, freq, q, gain), probes[i]);
        if (expected[i] <= -144.0)
            QVERIFY2(level < -100.0, qPrintable(QString::number(level)));  // a true zero, up to rounding
        else
            QVERIFY2(qAbs(level - expected[i]) < 0.001,
                     qPrintable(QStringLiteral("at %1 Hz: %2, expected %3").arg(probes[i]).arg(level).arg(expected[i])));
    }
}

void TstFilterMath::flatBands_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("off") << 0;
    QTest::newRow("bypassed peaking") << (PeqBypass | PeqPeaking);
    QTest::newRow("bypassed mute") << (PeqBypass | PeqMute);
    // A code outside 2 to 10, other than mute, is treated like an off band.
    QTest::newRow("unknown code 11") << 11;
}

void TstFilterMath::flatBands()
{
    QFETCH(int, type);
    PeqBand b = peqBand(type, 1000, 2, 12);
    computeBiquad(b);
    QCOMPARE(b.b0, 1.0);
    // Only the sum of the other coefficients is checked to be zero, not each one.
    QCOMPARE(b.b1 + b.b2 + b.a1 + b.a2, 0.0);
    for (double f : {20.0, 1000.0, 20000.0})
        QCOMPARE(levelOf(b, f), 0.0);
}

void TstFilterMath::muteIsFloor()
{
    // Mute sits at the floor at every frequency, whatever its gain.
    for (double f : {20.0, 1000.0, 20000.0})
        QCOMPARE(levelOf(peqBand(PeqMute, 1000, 1, 6), f), -144.0);
}

void TstFilterMath::narrowLowPeaksUseQ35()
{
    // At 80 Hz a q of 50 gives the same coefficients as q 35.
    PeqBand narrow = peqBand(PeqPeaking, 80, 50, 9);
    PeqBand capped = peqBand(PeqPeaking, 80, 35, 9);
    computeBiquad(narrow);
    computeBiquad(capped);
    QCOMPARE(narrow.b0, capped.b0);
    QCOMPARE(narrow.a2, capped.a2);
    // At 100 Hz and above the q is used as given.
    PeqBand at100 = peqBand(PeqPeaking, 100, 50, 9);
    PeqBand at100q35 = peqBand(PeqPeaking, 100, 35, 9);
    computeBiquad(at100);
    computeBiquad(at100q35);
    // At 100 Hz the two q values give different coefficients.
    QVERIFY(at100.b0 != at100q35.b0);
    // Shelves below 100 Hz: slope capped the same way.
    PeqBand shelf = peqBand(PeqLowShelf, 60, 50, 3);
    PeqBand shelf35 = peqBand(PeqLowShelf, 60, 35, 3);
    computeBiquad(shelf);
    computeBiquad(shelf35);
    QCOMPARE(shelf.b1, shelf35.b1);
}

void TstFilterMath::boostAndCutMirror()
{
    // Equal boost and cut cancel in dB at every probe, to within 1e-9.
    for (double f : {100.0, 700.0, 1000.0, 3000.0}) {
        const double up = levelOf(peqBand(PeqPeaking, 1000, 2, 10), f);
        const double down = levelOf(peqBand(PeqPeaking, 1000, 2, -10), f);
        QVERIFY2(qAbs(up + down) < 1e-9, qPrintable(QString::number(f)));
    }
}

// Steep slope with a big gain: the shelf's root term would go negative.
void TstFilterMath::steepShelfStaysFinite()
{
    PeqBand b = peqBand(PeqLowShelf, 60, 50, 24);
    for (double f : {20.0, 60.0, 1000.0})
        QVERIFY(std::isfinite(levelOf(b, f)));
    // The boost still shows below the corner and fades to about 0 dB far above it.
    QVERIFY(levelOf(b, 20) > 20.0);
    QVERIFY(qAbs(levelOf(b, 20000)) < 0.1);
}

void TstFilterMath::badQStaysFinite()
{
    // Zero, negative and NaN q must leave every coefficient finite for codes 2 to 10.
    for (int code : {2, 3, 4, 5, 6, 7, 8, 9, 10}) {
        for (double q : {0.0, -1.0, std::nan("")}) {
            PeqBand b = peqBand(code, 1000, q, 6);
            computeBiquad(b);
            const bool finite = std::isfinite(b.b0) && std::isfinite(b.b1) && std::isfinite(b.b2)
                && std::isfinite(b.a1) && std::isfinite(b.a2);
            QVERIFY2(finite, qPrintable(QStringLiteral("code %1 q %2").arg(code).arg(q)));
        }
    }
}

void TstFilterMath::combinedResponseMultiplies()
{
    PeqBandList main{peqBand(PeqPeaking, 1000, 1, 6), peqBand(0, 5000, 1, 0)};
    PeqBandList extra{peqBand(PeqPeaking, 1000, 1, 3)};
    PeqBandList more{peqBand(PeqHighShelf, 8000, 0.7, -4)};
    // A null entry in the extra lists passed to computeBiquads is accepted.
    computeBiquads(&main, {&extra, nullptr, &more});
    const double combined = responseDb(&main, {&extra, &more}, 1000);
    // Magnitudes multiply, so their dB levels add. The off band main[1] contributes 0 dB.
    const double expected = levelOf(main[0], 1000) + levelOf(extra[0], 1000) + levelOf(more[0], 1000);
    QVERIFY(qAbs(combined - expected) < 1e-9);
    // With no bands at all, the response is 0 dB.
    QVERIFY(qAbs(responseDb(nullptr, {}, 1000)) < 1e-12);
}

// Only math is tested here, so no application object is created.
QTEST_APPLESS_MAIN(TstFilterMath)
#include "tst_filtermath.moc"
