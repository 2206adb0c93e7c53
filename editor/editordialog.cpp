/*
 * Builds the mixing desk from the machine model's strip counts and moves its scroll area with two
 * property animations. Each animation's end and each viewport resize refresh the navigation icons
 * and the mini-map. The large model steps sideways with separate left and right buttons by fixed
 * widths; other models flip between the two ends with one button. An application-wide event filter
 * also makes sibling modeless dialogs modal while the editor is shown.
 */
#include "editor/editordialog.h"
#include "ui_editordialog.h"

#include "editor/editorsupport.h"
#include "editor/strips.h"
#include "link/machinecontext.h"
#include "panel/panelenv.h"
#include "presets/mixersetupdialog.h"
#include "presets/presetsgroupbox.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QScreen>
#include <QScrollBar>

EditorDialog::Layout EditorDialog::layoutOf(int model)
{
    // The large model gets 12 microphones, 1 player, 8 buses and 8 outputs, and any other model 8,
    // 1, 2 and 2. The constructor adds a single player strip either way.
    if (model == LargeModel)
        return {12, 1, 8, 8};
    return {8, 1, 2, 2};
}

int EditorDialog::flipTarget(int value, int maximum)
{
    // For example, with maximum 800, value 0 goes to 800, and 400 or 800 goes back to 0.
    return value == 0 ? maximum : 0;
}

int EditorDialog::leftTarget(int value, int maximum)
{
    // Traced with maximum 1552: stepping right gives 0, 485, 1261, then 2037 clamped to 1552.
    // Stepping left gives 1552-291=1261, then 485, then -291 clamped to 0.
    return value < maximum ? value - InnerStep : value - LastStep;
}

int EditorDialog::rightTarget(int value)
{
    return value == 0 ? value + FirstStep : value + InnerStep;
}

double EditorDialog::miniMapX(int h, int hMax, double sizeX)
{
    // Needs hMax > 0. At h = hMax the left edge is 1/(1+sizeX): 0.8 for a quarter-wide window and
    // about 0.667 for a half-wide one.
    return double(h) / (hMax + sizeX * hMax);
}

EditorDialog::EditorDialog(QWidget* parent) : QDialog(parent), ui(new Ui::EditorDialog)
{
    // 1.
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    MachineContext* ctx = MachineContext::instance();
    // Without a machine context the model is 0, which takes the small layout.
    m_model = ctx ? ctx->machineModel() : 0;
    connect(ui->udButton, &QAbstractButton::clicked, this, &EditorDialog::udScroll);
    m_leftIcon = loadIcon(QStringLiteral("but left.png"));
    m_rightIcon = loadIcon(QStringLiteral("but right.png"));
    const QSize icon(scaled(48), scaled(48));
    for (QPushButton* b : {ui->udButton, ui->lrButton, ui->rButton, ui->closeButton})
        b->setIconSize(icon);
    ui->closeButton->setIcon(QIcon(QStringLiteral(":/img/img/but cancel.png")));

    // 2.
    if (m_model != LargeModel) {
        connect(ui->lrButton, &QAbstractButton::clicked, this, &EditorDialog::lrScroll);
        ui->rButton->hide();
        m_sizeX = 0.5;
    } else {
        connect(ui->lrButton, &QAbstractButton::clicked, this, &EditorDialog::lScroll);
        connect(ui->rButton, &QAbstractButton::clicked, this, &EditorDialog::rScroll);
        m_sizeX = 0.25;
    }
    ui->navButton->setSize(m_sizeX, 0.5);

    // 3.
    m_vertical = new QPropertyAnimation(ui->scrollArea->verticalScrollBar(), "value", this);
    m_horizontal = new QPropertyAnimation(ui->scrollArea->horizontalScrollBar(), "value", this);
    connect(m_vertical, &QPropertyAnimation::finished, this, &EditorDialog::updateNavigation);
    connect(m_horizontal, &QPropertyAnimation::finished, this, &EditorDialog::updateNavigation);
    connect(ui->setupButton, &QAbstractButton::clicked, this, &EditorDialog::openMixerSetupDialog);

    // 4.
    const Layout counts = layoutOf(m_model);
    QWidget* row = ui->scrollAreaWidgetContents;
    for (int i = 0; i < counts.mics; ++i)
        ui->inLayout->addWidget(new MicGroupBox(i, row));
    ui->inLayout->addWidget(new PlGroupBox(0, row));
    for (int i = 0; i < counts.buses; ++i)
        ui->outLayout->addWidget(new BusGroupBox(i, row));
    for (int i = 0; i < counts.outs; ++i)
        ui->outLayout->addWidget(new OutGroupBox(i, row));

    // 5. The preset column; it follows the machine's current preset by itself.
    m_presets = new PresetsGroupBox(row);
    // The column is 291 pixels wide, three strips, so page edges stay on strip boundaries.
    m_presets->setFixedWidth(PresetsWidth);
    ui->outLayout->addWidget(m_presets);

    // 6.
    updateNavigation();

    // The strips live on the model they were built from: a new model ends the editor.
    if (QObject* container = editorContainer())
        connect(container, &QObject::destroyed, this, &QDialog::reject);
    // Halves of the strips fill the view exactly; the view fills the panel's screen.
    ui->scrollArea->viewport()->installEventFilter(this);
    // Screens shown over the editor: see eventFilter().
    qApp->installEventFilter(this);
    // Screens up to 1024x768 get the dialog full screen; larger ones get an 800x480 window.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize room = screen->availableSize();
        if (room.width() <= 1024 && room.height() <= 768)
            setWindowState(windowState() | Qt::WindowFullScreen);
        else
            resize(800, 480);
    }
}

EditorDialog::~EditorDialog()
{
    delete ui;
}

void EditorDialog::animate(QPropertyAnimation* animation, int target)
{
    // Stopping first makes a click during a running scroll start from where the bar is now, not
    // from the old start value.
    animation->stop();
    animation->setStartValue(animation->targetObject()->property("value"));
    animation->setEndValue(target);
    animation->start();
}

void EditorDialog::udScroll()
{
    const QScrollBar* bar = ui->scrollArea->verticalScrollBar();
    animate(m_vertical, flipTarget(bar->value(), bar->maximum()));
}

void EditorDialog::lrScroll()
{
    const QScrollBar* bar = ui->scrollArea->horizontalScrollBar();
    animate(m_horizontal, flipTarget(bar->value(), bar->maximum()));
}

void EditorDialog::lScroll()
{
    const QScrollBar* bar = ui->scrollArea->horizontalScrollBar();
    // The bound keeps the result within the bar, so a step past either end lands exactly on it.
    animate(m_horizontal, qBound(bar->minimum(), leftTarget(bar->value(), bar->maximum()), bar->maximum()));
}

void EditorDialog::rScroll()
{
    const QScrollBar* bar = ui->scrollArea->horizontalScrollBar();
    animate(m_horizontal, qBound(bar->minimum(), rightTarget(bar->value()), bar->maximum()));
}

void EditorDialog::updateNavigation()
{
    // 1.
    const QScrollBar* hBar = ui->scrollArea->horizontalScrollBar();
    const int h = hBar->value();
    // Mirrors the constructor's first call, when the layout has not yet given the bar a maximum,
    // and keeps miniMapX from dividing by zero.
    const int hMax = hBar->maximum() == 0 ? UnlaidMaximum : hBar->maximum();
    const int v = ui->scrollArea->verticalScrollBar()->value();
    // 2.
    if (m_model == LargeModel) {
        // Each arrow shows only where its button can still move the view.
        ui->lrButton->setIcon(h != 0 ? m_leftIcon : QIcon());
        ui->rButton->setIcon(h < hMax ? m_rightIcon : QIcon());
        // A button without its arrow would move nothing.
        ui->lrButton->setEnabled(h != 0);
        ui->rButton->setEnabled(h < hMax);
    } else {
        // The single button shows the direction it will flip: a right arrow at the left end, a
        // left arrow anywhere else.
        ui->lrButton->setIcon(h != 0 ? m_leftIcon : m_rightIcon);
    }
    // 3.
    ui->udButton->setIcon(pageIcon(v == 0));
    // 4.
    ui->navButton->setPosition(miniMapX(h, hMax, m_sizeX), v != 0 ? 0.5 : 0.0);
}

void EditorDialog::openMixerSetupDialog()
{
    MachineContext* ctx = MachineContext::instance();
    if (!ctx || !ctx->machineSettings())
        return;
    MixerSetupDialog dialog(ctx->machineSettings(), this);
    dialog.exec();
}

bool EditorDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Show events of every object pass through here because the filter is installed on the
    // application, but they are acted on only while the editor is visible.
    if (event->type() == QEvent::Show && watched != this && isVisible()) {
        // The screens the player strip opens (song player, recorder) are modeless windows of
        // the main window; while the editor runs modally it would block them.  Shown over
        // it they become modal themselves, so they take touches until they close.
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (dialog && dialog->isWindow() && dialog->windowModality() == Qt::NonModal && parentWidget()
            && dialog->parentWidget() == parentWidget())
            dialog->setWindowModality(Qt::ApplicationModal);
    }
    if (watched == ui->scrollArea->viewport() && event->type() == QEvent::Resize) {
        // The upper half of the strips (routing and processing) and the lower half (faders)
        // each fill the view.
        ui->scrollAreaWidgetContents->setMinimumHeight(2 * ui->scrollArea->viewport()->height());
        updateNavigation();
    }
    // Events are only observed here and always passed on, never consumed.
    return QDialog::eventFilter(watched, event);
}
