// The painted widgets: equaliser response with its handles and drags, the spectrum and
// matrix buttons, and the dynamics diagram, checked on rendered images.
#include "widgets/dynamicsdiagram.h"
#include "widgets/freqresponsediagram.h"
#include "widgets/matrixbutton.h"

#include <cmath>
#include "widgets/spectrumbutton.h"

#include <QSignalSpy>
#include <QtTest>

// Row of the curve (bright green, little red) in a column; -1 when there is none.
static int curveRow(const QImage& img, int x)
{
    // Scans the whole column and keeps the greenest pixel that passes the colour test. Because the
    // comparison is strict, a tie keeps the upper row. A column with no such pixel stays at -1.
    int best = -1, bestGreen = 0;
    for (int y = 0; y < img.height(); ++y) {
        const QColor c = img.pixelColor(x, y);
        if (c.green() > 180 && c.red() < 120 && c.blue() < 120 && c.green() > bestGreen) {
            bestGreen = c.green();
            best = y;
        }
    }
    return best;
}

// Full saturation, converted to RGB so it can be compared with colours read back from a grabbed
// image.
static QColor hsl(int hue, int lightness)
{
    return QColor::fromHsl(hue, 255, lightness).toRgb();
}

// A move with the left button held (QTest's own move only moves the cursor).
static void dragTo(QWidget* w, QPoint pos)
{
    // The button that changed is NoButton and the held buttons are LeftButton, so the widget sees
    // a drag. sendEvent delivers it at once, so the checks that follow already see its effect.
    QMouseEvent move(QEvent::MouseMove, pos, w->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

class TstDiagrams : public QObject {
    Q_OBJECT
private slots:
    void curveFollowsBands_data();
    void curveFollowsBands();
    void handlesAndColours();
    void twoHalvesShowFirstBandOfEach();
    void dragHandle_data();
    void dragHandle();
    void dragQHandle_data();
    void dragQHandle();
    void pressMissesHiddenAndDisabled();
    void spectrumButtonFace();
    void spectrumButtonShiftClick();
    void dynamicsCurve_data();
    void dynamicsCurve();
    void dynamicsLevelIndicator_data();
    void dynamicsLevelIndicator();
    void matrixCaptionFits_data();
    void matrixCaptionFits();
    void matrixBars();

private:
    // Widget pixel of frequency f and gain g on a diagram.
    static QPointF at(FreqResponseDiagram& d, double f, double g)
    {
        // x is logarithmic in frequency, because a factor of ten in f adds 20 to toDb(f) and so
        // moves x by 20 * xScale pixels. fMin lands on leftMargin. y is 0 at gMax and grows
        // downwards by yScale pixels per dB.
        return QPointF(d.leftMargin + (toDb(f) - toDb(d.fMin)) * d.xScale(), (d.gMax - g) * d.yScale());
    }
    static void prepare(FreqResponseDiagram& d, PeqBandList* bands)
    {
        // A fixed size keeps every pixel position below reproducible.
        d.resize(640, 340);
        // The diagram only holds a pointer, so the list must outlive every use of the diagram in
        // the test.
        d.bands = bands;
        d.grab();  // lays out the scales
    }
};

void TstDiagrams::curveFollowsBands_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("gain");
    QTest::addColumn<double>("probe");
    QTest::addColumn<double>("expectedDb");
    // Each row uses one band at 1000 Hz with q 2 and gives the level the curve must show at the
    // probe frequency.
    QTest::newRow("peak reaches its gain") << int(PeqPeaking) << 12.0 << 1000.0 << 12.0;
    QTest::newRow("cut reaches its gain") << int(PeqPeaking) << -18.0 << 1000.0 << -18.0;
    QTest::newRow("flat far away") << int(PeqPeaking) << 12.0 << 15000.0 << 0.0;
    QTest::newRow("mute clamps to the floor") << int(PeqMute) << 0.0 << 1000.0 << -25.0;
    // The bypass flag is combined with the filter type and still leaves the curve flat.
    QTest::newRow("bypassed is flat") << (PeqBypass | PeqPeaking) << 12.0 << 1000.0 << 0.0;
}

void TstDiagrams::curveFollowsBands()
{
    QFETCH(int, type);
    QFETCH(double, gain);
    QFETCH(double, probe);
    QFETCH(double, expectedDb);
    PeqBandList bands{peqBand(type, 1000, 2, gain)};
    FreqResponseDiagram d;
    prepare(d, &bands);
    const QImage img = d.grab().toImage();
    // Expected curve position. The curve's row in that column must lie within 2 pixels of it.
    const QPointF p = at(d, probe, expectedDb);
    const int row = curveRow(img, int(p.x()));
    QVERIFY2(qAbs(row - p.y()) <= 2, qPrintable(QStringLiteral("row %1, expected %2").arg(row).arg(p.y())));
}

void TstDiagrams::handlesAndColours()
{
    // The four bands are visible, hidden, visible and off (type 0). The off band still gets a
    // handle, but the hidden one does not.
    PeqBandList bands{peqBand(PeqPeaking, 100, 1, 6), peqBand(PeqHidden | PeqPeaking, 1000, 1, 15),
                      peqBand(PeqPeaking, 3000, 1, -6), peqBand(0, 10000, 1, 10)};
    FreqResponseDiagram d;
    prepare(d, &bands);
    d.enableChange(true);
    QCOMPARE(d.handleBands(), (QList<int>{0, 2, 3}));
    QImage img = d.grab().toImage();
    // Three visible bands: hues 0, 150, 300; the band that is off is dark.
    const auto fillAt = [&](int i) { return img.pixelColor((at(d, bands[i].freq, bands[i].gain) + QPointF(-5, 0)).toPoint()); };
    QCOMPARE(fillAt(0), hsl(0, 80));
    QCOMPARE(fillAt(2), hsl(150, 80));
    // The off band keeps its hue but is drawn at lightness 20 instead of 80.
    QCOMPARE(fillAt(3), hsl(300, 20));
    QVERIFY(fillAt(1).lightness() < 60);  // hidden: only grid and background there
    // Q handles beside the band, none for the band that is off.
    const QPointF h0 = at(d, 100, 6);
    // The Q handle sits qHandleOffset pixels beside the band handle and uses the same colour.
    QCOMPARE(img.pixelColor((h0 + QPointF(d.qHandleOffset(0), 0)).toPoint()), hsl(0, 80));
    const QPointF h3 = at(d, 10000, 10);
    QVERIFY(img.pixelColor((h3 + QPointF(d.qHandleOffset(3), 0)).toPoint()).lightness() < 60);
    // The band being dragged lights up.
    QTest::mousePress(&d, Qt::LeftButton, Qt::NoModifier, at(d, 3000, -6).toPoint());
    QCOMPARE(d.draggedBand(), 2);
    img = d.grab().toImage();
    QCOMPARE(fillAt(2), hsl(150, 128));
}

void TstDiagrams::twoHalvesShowFirstBandOfEach()
{
    PeqBandList bands;
    // Three high-passes at 100 Hz, then three low-passes at 12 kHz. With TwoHalves only the first
    // band of each half (0 and 3) gets a handle.
    for (int i = 0; i < 6; ++i)
        bands << peqBand(i < 3 ? PeqHighPass2 : PeqLowPass2, i < 3 ? 100 : 12000, 0.8, 0);
    FreqResponseDiagram d;
    d.flags = FreqResponseDiagram::TwoHalves;
    prepare(d, &bands);
    d.enableChange(true);
    QCOMPARE(d.handleBands(), (QList<int>{0, 3}));
    const QImage img = d.grab().toImage();
    QCOMPARE(img.pixelColor((at(d, 100, 0) + QPointF(-5, 0)).toPoint()), hsl(0, 80));
    // In this layout the second handle takes hue 60.
    QCOMPARE(img.pixelColor((at(d, 12000, 0) + QPointF(-5, 0)).toPoint()), hsl(60, 80));
    // Their numbers are 1 and 2: black text in the middle of the handle.
    const auto hasText = [&](QPointF c) {
        // Looks in a 7 x 9 pixel box around the centre for any dark pixel, taken as the handle's
        // number.
        for (int dx = -3; dx <= 3; ++dx)
            for (int dy = -4; dy <= 4; ++dy)
                if (img.pixelColor((c + QPointF(dx, dy)).toPoint()).lightness() < 40)
                    return true;
        return false;
    };
    QVERIFY(hasText(at(d, 100, 0)));
    QVERIFY(hasText(at(d, 12000, 0)));
    // One band per half: the step is still at least one band.
    PeqBandList single{peqBand(PeqPeaking, 1000, 1, 0)};
    // handleBands is recomputed from whatever list the pointer now names. Here the half has zero
    // bands, yet the handle list still holds band 0.
    d.bands = &single;
    QCOMPARE(d.handleBands(), QList<int>{0});
}

void TstDiagrams::dragHandle_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<double>("toFreq");
    QTest::addColumn<double>("toGain");
    QTest::addColumn<double>("freq");
    QTest::addColumn<double>("gain");
    QTest::newRow("free") << 0 << 2000.0 << 6.0 << 2000.0 << 6.0;
    // FreqOnly keeps the band's own gain of -3 dB whatever the vertical drag.
    QTest::newRow("frequency only") << int(FreqResponseDiagram::FreqOnly) << 2000.0 << 6.0 << 2000.0 << -3.0;
    // Targets outside the plot are clamped: the gain to 24 dB and the frequency to 20 kHz at the
    // top end and 20 Hz at the bottom end.
    QTest::newRow("beyond the top") << 0 << 500.0 << 40.0 << 500.0 << 24.0;
    QTest::newRow("beyond the right") << 0 << 90000.0 << 0.0 << 20000.0 << 0.0;
    QTest::newRow("into the label margin") << 0 << 5.0 << 0.0 << 20.0 << 0.0;
}

void TstDiagrams::dragHandle()
{
    QFETCH(int, flags);
    QFETCH(double, toFreq);
    QFETCH(double, toGain);
    QFETCH(double, freq);
    QFETCH(double, gain);
    PeqBandList bands{peqBand(PeqPeaking, 100, 1, 0), peqBand(PeqPeaking, 1000, 1, -3)};
    FreqResponseDiagram d;
    d.flags = flags;
    prepare(d, &bands);
    d.enableChange(true);
    QSignalSpy moved(&d, &FreqResponseDiagram::handleMoved);
    // The press lands 5 px right and 4 px above the centre, still inside the handle. The checks
    // below expect the emitted values to follow the cursor itself, not the press offset.
    QTest::mousePress(&d, Qt::LeftButton, Qt::NoModifier, at(d, 1000, -3).toPoint() + QPoint(5, -4));
    QCOMPARE(d.draggedBand(), 1);
    dragTo(&d, at(d, toFreq, toGain).toPoint());
    // One move gives exactly one signal, carrying the band index, the frequency and the gain.
    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved[0][0].toInt(), 1);
    // Since x = toDb(f) * xScale, two pixels are 2 / xScale in dB-of-frequency, and fromDb turns
    // that into a frequency ratio. The check allows that ratio in either direction.
    const double twoPixels = fromDb(2.0 / d.xScale());  // frequency ratio of two pixels
    QVERIFY2(moved[0][1].toDouble() / freq <= twoPixels && freq / moved[0][1].toDouble() <= twoPixels,
             qPrintable(QString::number(moved[0][1].toDouble())));
    // The gain may be off by at most one pixel's worth of dB.
    QVERIFY2(qAbs(moved[0][2].toDouble() - gain) <= 1.0 / d.yScale() + 1e-9, qPrintable(QString::number(moved[0][2].toDouble())));
    QCOMPARE(bands[1].freq, 1000.0);  // the widget leaves the bands alone
    QTest::mouseRelease(&d, Qt::LeftButton, Qt::NoModifier, at(d, toFreq, toGain).toPoint());
    QCOMPARE(d.draggedBand(), -1);
    // Once released, moves with the button still reported as held emit nothing more.
    dragTo(&d, at(d, 300, 0).toPoint());
    QCOMPARE(moved.count(), 1);
}

void TstDiagrams::dragQHandle_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("toQ");  // where the Q handle of that q would sit; 0: onto the band
    QTest::addColumn<double>("q");
    QTest::newRow("to q 2") << int(PeqPeaking) << 2.0 << 2.0;
    QTest::newRow("to q 0.3") << int(PeqPeaking) << 0.3 << 0.3;
    // A toQ of 0 drags onto the band centre, which gives the highest q: 50 for peaking and 5 for a
    // high shelf.
    QTest::newRow("inward: q max") << int(PeqPeaking) << 0.0 << 50.0;
    QTest::newRow("shelf inward: q max 5") << int(PeqHighShelf) << 0.0 << 5.0;
    // A very small toQ drags far out, and q clamps at 0.1.
    QTest::newRow("far outward: 0.1") << int(PeqPeaking) << 0.001 << 0.1;
}

void TstDiagrams::dragQHandle()
{
    QFETCH(int, type);
    QFETCH(double, toQ);
    QFETCH(double, q);
    PeqBandList bands{peqBand(type, 1000, 1, 0)};
    FreqResponseDiagram d;
    prepare(d, &bands);
    d.enableChange(true);
    QSignalSpy moved(&d, &FreqResponseDiagram::handledQMoved);
    const QPointF centre = at(d, 1000, 0);
    // Pressing on the Q handle starts a Q drag and no band drag.
    QTest::mousePress(&d, Qt::LeftButton, Qt::NoModifier, (centre + QPointF(d.qHandleOffset(0), 0)).toPoint());
    QCOMPARE(d.draggedQBand(), 0);
    QCOMPARE(d.draggedBand(), -1);
    // Distance of the Q handle for a given q. For example, q 2 gives 10 / 2 + 1.2 = 6.2, toDb(6.2)
    // ≈ 15.85, so w ≈ 3.96 * xScale pixels.
    const double w = toQ > 0 ? toDb(10.0 / toQ + 1.2) * d.xScale() * 0.25 : 0.0;
    dragTo(&d, (centre + QPointF(w, 0)).toPoint());
    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved[0][0].toInt(), 0);
    // Relative tolerance of 10 percent.
    QVERIFY2(qAbs(moved[0][1].toDouble() - q) / q < 0.1, qPrintable(QString::number(moved[0][1].toDouble())));
    QTest::mouseRelease(&d, Qt::LeftButton);
    QCOMPARE(d.draggedQBand(), -1);
}

void TstDiagrams::pressMissesHiddenAndDisabled()
{
    PeqBandList bands{peqBand(PeqPeaking, 1000, 1, 0), peqBand(PeqHidden | PeqPeaking, 20000, 1, 0),
                      peqBand(0, 100, 1, 0)};
    FreqResponseDiagram d;
    prepare(d, &bands);
    // No release is sent between these presses; each press is judged on its own.
    QTest::mousePress(&d, Qt::LeftButton, Qt::NoModifier, at(d, 1000, 0).toPoint());
    QCOMPARE(d.draggedBand(), -1);  // disabled
    d.enableChange(true);
    QTest::mousePress(&d, Qt::LeftButton, Qt::NoModifier, at(d, 20000, 0).toPoint() - QPoint(1, 0));
    QCOMPARE(d.draggedBand(), -1);  // the hidden band has no handle
    // This is where the off band's Q handle would sit.
    QTest::mousePress(&d, Qt::LeftButton, Qt::NoModifier, (at(d, 100, 0) + QPointF(d.qHandleOffset(2), 0)).toPoint());
    QCOMPARE(d.draggedQBand(), -1);  // an off band shows no Q handles
    QTest::mousePress(&d, Qt::LeftButton, Qt::NoModifier, at(d, 1000, 0).toPoint());
    QCOMPARE(d.draggedBand(), 0);
    d.enableChange(false);  // disabling mid-drag ends the drag
    QCOMPARE(d.draggedBand(), -1);
}

void TstDiagrams::spectrumButtonFace()
{
    PeqBandList bands{peqBand(PeqPeaking, 1000, 1, 12)};
    SpectrumButton b;
    b.resize(126, 66);
    b.setText("PEQ");
    // Without bands and enableChange it behaves as an ordinary text button.
    QCOMPARE(b.text(), QString("PEQ"));  // not enabled: a plain button
    QVERIFY(b.icon().isNull());
    b.bands = &bands;
    b.enableChange(true);
    // Painting moves the text into the caption and draws the face as an icon 6 px smaller than the
    // button in each direction.
    b.grab();
    QCOMPARE(b.text(), QString());
    QCOMPARE(b.caption(), QString("PEQ"));
    QCOMPARE(b.iconSize(), QSize(120, 60));
    QImage face = b.icon().pixmap(120, 60).toImage();
    // Normal mode: the area under the curve is filled, also at the bottom far from the peak.
    QCOMPARE(face.pixelColor(5, 58), QColor(128, 192, 128));
    // Filter mode: only the outline where the level is above -3 dB; a notch leaves a gap.
    bands[0] = peqBand(PeqNotch, 1000, 2, 0);
    b.filterMode = true;
    b.gMin = -45;
    b.gMax = 5;
    // dataChange is called after the band list and ranges change, before the next paint.
    b.dataChange();
    b.grab();
    face = b.icon().pixmap(120, 60).toImage();
    QCOMPARE(face.pixelColor(5, 58).alpha(), 0);
    // The x of 1000 Hz on a log axis from 20 Hz to 20 kHz, 120 px wide. toDb gives 60, ≈26.02 and
    // ≈86.02, so 120 * 33.98 / 60 ≈ 67.96, truncated to 67.
    const int notchX = int(120 * (toDb(1000) - toDb(20)) / (toDb(20000) - toDb(20)));
    // 0 dB is 5 dB below the top of the 50 dB range: 5 * 60 / 50 = 6.
    const int passY = int(5 * 60 / 50.0);  // 0 dB
    QCOMPARE(face.pixelColor(5, passY), QColor(128, 192, 128));
    QVERIFY(face.pixelColor(notchX, passY) != QColor(128, 192, 128));
    QCOMPARE(b.sizeHint().width(), -1);
}

void TstDiagrams::spectrumButtonShiftClick()
{
    SpectrumButton b;
    b.resize(100, 50);
    QSignalSpy shift(&b, &SpectrumButton::shiftClicked);
    QSignalSpy clicked(&b, &QPushButton::clicked);
    // A shift-click emits shiftClicked instead of clicked.
    QTest::mouseClick(&b, Qt::LeftButton, Qt::ShiftModifier);
    QCOMPARE(shift.count(), 1);
    QCOMPARE(clicked.count(), 0);
    QTest::mouseClick(&b, Qt::LeftButton);
    // Shift together with Control counts as a plain click, so clicked reaches 2.
    QTest::mouseClick(&b, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier);
    QCOMPARE(shift.count(), 1);
    QCOMPARE(clicked.count(), 2);
}

void TstDiagrams::dynamicsCurve_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<double>("outAt0");  // output level for an input of 0 dB
    // The threshold is -20 dB. An input of 0 dB is 20 dB above it: ratio 2 leaves 10 dB (output
    // -10), ratio 4 leaves 5 dB (output -15), and ratio 0 holds the output at the threshold.
    QTest::newRow("ratio 0 is a flat limit") << 0.0 << -20.0;
    QTest::newRow("ratio 2") << 2.0 << -10.0;
    QTest::newRow("ratio 4") << 4.0 << -15.0;
}

void TstDiagrams::dynamicsCurve()
{
    QFETCH(double, ratio);
    QFETCH(double, outAt0);
    DynamicsDiagram d;
    d.resize(350, 350);
    d.thresholdChange(-20);
    d.ratioChange(ratio);
    const QImage img = d.grab().toImage();
    // Both axes span 66 dB, from -60 to +6. That is 330 px after a 20 px left margin and 338 px
    // after 12 px, so -60 in sits at x 20 and +6 out at y 0.
    const double xs = (350 - 20) / 66.0, ys = (350 - 12) / 66.0;
    // For example, an input of 0 dB reads column 20 + 60 * 5 = 320.
    const auto rowAt = [&](double in) { return curveRow(img, int(20 + (in + 60) * xs)); };
    const auto yOf = [&](double out) { return (6 - out) * ys; };
    QVERIFY(qAbs(rowAt(-40) - yOf(-40)) <= 2);  // below the threshold: unity
    QVERIFY2(qAbs(rowAt(0) - yOf(outAt0)) <= 2, qPrintable(QString::number(rowAt(0))));
    if (ratio == 0.0)
        QVERIFY(qAbs(rowAt(5.5) - yOf(-20)) <= 2);  // flat to the right edge
}

void TstDiagrams::dynamicsLevelIndicator_data()
{
    QTest::addColumn<double>("volume");
    QTest::addColumn<double>("reduction");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QPolygonF>("points");
    QTest::addColumn<QColor>("colour");
    const QColor red(255, 0, 0, 80), blue(0, 150, 255, 80);
    // Points are in dB as (input, output). Silence gives an empty polygon and an invalid colour.
    QTest::newRow("silent") << -144.0 << 0.0 << 2.0 << QPolygonF() << QColor();
    QTest::newRow("below threshold") << -30.0 << 0.0 << 2.0
                                     << QPolygonF({{-60, -60}, {-30, -30}, {-30, -60}}) << blue;
    // The indicator reaches volume + reduction = -10 dB in. The output follows the curve: 10 dB
    // over the threshold at ratio 2 gives -15.
    QTest::newRow("limiting") << -14.0 << 4.0 << 2.0
                              << QPolygonF({{-60, -60}, {-20, -20}, {-10, -15}, {-10, -60}}) << red;
    QTest::newRow("limiting, ratio 0") << -14.0 << 4.0 << 0.0
                                       << QPolygonF({{-60, -60}, {-20, -20}, {-10, -20}, {-10, -60}}) << red;
    // 3 + 9 = 12 dB in is drawn at the top, 6 dB. The output still follows the curve: -20 + 26 / 2
    // = -7.
    QTest::newRow("above the top is drawn at the top") << 3.0 << 9.0 << 2.0
                                                       << QPolygonF({{-60, -60}, {-20, -20}, {6, -7}, {6, -60}}) << red;
}

void TstDiagrams::dynamicsLevelIndicator()
{
    QFETCH(double, volume);
    QFETCH(double, reduction);
    QFETCH(double, ratio);
    QFETCH(QPolygonF, points);
    QFETCH(QColor, colour);
    DynamicsDiagram d;
    d.thresholdChange(-20);
    d.ratioChange(ratio);
    d.volumeChange(volume);
    d.reductionChange(reduction);
    QColor got;
    // levelPoints writes the colour through the pointer as well as returning the points.
    QCOMPARE(d.levelPoints(&got), points);
    QCOMPARE(got, colour);
}

void TstDiagrams::matrixCaptionFits_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("sheet");
    // Per these rows, longer captions get smaller font sizes, and an empty caption counts as a
    // short one.
    QTest::newRow("12 characters") << "Main Speaker" << "font-size: 8px;";
    QTest::newRow("up to 7 characters") << "Monitor" << "font-size: 14px;";
    QTest::newRow("empty") << "" << "font-size: 14px;";
    QTest::newRow("20 characters") << "Front fill left side" << "font-size: 5px;";
}

void TstDiagrams::matrixCaptionFits()
{
    QFETCH(QString, caption);
    QFETCH(QString, sheet);
    MatrixButton b;
    b.resize(90, 50);
    // Before fitText is set, setText leaves the style sheet empty. setText is called again after
    // setting fitText to apply the size.
    b.setText(caption);
    QCOMPARE(b.styleSheet(), QString());  // only with fitText
    b.fitText = true;
    b.setText(caption);
    QCOMPARE(b.styleSheet(), sheet);
    QCOMPARE(b.text(), caption);
}

void TstDiagrams::matrixBars()
{
    // Five crosspoints give 20 px columns, centred at x = 10, 30, 50, 70 and 90. The scale runs
    // from 0 dB at the top to -160 dB at the floor.
    QVector<double> levels{0, -80, -160, -40, 10};
    QVector<bool> switches{true, true, true, false, true};
    MatrixButton b;
    b.resize(106, 86);  // face 100 x 80, bars 20 wide
    b.setData(&levels, &switches);
    b.setText("");
    QCOMPARE(b.iconSize(), QSize(100, 80));
    const QImage face = b.icon().pixmap(100, 80).toImage();
    const QColor bar(128, 192, 128);
    QCOMPARE(face.pixelColor(10, 1), bar);        // 0 dB: full height
    // -80 dB is half of the 160 dB range, so the bar's top is at row 40 of 80.
    QCOMPARE(face.pixelColor(30, 39).alpha(), 0); // -80 dB: half
    QCOMPARE(face.pixelColor(30, 41), bar);
    QCOMPARE(face.pixelColor(50, 79).alpha(), 0); // at the floor: nothing
    QCOMPARE(face.pixelColor(70, 79).alpha(), 0); // switched off
    // +10 dB is clamped to full height.
    QCOMPARE(face.pixelColor(90, 0), bar);        // above the top: full height
    QCOMPARE(face.pixelColor(19, 70).alpha(), 0); // a gap between bars

    // Levels that are not numbers draw at the floor (their pixel rows would be undefined).
    levels = {std::nan(""), HUGE_VAL, -HUGE_VAL, 0, 0};
    switches = {true, true, true, true, true};
    b.dataChange();
    b.grab();
    const QImage odd = b.icon().pixmap(100, 80).toImage();
    QCOMPARE(odd.pixelColor(10, 40).alpha(), 0);
    // Unlike the finite +10 above, +infinity also draws nothing.
    QCOMPARE(odd.pixelColor(30, 40).alpha(), 0);
    QCOMPARE(odd.pixelColor(70, 40), bar);

    QVector<double> none;
    QVector<bool> noneOn;
    // Swapping in empty vectors needs a repaint to refresh the icon.
    b.setData(&none, &noneOn);
    b.grab();  // no crosspoints: caption only, no division by zero
    QVERIFY(!b.icon().isNull());
}

QTEST_MAIN(TstDiagrams)
#include "tst_diagrams.moc"
