// The small controls: value slider, value and status buttons with their style marks,
// mini-map button, channel filters, keyboard filter and the touch combo box.
#include "widgets/comboboxpopup.h"
#include "widgets/doubleslider.h"
#include "widgets/interfacefilter.h"
#include "widgets/navbutton.h"
#include "widgets/signalfilter.h"
#include "widgets/statusbutton.h"
#include "widgets/valuebutton.h"

#include <QAbstractItemView>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

// Each signal carries the channel first, which is the argument the filters test.
class Emitter : public QObject {
    Q_OBJECT
signals:
    void flagChanged(int channel, bool on);
    void countChanged(int channel, int n);
    void levelChanged(int channel, double db);
};

// Records every delivered value in order, so one list shows which filters forwarded what.
class Receiver : public QObject {
    Q_OBJECT
public:
    QVariantList got;
public slots:
    void takeBool(bool v) { got << v; }
    void takeInt(int v) { got << v; }
    void takeDouble(double v) { got << v; }
};

class TstBasicControls : public QObject {
    Q_OBJECT
private slots:
    void sliderRangesAndRounding_data();
    void sliderRangesAndRounding();
    void sliderSignalsOnlyForUserMoves();
    void valueButtonText_data();
    void valueButtonText();
    void valueButtonBackgroundMark();
    void styleFollowsProperties();
    void navButtonDrawsWindow();
    void signalFiltersPassOneChannel();
    void signalFilterLifetime();
    void interfaceFilterKeys();
    void comboPopupCoversParent();
};

void TstBasicControls::sliderRangesAndRounding_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<bool>("log");
    QTest::addColumn<int>("minPos");
    QTest::addColumn<int>("maxPos");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("pos");
    QTest::addColumn<double>("readBack");
    // With one decimal a position is the value times 10, rounded to nearest: -12.36 becomes
    // -123.6, then -124.
    QTest::newRow("negative rounds up at .5 (-12.36)") << 1 << -60.0 << 0.0 << false << -600 << 0 << -12.36 << -124 << -12.4;
    QTest::newRow("negative rounds (-12.26)") << 1 << -60.0 << 0.0 << false << -600 << 0 << -12.26 << -123 << -12.3;
    // Halves go toward plus infinity: -2.5 gives -2, and 23.5 in the next row gives 24.
    QTest::newRow("negative half goes up (-0.25)") << 1 << -60.0 << 0.0 << false << -600 << 0 << -0.25 << -2 << -0.2;
    QTest::newRow("positive half goes up") << 1 << 0.0 << 10.0 << false << 0 << 100 << 2.35 << 24 << 2.4;
    // The bounds are truncated: 0.05 times 10 is 0.5, which gives position 0.
    QTest::newRow("range bounds truncate (0.05)") << 1 << 0.05 << 1.0 << false << 0 << 10 << 0.5 << 5 << 0.5;
    QTest::newRow("log 0.1..10") << 2 << 0.1 << 10.0 << true << -229 << 230 << 2.0 << 69 << std::exp(0.69);
    // In log mode a position is ln(value) times 10^decimals. For example ln 1000 = 6.90776 gives
    // 69078, which reads back as exp(6.9078).
    QTest::newRow("log frequency") << 4 << 20.0 << 20000.0 << true << 29957 << 99035 << 1000.0 << 69078 << std::exp(6.9078);
    // 0 has no logarithm and lands on the minimum position.
    QTest::newRow("log of 0 lands on the lowest position") << 2 << 0.1 << 10.0 << true << -229 << 230 << 0.0 << -229 << std::exp(-2.29);
}

void TstBasicControls::sliderRangesAndRounding()
{
    QFETCH(int, decimals);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(bool, log);
    QFETCH(int, minPos);
    QFETCH(int, maxPos);
    QFETCH(double, value);
    QFETCH(int, pos);
    QFETCH(double, readBack);
    DoubleSlider s;
    s.setDecimals(decimals);
    s.setRange(min, max, log);
    QCOMPARE(s.minimum(), minPos);
    QCOMPARE(s.maximum(), maxPos);
    s.setValue(value);
    QCOMPARE(s.value(), pos);
    QVERIFY2(qAbs(s.doubleValue() - readBack) < 1e-6, qPrintable(QString::number(s.doubleValue())));
    // One step is always one position, whatever the decimals or scale.
    QCOMPARE(s.singleStep(), 1);
}

void TstBasicControls::sliderSignalsOnlyForUserMoves()
{
    DoubleSlider s;
    s.setDecimals(1);
    s.setRange(-60.0, 0.0);
    QSignalSpy doubles(&s, QOverload<double>::of(&DoubleSlider::valueChanged));
    // The double signal and the base slider's int signal are watched separately.
    QSignalSpy ints(&s, QOverload<int>::of(&QAbstractSlider::valueChanged));

    s.setValue(-20.0);  // pushed from the model: silent
    QCOMPARE(s.value(), -200);
    s.setValue(s.doubleValue());  // already shown: nothing at all
    QCOMPARE(doubles.count(), 0);
    QCOMPARE(ints.count(), 0);

    // One position at one decimal is 0.1, so -200 becomes -199, which reads as -19.9.
    s.triggerAction(QAbstractSlider::SliderSingleStepAdd);  // the user's own move
    QCOMPARE(doubles.count(), 1);
    QVERIFY(qAbs(doubles.at(0).at(0).toDouble() - -19.9) < 1e-9);

    // A block set from outside survives a silent push.
    s.blockSignals(true);
    // The silent push must leave the block set from outside in place, not clear it.
    s.setValue(-30.0);
    QVERIFY(s.signalsBlocked());
    s.blockSignals(false);
}

void TstBasicControls::valueButtonText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("border");
    QTest::addColumn<bool>("background");  // background mark in use
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("def");
    // Zero with neither border nor background in use shows the default text and sets def to "on".
    // With either of them in use it shows the number.
    QTest::newRow("zero, plain: default text") << 0.0 << false << false << "LINE" << "on";
    QTest::newRow("zero with border: number") << 0.0 << true << false << "G 0 AS" << "off";
    QTest::newRow("zero with background: number") << 0.0 << false << true << "G 0 AS" << "off";
    // Prefix and suffix wrap the number, which is truncated toward zero.
    QTest::newRow("truncated toward zero") << 27.9 << false << false << "G 27 AS" << "off";
    QTest::newRow("small negative truncates to zero") << -0.5 << false << false << "LINE" << "on";
    // A negative value leaves the text as it was.
    QTest::newRow("negative: text untouched") << -3.0 << true << true << "old" << "off";
}

void TstBasicControls::valueButtonText()
{
    QFETCH(double, value);
    QFETCH(bool, border);
    QFETCH(bool, background);
    QFETCH(QString, text);
    QFETCH(QString, def);
    ValueButton b;
    b.setText("old");
    b.setPrefix("G ");
    b.setSuffix(" AS");
    b.setDefaultText("LINE");
    QSignalSpy defSpy(&b, &ValueButton::defActivated);
    b.borderChange(border);
    b.backgroundChangeEnable(background);
    b.valueChange(value);
    QCOMPARE(b.text(), text);
    QCOMPARE(b.property("def").toString(), def);
    // The border, background-enable and value updates each emit once.
    QCOMPARE(defSpy.count(), 3);  // one per update
    QCOMPARE(defSpy.last().at(0).toBool(), def == "on");
}

void TstBasicControls::valueButtonBackgroundMark()
{
    ValueButton b;
    b.backgroundChangeEnable(false);
    QCOMPARE(b.property("bgr").toString(), QString("dis"));
    b.backgroundChange(false);
    // While the mark is disabled, bgr stays "dis". Enabling it below shows the last remembered
    // state, true.
    b.backgroundChange(true);  // only remembered while the mark is disabled
    QCOMPARE(b.property("bgr").toString(), QString("dis"));
    b.backgroundChangeEnable(true);
    QCOMPARE(b.property("bgr").toString(), QString("on"));
    b.backgroundChange(false);
    QCOMPARE(b.property("bgr").toString(), QString("off"));
    b.borderChange(false);
    QCOMPARE(b.property("brd").toString(), QString("off"));
}

// After every property change the style sheet's rules for the new value take effect.
void TstBasicControls::styleFollowsProperties()
{
    // Each rule sets a distinct text colour, so the palette shows which rule matched.
    qApp->setStyleSheet("QPushButton[cls=\"butOn\"] { color: rgb(0, 200, 0); }"
                        "QPushButton[cls=\"butOff\"] { color: rgb(200, 0, 0); }"
                        "QPushButton[def=\"on\"] { color: rgb(0, 0, 200); }");
    StatusButton status("Limiter");
    QCOMPARE(status.property("cls").toString(), QString("butOff"));
    status.show();
    QCOMPARE(status.palette().color(QPalette::ButtonText), QColor(200, 0, 0));
    status.enableChange(true);
    QCOMPARE(status.property("cls").toString(), QString("butOn"));
    QCOMPARE(status.palette().color(QPalette::ButtonText), QColor(0, 200, 0));
    status.enableChange(false);
    QCOMPARE(status.palette().color(QPalette::ButtonText), QColor(200, 0, 0));

    ValueButton value;
    value.show();
    value.borderChange(false);
    value.backgroundChangeEnable(false);
    value.valueChange(0);
    QCOMPARE(value.palette().color(QPalette::ButtonText), QColor(0, 0, 200));
    // Cleared so later tests are not styled.
    qApp->setStyleSheet(QString());
}

void TstBasicControls::navButtonDrawsWindow()
{
    NavButton nav;
    // The icon is 8 pixels smaller each way: 100 x 60 here, and 50 x 30 after the resize below.
    nav.resize(108, 68);
    nav.setPosition(0.5, 0.25);
    // In a 100 x 60 icon, position 0.5, 0.25 and size 0.25, 0.5 give x 50 to 74 and y 15 to 44.
    nav.setSize(0.25, 0.5);
    // The setters mark the button dirty, and painting redraws the icon and clears the mark.
    QVERIFY(nav.isDirty());
    nav.grab();  // paints, which redraws the mini-map
    QVERIFY(!nav.isDirty());
    QCOMPARE(nav.iconSize(), QSize(100, 60));
    const QImage icon = nav.icon().pixmap(100, 60).toImage();
    QCOMPARE(icon.size(), QSize(100, 60));
    QCOMPARE(QColor(icon.pixel(50, 15)), QColor(128, 192, 128));  // window's top-left corner
    QCOMPARE(QColor(icon.pixel(74, 44)), QColor(128, 192, 128));  // bottom-right pixel
    QCOMPARE(qAlpha(icon.pixel(75, 20)), 0);                      // just right of it
    QCOMPARE(qAlpha(icon.pixel(49, 20)), 0);
    nav.resize(58, 38);
    nav.grab();
    QCOMPARE(nav.iconSize(), QSize(50, 30));
}

void TstBasicControls::signalFiltersPassOneChannel()
{
    Emitter e;
    Receiver r;
    // Each filter forwards only the value, and only when the channel is 3.
    new SignalFilterBool(&e, SIGNAL(flagChanged(int,bool)), 3, &r, SLOT(takeBool(bool)));
    new SignalFilterInt(&e, SIGNAL(countChanged(int,int)), 3, &r, SLOT(takeInt(int)));
    new SignalFilterDouble(&e, SIGNAL(levelChanged(int,double)), 3, &r, SLOT(takeDouble(double)));
    emit e.countChanged(2, 11);
    emit e.flagChanged(2, true);
    emit e.levelChanged(4, -6.5);
    QVERIFY(r.got.isEmpty());
    emit e.countChanged(3, 12);
    emit e.flagChanged(3, true);
    emit e.levelChanged(3, -6.5);
    QCOMPARE(r.got, (QVariantList{12, true, -6.5}));
}

void TstBasicControls::signalFilterLifetime()
{
    auto* r = new Receiver;
    auto* e = new Emitter;
    // The filter is made a child of the receiver.
    QPointer<SignalFilterInt> filter = new SignalFilterInt(e, SIGNAL(countChanged(int,int)), 0, r, SLOT(takeInt(int)));
    QCOMPARE(filter->parent(), r);
    // Deleting the sender schedules the filter's deletion. It lives until the deferred-delete
    // events are processed.
    delete e;  // the sender goes: the filter follows later
    QVERIFY(filter);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!filter);

    auto* e2 = new Emitter;
    QPointer<SignalFilterBool> filter2 = new SignalFilterBool(e2, SIGNAL(flagChanged(int,bool)), 0, r, SLOT(takeBool(bool)));
    // As a child of the receiver, the filter goes at once.
    delete r;  // the receiver owns it
    QVERIFY(!filter2);
    // The connection went with the filter, so nothing is called.
    emit e2->flagChanged(0, true);  // nobody left to call
    delete e2;
}

void TstBasicControls::interfaceFilterKeys()
{
    InterfaceFilter filter;
    QDoubleSpinBox box;
    box.setRange(0, 100);
    box.setSingleStep(0.5);
    box.setValue(10);
    box.installEventFilter(&filter);
    // Shift+Up steps ten single steps, 0.5 times 10, so 10 becomes 15. Two Shift+Down steps then
    // give 5.
    QTest::keyClick(&box, Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(box.value(), 15.0);
    QTest::keyClick(&box, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&box, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(box.value(), 5.0);
    QTest::keyClick(&box, Qt::Key_Up);  // no Shift: the box's own single step
    QCOMPARE(box.value(), 5.5);
    QKeyEvent ctrlShiftUp(QEvent::KeyPress, Qt::Key_Up, Qt::ShiftModifier | Qt::ControlModifier);
    // Anything other than exactly Shift returns false, so the box handles it.
    QVERIFY(!filter.eventFilter(&box, &ctrlShiftUp));  // not exactly Shift: left to the box

    QFocusEvent focus(QEvent::FocusIn, Qt::MouseFocusReason);
    // Focus-in is consumed, and the whole text is selected once pending events are processed.
    QVERIFY(filter.eventFilter(&box, &focus));
    box.findChild<QLineEdit*>()->deselect();
    QCoreApplication::processEvents();
    QCOMPARE(box.findChild<QLineEdit*>()->selectedText(), box.text());

    QSlider slider(Qt::Horizontal);
    slider.setRange(0, 100);
    slider.setPageStep(10);
    slider.setValue(50);
    slider.installEventFilter(&filter);
    QTest::keyClick(&slider, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&slider, Qt::Key_Up, Qt::ShiftModifier);
    // Shift with Right or Up moves a page step of 10 each time, so 50 becomes 70.
    QCOMPARE(slider.value(), 70);
    QTest::keyClick(&slider, Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(slider.value(), 60);
    QTest::keyClick(&slider, Qt::Key_Left);
    // A plain arrow key is the slider's own single step of 1.
    QCOMPARE(slider.value(), 59);
}

void TstBasicControls::comboPopupCoversParent()
{
    QWidget window;
    window.setGeometry(40, 30, 800, 480);
    QWidget page(&window);
    page.setGeometry(100, 50, 600, 300);
    ComboBoxPopup combo(&page);
    combo.setGeometry(20, 20, 200, 40);
    for (int i = 0; i < 40; ++i)
        combo.addItem(QStringLiteral("Song %1").arg(i));
    // The list view scrolls by pixels rather than by items.
    QCOMPARE(combo.view()->verticalScrollMode(), QAbstractItemView::ScrollPerPixel);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    combo.showPopup();
    QWidget* container = combo.view()->parentWidget();
    QVERIFY(container->isVisible());
    QCOMPARE(container->size(), QSize(ComboBoxPopup::PopupWidth, ComboBoxPopup::PopupHeight));
    // The popup takes its fixed size and sits 10 pixels in from the page's top-left corner in
    // global coordinates, not at the combo's own position of 20, 20.
    QCOMPARE(container->pos(), page.mapToGlobal(QPoint(0, 0)) + QPoint(10, 10));
    combo.hidePopup();
}

QTEST_MAIN(TstBasicControls)
#include "tst_basiccontrols.moc"
