// corvid-gallery DIR
// Renders each control widget with realistic data, the way the panel shows it (dark
// theme, UI scale 0.75), into PNG files in DIR.  Runs without a display.

#include "panel/panelenv.h"
#include "widgets/comboboxpopup.h"
#include "widgets/doubleslider.h"
#include "widgets/dynamicsdiagram.h"
#include "widgets/freqresponsediagram.h"
#include "widgets/listselector.h"
#include "widgets/matrixbutton.h"
#include "widgets/navbutton.h"
#include "widgets/spectrumbutton.h"
#include "widgets/statusbutton.h"
#include "widgets/valuebutton.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyleFactory>
#include <QTextStream>
#include <QVBoxLayout>
#include <cstdio>

namespace {

// The output folder, set once in main from argv[1]; every PNG path is built on it.
QString g_outDir;
// The count of images saved; main exits with 1 while it is still zero, so a run that writes
// nothing fails.
int g_written = 0;

// The theme as the panel loads it: "sp" lengths scaled, %storage% the resource folder.
QString loadTheme()
{
    // The installed resource folder is tried first, then the copy in the source tree; the first
    // file that opens is used, and if neither opens the theme is empty.
    const QStringList candidates{resourcePath() + "panelo.css", QStringLiteral(CORVID_SOURCE_DIR "/res/panelo.css")};
    for (const QString& path : candidates) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        QString css = QString::fromUtf8(file.readAll());
        // Matches a number followed by "sp" at a word boundary, such as "12sp" or "10.5sp".
        static const QRegularExpression sp(QStringLiteral("(\\d+(?:\\.\\d+)?)sp\\b"));
        QString out;
        // The sheet is rebuilt from the text between matches plus each match turned into pixels:
        // with uiScale 0.75, "12sp" becomes "9px" and "10sp" becomes "7px", since int() truncates
        // 7.5.
        int last = 0;
        auto it = sp.globalMatch(css);
        while (it.hasNext()) {
            const auto m = it.next();
            out += css.midRef(last, m.capturedStart() - last);
            out += QString::number(int(m.captured(1).toDouble() * uiScale)) + "px";
            last = m.capturedEnd();
        }
        // The text after the last match, or the whole sheet when nothing matched.
        out += css.midRef(last);
        out.replace("%storage%", resourcePath());
        return out;
    }
    return QString();
}

void save(QWidget* w, const QString& name)
{
    // Showing the widget and draining the event queue lets layout, resize and paint events run
    // before grab() renders it into a pixmap.
    w->show();
    QApplication::processEvents();
    const QString path = g_outDir + "/" + name + ".png";
    // A failed write is reported on stderr and not counted, and the remaining images are still
    // made.
    if (w->grab().save(path)) {
        ++g_written;
        std::printf("%s\n", qPrintable(path));
    } else {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    }
}

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // A dynamic property that the theme's style sheet can select on.
    label->setProperty("cls", "smlbl");
    return label;
}

// A ten-band equaliser as an engineer leaves it after ringing out a vocal microphone.
PeqBandList vocalEq()
{
    // Band seven (index 6, 3000 Hz at +5 dB) is the one freqResponse presses later.
    return {peqBand(PeqLowShelf, 90, 0.8, -6), peqBand(PeqPeaking, 160, 1.4, -3.5), peqBand(PeqPeaking, 250, 2.0, -2),
            peqBand(PeqPeaking, 400, 4.0, -8), peqBand(0, 630, 1, 0), peqBand(PeqPeaking, 1200, 1.2, 2),
            peqBand(PeqPeaking, 3000, 1.0, 5), peqBand(PeqPeaking, 6300, 6.0, -7), peqBand(PeqPeaking, 9000, 1.0, 0),
            peqBand(PeqHighShelf, 12000, 0.7, 4)};
}

// Eight bands: four high-pass slots at hp, then four low-pass slots at lp, where the first hpCodes
// and lpCodes slots of each four get the filter type and the rest type 0. Example: hpfLpf(90, 2,
// 14000, 1) gives PeqHighPass2 at 90 Hz in slots 0 and 1 and PeqLowPass2 at 14 kHz in slot 4.
PeqBandList hpfLpf(double hp, int hpCodes, double lp, int lpCodes)
{
    PeqBandList bands;
    for (int i = 0; i < 4; ++i)
        bands << peqBand(i < hpCodes ? PeqHighPass2 : 0, hp, 0.8, 0);
    for (int i = 0; i < 4; ++i)
        bands << peqBand(i < lpCodes ? PeqLowPass2 : 0, lp, 0.8, 0);
    // With no high-pass stage, the first slot is marked PeqBypass in place of type 0.
    if (hpCodes == 0)
        bands[0].type = PeqBypass;
    return bands;
}

PeqBandList notchBank()
{
    // Narrow notches with Q from 30 to 40, with two type-0 slots in positions 3 and 4.
    return {peqBand(PeqNotch, 180, 30, 0), peqBand(PeqNotch, 620, 40, 0), peqBand(PeqNotch, 2450, 35, 0),
            peqBand(0, 1000, 3, 0), peqBand(0, 1000, 3, 0), peqBand(PeqNotch, 7800, 30, 0)};
}

void pressAt(QWidget* w, QPointF pos)
{
    // Only a press is sent, never a release, so the widget stays in its pressed state for the
    // image that follows.
    QMouseEvent press(QEvent::MouseButtonPress, pos, w->mapToGlobal(pos.toPoint()), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

void freqResponse()
{
    // Static because the diagram keeps only a pointer to the list and does not own it, so the list
    // must outlive every widget that points at it.
    static PeqBandList eq = vocalEq();
    {
        QWidget page;
        page.setObjectName("EditorSubDialog");
        page.resize(780, 330);
        auto* layout = new QVBoxLayout(&page);
        layout->addWidget(caption("gPEQ - Vocal 1", &page));
        auto* d = new FreqResponseDiagram(&page);
        d->bands = &eq;
        d->enableChange(true);
        layout->addWidget(d, 1);
        save(&page, "freqresponse_peq");
        // Band 7 held by a finger: its handle lights up.
        const PeqBand& b = eq[6];
        // The handle position is rebuilt from the axis mapping: x = leftMargin + (toDb(freq) -
        // toDb(fMin)) * xScale and y = (gMax - gain) * yScale. It is read after save() has shown
        // and laid out the page.
        const QPointF at(d->leftMargin + (toDb(b.freq) - toDb(d->fMin)) * d->xScale(), (d->gMax - b.gain) * d->yScale());
        pressAt(d, at);
        save(&page, "freqresponse_peq_dragging");
        d->enableChange(false);
        save(&page, "freqresponse_peq_disabled");
    }
    {
        // With FreqOnly | TwoHalves, drags change frequency only and only the first band of each
        // four-band half gets a handle, here slots 0 and 4. The gain range of -45 to 5 dB leaves
        // room for the filter slopes.
        static PeqBandList bands = hpfLpf(90, 2, 14000, 1);
        QWidget page;
        page.resize(780, 300);
        auto* layout = new QVBoxLayout(&page);
        layout->addWidget(caption("HPF / LPF - Vocal 1", &page));
        auto* d = new FreqResponseDiagram(&page);
        d->flags = FreqResponseDiagram::FreqOnly | FreqResponseDiagram::TwoHalves;
        d->gMin = -45;
        d->gMax = 5;
        d->bands = &bands;
        d->enableChange(true);
        layout->addWidget(d, 1);
        save(&page, "freqresponse_hpflpf");
    }
    {
        static PeqBandList bands = notchBank();
        static PeqBandList eqAfter = vocalEq();
        QWidget page;
        page.resize(780, 300);
        auto* layout = new QVBoxLayout(&page);
        layout->addWidget(caption("Notch - Vocal 1 (with the equaliser after it)", &page));
        auto* d = new FreqResponseDiagram(&page);
        d->flags = FreqResponseDiagram::FreqOnly;
        d->bands = &bands;
        // The equaliser after the notches is multiplied into the drawn curve.
        d->extraBands << &eqAfter;
        d->enableChange(true);
        layout->addWidget(d, 1);
        save(&page, "freqresponse_notch_combined");
    }
}

void spectrumButtons()
{
    static PeqBandList eq = vocalEq();
    static PeqBandList flat = {peqBand(PeqPeaking, 1000, 1, 0), peqBand(0, 4000, 1, 0)};
    static PeqBandList notches = notchBank();
    static PeqBandList filters = hpfLpf(120, 2, 9000, 2);
    QWidget page;
    page.resize(760, 150);
    auto* grid = new QGridLayout(&page);
    // narrowRange switches the gain range to -45 to 5 dB, as the filter diagram uses.
    struct Face {
        const char* text;
        PeqBandList* bands;
        bool on;
        bool filter;
        bool narrowRange;
    };
    const Face faces[] = {{"PEQ", &eq, true, false, false},      {"PEQ", &flat, true, false, false},
                          {"PEQ", &eq, false, false, false},     {"Notch", &notches, true, true, true},
                          {"HPF/LPF", &filters, true, false, true}};
    int col = 0;
    for (const Face& f : faces) {
        auto* b = new SpectrumButton(&page);
        b->setFixedHeight(scaled(110));
        b->bands = f.bands;
        b->filterMode = f.filter;
        if (f.narrowRange) {
            b->gMin = -45;
            b->gMax = 5;
        }
        b->enableChange(f.on);
        b->setText(f.text);
        grid->addWidget(b, 0, col);
        // The label under each button is "off" when disabled, otherwise "filter mode" or "on".
        grid->addWidget(caption(f.on ? (f.filter ? "filter mode" : "on") : "off", &page), 1, col++, Qt::AlignHCenter);
    }
    save(&page, "spectrum_buttons");
}

void dynamics()
{
    QWidget page;
    page.resize(780, 300);
    auto* row = new QHBoxLayout(&page);
    struct Scene {
        const char* title;
        bool on;
        double threshold, ratio, volume, reduction;
    };
    const Scene scenes[] = {{"Limiter: limiting", true, -12, 0, -16, 9},
                            {"De-esser 3:1, quiet", true, -30, 3, -42, 0},
                            {"Limiter off", false, -6, 0, -20, 0}};
    for (const Scene& s : scenes) {
        // Created without a parent; row->addLayout takes it over.
        auto* col = new QVBoxLayout;
        col->addWidget(caption(s.title, &page));
        auto* d = new DynamicsDiagram(&page);
        d->enableChange(s.on);
        d->thresholdChange(s.threshold);
        d->ratioChange(s.ratio);
        d->volumeChange(s.volume);
        d->reductionChange(s.reduction);
        col->addWidget(d, 1);
        row->addLayout(col);
    }
    save(&page, "dynamics");
}

void matrixButtons()
{
    // Static because MatrixButton keeps pointers to these vectors and does not own them. Each
    // vector pairs index by index with its switch list; switched-off entries draw no bar.
    static QVector<double> main{0, -6, -12, -3, -160, -20, 0, -9};
    static QVector<bool> mainOn{true, true, true, true, false, true, true, true};
    static QVector<double> mon{-10, -60, 0, -160};
    static QVector<bool> monOn{true, true, true, false};
    static QVector<double> none{0, 0, 0, 0};
    static QVector<bool> noneOn{false, false, false, false};
    QWidget page;
    page.resize(620, 140);
    auto* grid = new QGridLayout(&page);
    auto add = [&](int col, const QString& text, const QVector<double>* l, const QVector<bool>* s, const char* note) {
        auto* b = new MatrixButton(&page);
        b->setMinimumSize(scaled(150), scaled(90));
        b->fitText = true;
        b->setData(l, s);
        b->setText(text);
        grid->addWidget(b, 0, col);
        grid->addWidget(caption(note, &page), 1, col, Qt::AlignHCenter);
    };
    add(0, "Main L", &main, &mainOn, "8 crosspoints");
    add(1, "Monitor", &mon, &monOn, "4 crosspoints");
    add(2, "Sub", &none, &noneOn, "all off");
    // With null data the button shows its caption as text with a fitted font: 15 characters give
    // 102 / 15 = 6 px.
    add(3, "Front fill left", nullptr, nullptr, "no data: fitted text");
    save(&page, "matrix_buttons");
}

void basicControls()
{
    QWidget page;
    page.resize(780, 420);
    auto* row = new QHBoxLayout(&page);

    // Gain faders of a five-band equaliser, each in its band's hue.
    auto* faders = new QVBoxLayout;
    faders->addWidget(caption("DoubleSlider (gain, dB)", &page));
    auto* faderRow = new QHBoxLayout;
    const double gains[] = {-6.0, 3.5, 0.0, -8.0, 4.0};
    for (int k = 0; k < 5; ++k) {
        auto* s = new DoubleSlider(&page);
        s->setDecimals(1);
        s->setRange(-24.0, 24.0);
        s->setValue(gains[k]);
        s->setProperty("cls", "handleEq");
        // Hues k * 300 / 4 in integer arithmetic give 0, 75, 150, 225 and 300 for the five faders.
        s->setStyleSheet(QStringLiteral("QSlider::add-page { background: hsv(%1, 255, 160); }").arg(k * 300 / 4));
        s->setMinimumHeight(scaled(300));
        faderRow->addWidget(s);
    }
    faders->addLayout(faderRow, 1);
    row->addLayout(faders);

    auto* buttons = new QGridLayout;
    int r = 0;
    buttons->addWidget(caption("ValueButton", &page), r++, 0, 1, 2);
    // The parameters are the value, whether the background may change, the background state and
    // the border state.
    auto addValue = [&](int col, double v, bool bgEnabled, bool bg, bool border) {
        auto* b = new ValueButton(&page);
        b->setPrefix("G ");
        b->setSuffix("    AS");
        b->setDefaultText("LINE");
        b->setMinimumSize(scaled(170), scaled(70));
        b->borderChange(border);
        b->backgroundChangeEnable(bgEnabled);
        b->backgroundChange(bg);
        b->valueChange(v);
        buttons->addWidget(b, r, col);
    };
    addValue(0, 0, false, false, false);  // default: "LINE"
    addValue(1, 24, true, true, false);   // auto-sense on
    ++r;
    addValue(0, 36, true, false, true);   // phantom power
    addValue(1, 12, false, true, false);  // mark disabled
    ++r;
    buttons->addWidget(caption("StatusButton", &page), r++, 0, 1, 2);
    // Only the first button is enabled; "De-esser" keeps its default state.
    auto* on = new StatusButton("Limiter", &page);
    on->enableChange(true);
    auto* off = new StatusButton("De-esser", &page);
    on->setMinimumSize(scaled(170), scaled(70));
    off->setMinimumSize(scaled(170), scaled(70));
    buttons->addWidget(on, r, 0);
    buttons->addWidget(off, r++, 1);
    buttons->addWidget(caption("NavButton", &page), r++, 0, 1, 2);
    auto* nav = new NavButton(&page);
    nav->setBackgroundColour(QColor(40, 52, 64));
    nav->setPosition(0.35, 0.0);
    nav->setSize(0.3, 1.0);
    nav->setMinimumSize(scaled(170), scaled(60));
    buttons->addWidget(nav, r, 0);
    auto* combo = new ComboBoxPopup(&page);
    combo->addItems({"Group: Wedding", "Group: Dinner", "Group: Party"});
    combo->setMinimumHeight(scaled(60));
    buttons->addWidget(combo, r++, 1);
    // A stretching empty row below the last one keeps the controls packed at the top.
    buttons->setRowStretch(r, 1);
    row->addLayout(buttons, 1);
    save(&page, "basic_controls");
}

void dialogs()
{
    QWidget window;
    window.resize(800, 480);
    ListSelector selector(&window);
    // Qt::Widget turns the dialog into a plain child of window, not a separate top-level window.
    selector.setWindowFlags(Qt::Widget);
    selector.setTitle("Select group");
    // The list holds an empty name, a duplicate "Dinner" and a lowercase "dance", so the image
    // shows six names: Aperitif, Ceremony, Dinner, Party, Wedding, dance.
    selector.setNames({"Wedding", "Dinner", "", "Party", "Ceremony", "Dinner", "Aperitif", "dance"});
    selector.resize(600, 400);
    save(&selector, "listselector");

    QWidget host;
    host.resize(800, 480);
    auto* combo = new ComboBoxPopup(&host);
    combo->setGeometry(40, 40, 300, 50);
    for (int i = 1; i <= 24; ++i)
        combo->addItem(QStringLiteral("%1. Song title number %1").arg(i));
    combo->setCurrentIndex(3);
    // The host is shown before showPopup so the combo box has a visible window to pop up from.
    host.show();
    QApplication::processEvents();
    combo->showPopup();
    QApplication::processEvents();
    // The popup list lives in its own top-level container, the view's parent, so that container is
    // grabbed and not the combo box.
    save(combo->view()->parentWidget(), "combobox_popup");
    combo->hidePopup();
}

} // namespace

int main(int argc, char** argv)
{
    // Falls back to the offscreen platform unless one was set; this must happen before
    // QApplication is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication::setStyle(QStyleFactory::create("fusion"));
    QApplication app(argc, argv);
    // Exit codes are 2 for bad usage and 1 for an output folder that cannot be created or a run
    // that saved nothing.
    if (argc < 2) {
        std::fprintf(stderr, "usage: corvid-gallery DIR\n");
        return 2;
    }
    g_outDir = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(g_outDir)) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    // Set before the theme is loaded, because the sp-to-px conversion multiplies by it.
    uiScale = 0.75;
    app.setStyleSheet(loadTheme());

    freqResponse();
    spectrumButtons();
    dynamics();
    matrixButtons();
    basicControls();
    dialogs();
    return g_written > 0 ? 0 : 1;
}
