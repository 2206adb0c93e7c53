/*
 * Builds the equaliser editor for one DspParPeq: a scroll area holding two pages, the response
 * curve and a row of band groups, between which the up/down button animates the vertical scroll
 * bar. The constructor wires the dialog's buttons to the block. buildBands then creates one group
 * box per visible band, or an HPF and an LPF group, and hands each group's widgets to the block
 * through attachBandControls. selectPreset resizes the block and rebuilds the groups. A resize of
 * the page viewport refits both page heights, and closing stops the feedback detector if there is
 * one.
 */
#include "editor/peqdialog.h"
#include "ui_peqdialog.h"

#include "dsp/dspfilter.h"
#include "editor/frdetectbox.h"
#include "panel/panelenv.h"
#include "panel/prompter.h"
#include "widgets/doubleslider.h"

#include <QCloseEvent>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>

namespace {
// Width of one band group; high/low-pass groups take twice this.
constexpr int GroupWidth = 124;

// Creates a fixed-width group box and returns its new vertical layout through layout, so the
// caller must pass a valid address.
QGroupBox* newGroup(QWidget* parent, QVBoxLayout** layout)
{
    auto* box = new QGroupBox(parent);
    box->setObjectName(QStringLiteral("peqGroupBox"));
    box->setFixedWidth(GroupWidth);
    *layout = new QVBoxLayout(box);
    (*layout)->setSpacing(2);
    (*layout)->setContentsMargins(2, 2, 2, 2);
    return box;
}

QDoubleSpinBox* newBox(QWidget* parent)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return box;
}
}  // namespace

PeqDialog::PeqDialog(DspParPeq* peq, QWidget* parent) : SubDialog(parent), ui(new Ui::PeqDialog), m_peq(peq)
{
    // 1.
    ui->setupUi(this);
    connect(ui->udButton, &QAbstractButton::clicked, this, &PeqDialog::udScroll);
    // The animation drives the scroll bar's "value" property, so udScroll only sets start and end
    // values; its finished signal refreshes the button icon once the page has settled.
    m_scroll = new QPropertyAnimation(ui->pageArea->verticalScrollBar(), "value", this);
    connect(m_scroll, &QPropertyAnimation::finished, this, &PeqDialog::updatePageIcon);
    // Viewport resizes reach eventFilter, which refits the page heights.
    ui->pageArea->viewport()->installEventFilter(this);

    // 2.
    if (peq->kind() != DspParPeq::Parametric) {
        // Non-parametric kinds give the band page twice the weight of the curve; fitPages divides
        // the viewport height by this, so a 600 px view gives a 300 px curve instead of 600.
        m_bandStretch = 2;
        ui->pageLayout->setStretchFactor(ui->scrollArea, m_bandStretch);
        ui->presetButton->hide();
    } else if (peq->bandCount() > PresetBandsAbove) {
        connect(ui->presetButton, &QAbstractButton::clicked, this, &PeqDialog::selectPreset);
    } else {
        ui->presetButton->hide();
    }

    // 3.
    peq->attachDiagram(ui->freqDiagram);
    peq->attachEnableButton(ui->enableButton);
    connect(ui->flattenButton, &QAbstractButton::clicked, peq, &DspParPeq::resetBands);
    // A block outside any channel group has no other channel to copy to.
    if (qobject_cast<DspPar*>(peq->parent()))
        connect(ui->copyButton, &QAbstractButton::clicked, peq, &DspParPeq::openCopyDialog);
    else
        ui->copyButton->hide();
    // Previous and next are handled by the block itself, not by this dialog.
    connect(ui->prevButton, &QAbstractButton::clicked, peq, &DspParPeq::prevPeqDialog);
    connect(ui->nextButton, &QAbstractButton::clicked, peq, &DspParPeq::nextPeqDialog);

    // 4.
    buildBands();
    finishShell(true);
    ui->udButton->setIconSize(QSize(scaled(48), scaled(48)));
    // Sets the initial icon, since the animation's finished signal has not fired yet.
    updatePageIcon();
}

PeqDialog::~PeqDialog()
{
    delete ui;
}

QStringList PeqDialog::presetItems()
{
    return {QStringLiteral("3 Bands"),  QStringLiteral("5 Bands"),  QStringLiteral("7 Bands"),
            QStringLiteral("10 Bands"), QStringLiteral("15 Bands"), QStringLiteral("31 Bands")};
}

FrdetectBox* PeqDialog::detector() const
{
    // Only buildBands adds a FrdetectBox, as a direct child of the band row and only for notch
    // banks, so this is null otherwise.
    return ui->scrollAreaContents->findChild<FrdetectBox*>(QString(), Qt::FindDirectChildrenOnly);
}

// Can be called repeatedly: it tears the row down and rebuilds it from the block's current bands,
// then clears auto-default on every push button of the dialog, the new ones included, so none
// becomes the default button when it takes focus.
void PeqDialog::buildBands()
{
    QWidget* contents = ui->scrollAreaContents;
    // 1.
    delete contents->layout();
    // The old layout is deleted first because a widget accepts a new layout only when it has none;
    // then every direct child widget (band groups, detector) is deleted with its controls.
    for (QWidget* w : contents->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        delete w;
    auto* row = new QHBoxLayout(contents);
    row->setSpacing(2);
    row->setContentsMargins(0, 0, 0, 2);
    // If the block has gone, the row stays empty, so no stale groups remain.
    if (!m_peq)
        return;

    if (m_peq->kind() == DspParPeq::HpfLpf) {
        // 2.
        addPassGroup(0, true);
        // The LPF band sits halfway: with 4 bands the HPF uses band 0 and the LPF band 2.
        addPassGroup(m_peq->bandCount() / 2, false);
    } else {
        // 3.
        const int visible = m_peq->visibleBandCount();
        int k = 0;
        for (int i = 0; i < m_peq->bandCount(); ++i) {
            if (m_peq->isBandHidden(i))
                continue;
            // Hues are spread evenly over 0 to 300 by position among visible bands: with 5 visible
            // bands k = 0..4 gives 0, 75, 150, 225, 300. A single band gets 0, which also avoids
            // dividing by zero. Hidden bands do not advance k.
            addBandGroup(i, visible > 1 ? k * 300 / (visible - 1) : 0);
            ++k;
        }
        // 4.
        if (m_peq->kind() == DspParPeq::NotchBank && !m_peq->property("nofrdetect").toBool())
            row->addWidget(new FrdetectBox(qobject_cast<DspPar*>(m_peq->parent()), contents));
    }
    // The trailing stretch keeps the groups packed to the left when they are narrower than the
    // view.
    row->addStretch(1);
    // 5.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);
}

void PeqDialog::addBandGroup(int band, int hue)
{
    QVBoxLayout* layout = nullptr;
    QGroupBox* box = newGroup(ui->scrollAreaContents, &layout);
    auto* active = new QPushButton(tr("Active"), box);
    QDoubleSpinBox* freqBox = newBox(box);
    auto* freqSlider = new DoubleSlider(Qt::Horizontal, box);
    QDoubleSpinBox* qBox = newBox(box);
    auto* qSlider = new DoubleSlider(Qt::Horizontal, box);
    layout->addWidget(active);
    layout->addWidget(freqBox);
    layout->addWidget(freqSlider);
    layout->addWidget(qBox);
    layout->addWidget(qSlider);
    QDoubleSpinBox* gainBox = nullptr;
    DoubleSlider* gainSlider = nullptr;
    // Only parametric bands have gain; other kinds pass null gain widgets and fill the space with
    // a stretch instead.
    if (m_peq->kind() == DspParPeq::Parametric) {
        gainBox = newBox(box);
        gainSlider = new DoubleSlider(Qt::Vertical, box);
        gainSlider->setProperty("cls", QStringLiteral("handleEq"));
        // The band's fader in the hue of its handle on the curve.
        gainSlider->setStyleSheet(QStringLiteral("QSlider::add-page { background: hsv(%1, 255, 160); }").arg(hue));
        layout->addWidget(gainBox);
        layout->addWidget(gainSlider, 1, Qt::AlignHCenter);
    } else {
        layout->addStretch(1);
    }
    // Hands the widgets to the block for this band; the dialog keeps no reference to them.
    m_peq->attachBandControls(band, gainSlider, gainBox, freqSlider, freqBox, qSlider, qBox, active);
    ui->scrollAreaContents->layout()->addWidget(box);
}

void PeqDialog::addPassGroup(int band, bool lower)
{
    QVBoxLayout* layout = nullptr;
    QGroupBox* box = newGroup(ui->scrollAreaContents, &layout);
    // Pass groups are twice as wide to fit the extra slope controls; lower picks the HPF or LPF
    // label.
    box->setFixedWidth(GroupWidth * 2);
    auto* active = new QPushButton(lower ? tr("HPF Active") : tr("LPF Active"), box);
    QDoubleSpinBox* freqBox = newBox(box);
    auto* freqSlider = new DoubleSlider(Qt::Horizontal, box);
    QDoubleSpinBox* qBox = newBox(box);
    auto* qSlider = new DoubleSlider(Qt::Horizontal, box);
    auto* slopeBox = new QSpinBox(box);
    slopeBox->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* slopeSlider = new QSlider(Qt::Horizontal, box);
    for (QWidget* w : std::initializer_list<QWidget*>{active, freqBox, freqSlider, qBox, qSlider, slopeBox, slopeSlider})
        layout->addWidget(w);
    layout->addStretch(1);
    // Pass filters have no gain; the slope controls go through their own attach call with the same
    // band index.
    m_peq->attachBandControls(band, nullptr, nullptr, freqSlider, freqBox, qSlider, qBox, active);
    m_peq->attachSlopeControls(band, slopeSlider, slopeBox);
    ui->scrollAreaContents->layout()->addWidget(box);
}

void PeqDialog::selectPreset()
{
    const QStringList items = presetItems();
    // Starts on the last item, 31 Bands; cancelling yields an empty string and leaves the bands
    // alone.
    const QString item = Prompter::getItem(this, QStringLiteral("Select preset"), QStringLiteral("Load fixed bands preset:"),
                                           items, items.size() - 1, false);
    if (item.isEmpty() || !m_peq)
        return;
    // The count is the text before the first space, so "15 Bands" gives 15.
    const int n = item.section(QLatin1Char(' '), 0, 0).toInt();
    m_peq->resetToSize(n);
    // The band count, and with it the set of groups, has changed, so the row is rebuilt.
    buildBands();
}

void PeqDialog::udScroll()
{
    QScrollBar* bar = ui->pageArea->verticalScrollBar();
    m_scroll->stop();
    m_scroll->setStartValue(bar->value());
    // From the top it scrolls to the bottom, and from anywhere else back to the top; stop() first
    // lets a second press reverse a running scroll from where it is.
    m_scroll->setEndValue(bar->value() == 0 ? bar->maximum() : 0);
    m_scroll->start();
}

void PeqDialog::updatePageIcon()
{
    // The icon depends only on whether the view is at the top.
    ui->udButton->setIcon(pageIcon(ui->pageArea->verticalScrollBar()->value() == 0));
}

void PeqDialog::fitPages()
{
    // Each page fills the view: the band page exactly, the curve in proportion to it.
    const int height = ui->pageArea->viewport()->height();
    ui->scrollArea->setFixedHeight(height);
    ui->freqDiagram->setFixedHeight(height / m_bandStretch);
}

bool PeqDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Only resizes of the page viewport matter; every event still goes on to the base filter.
    if (watched == ui->pageArea->viewport() && event->type() == QEvent::Resize)
        fitPages();
    return SubDialog::eventFilter(watched, event);
}

void PeqDialog::closeEvent(QCloseEvent* event)
{
    // Detection is stopped before the dialog closes.
    if (FrdetectBox* box = detector())
        box->stopDetection();
    SubDialog::closeEvent(event);
}
