/*
 * Shows the machine's preset slots as buttons and recalls one on each touch. The constructor
 * builds the buttons from the slot counts of the machine settings and asks the machine for its
 * current preset. Shortly afterwards it marks the matching buttons, and each PresetWatch
 * notification repeats that marking. m_left, m_right and m_list remember the selection, so
 * touching a left button recalls it with the remembered right. An outer scroll bar mirrors the
 * scroll area's own bar and is shown only when the content is taller than the viewport. Geometry
 * is restored on construction and saved on destruction, and the dialog deletes itself when
 * finished.
 */
#include "presets/presetsdialog.h"
#include "ui_presetsdialog.h"

#include "link/machinecontext.h"
#include "link/remcmd.h"
#include "link/streamsettings.h"
#include "panel/panelenv.h"
#include "panel/prompter.h"
#include "presets/presetslots.h"
#include "presets/presetwatch.h"
#include "widgets/statusbutton.h"

#include <QGridLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QScrollBar>
#include <QScroller>
#include <QSettings>
#include <QTimer>

Q_LOGGING_CATEGORY(lcPresets, "corvid.presets")

namespace {
// The stored settings key; another spelling would lose saved geometry.
const char* const GeometryKey = "presetsGeomerty";

MachineContext* context()
{
    return MachineContext::instance();
}

QLabel* heading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // A dynamic property that style sheets can match.
    label->setProperty("cls", QStringLiteral("smlbl"));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    return label;
}
}  // namespace

PresetsDialog::PresetsDialog(QWidget* parent) : QDialog(parent), ui(new Ui::PresetsDialog)
{
    ui->setupUi(this);
    if (parent)
        setWindowTitle(parent->windowTitle());
    setWindowFlags(windowFlags() | Qt::Window);
    // The dialog frees itself after closing, so callers must not keep its pointer; the destructor
    // then saves the geometry.
    connect(this, &QDialog::finished, this, &QObject::deleteLater);
    connect(ui->closeButton, &QPushButton::clicked, this, &QDialog::close);
    MachineContext* c = context();
    if (c && c->settings())
        restoreGeometry(c->settings()->value(GeometryKey).toByteArray());

    QScroller::grabGesture(ui->scrollArea->viewport(), QScroller::LeftMouseButtonGesture);
    ui->verticalScroll->setPageStep(height());
    ui->verticalScroll->setSingleStep(100);
    QScrollBar* inner = ui->scrollArea->verticalScrollBar();
    // Values are mirrored both ways; a scroll bar emits only on a real change, so the pair does
    // not loop.
    connect(inner, &QScrollBar::rangeChanged, ui->verticalScroll, &QScrollBar::setRange);
    connect(inner, &QScrollBar::rangeChanged, this, &PresetsDialog::adjustRange);
    connect(inner, &QScrollBar::valueChanged, ui->verticalScroll, &QScrollBar::setValue);
    connect(ui->verticalScroll, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);
    if (PresetWatch* watch = PresetWatch::instance())
        connect(watch, &PresetWatch::presetChanged, this, &PresetsDialog::presetChanged);

    buildButtons();
    // Without a context nothing is current and no button gets marked.
    m_current = c ? RemCmd::currentPreset(c->machineSocket(), c->rpcService()) : QString();
    qCDebug(lcPresets, "Current preset %s", qPrintable(m_current));
    // Runs from the event loop once the constructor has returned.
    QTimer::singleShot(20, this, &PresetsDialog::updatePsetButtons);
    adjustRange();
}

PresetsDialog::~PresetsDialog()
{
    if (MachineContext* c = context(); c && c->settings())
        c->settings()->setValue(GeometryKey, saveGeometry());
    delete ui;
}

void PresetsDialog::buildButtons()
{
    // Used when no machine settings exist, so the counts come from an empty table.
    static StreamSettings empty;
    MachineContext* c = context();
    const StreamSettings& settings = c && c->machineSettings() ? *c->machineSettings() : empty;
    const PresetSlots::Counts n = PresetSlots::counts(settings);

    auto* box = new QWidget;
    box->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(scaled(5));
    // The kind becomes the objectName, which button() searches by. Ids are zero-based while keys
    // are one-based: Left3 gets id 2.
    auto makeButton = [&](const QString& key, const char* kind, int id, void (PresetsDialog::*slot)()) {
        auto* b = new StatusButton(PresetSlots::name(settings, key), box);
        b->setObjectName(QLatin1String(kind));
        b->setProperty("id", id);
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    // Right buttons are built only inside this branch, so with no left names there are none.
    // Headings take row 0 and buttons start at row 1.
    if (n.left > 0) {
        auto* grid = new QGridLayout;
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(scaled(5));
        grid->addWidget(heading(settings.value(QStringLiteral("celebrantName"), tr("Celebrant:")).toString(), box), 0, 0);
        for (int i = 0; i < n.left; ++i)
            grid->addWidget(makeButton(QStringLiteral("Left%1").arg(i + 1), "leftPb", i, &PresetsDialog::leftClick), i + 1, 0);
        grid->addWidget(heading(settings.value(QStringLiteral("celebrationName"), tr("Celebration:")).toString(), box), 0, 1);
        for (int j = 0; j < n.right; ++j)
            grid->addWidget(makeButton(QStringLiteral("Right%1").arg(j + 1), "rightPb", j, &PresetsDialog::rightClick), j + 1, 1);
        column->addLayout(grid);
    }
    // The list heading is shown even when the list is empty.
    column->addWidget(heading(settings.value(QStringLiteral("listName"), tr("List:")).toString(), box), 0, Qt::AlignHCenter);
    for (int k = 1; k <= n.list; ++k)
        column->addWidget(makeButton(QStringLiteral("List%1").arg(k), "listPb", k - 1, &PresetsDialog::listClick));
    column->addStretch();
    ui->scrollArea->setWidget(box);
    box->show();
}

StatusButton* PresetsDialog::button(const QString& kind, int id) const
{
    const QList<StatusButton*> buttons = ui->scrollArea->findChildren<StatusButton*>(kind);
    for (StatusButton* b : buttons) {
        if (b->property("id").toInt() == id)
            return b;
    }
    return nullptr;
}

void PresetsDialog::selectButtons(bool list, int a, int b)
{
    // The previous selection of all three kinds gets enableChange(false) before the new buttons
    // get enableChange(true).
    for (auto [kind, id] : {std::pair<const char*, int>{"leftPb", m_left}, {"rightPb", m_right}, {"listPb", m_list}}) {
        if (StatusButton* button = this->button(QLatin1String(kind), id))
            button->enableChange(false);
    }
    if (list) {
        // List mode keeps m_left and m_right, so the next grid touch pairs with the last grid
        // choice.
        m_listMode = true;
        m_list = a;
        if (StatusButton* button = this->button(QStringLiteral("listPb"), a))
            button->enableChange(true);
        return;
    }
    m_listMode = false;
    m_left = a;
    m_right = b;
    if (StatusButton* button = this->button(QStringLiteral("leftPb"), a))
        button->enableChange(true);
    if (StatusButton* button = this->button(QStringLiteral("rightPb"), b))
        button->enableChange(true);
}

void PresetsDialog::recall(const QString& fileName)
{
    MachineContext* c = context();
    if (c && RemCmd::recallPreset(c->machineSocket(), c->rpcService(), fileName, 1))
        m_current = fileName;
    else
        Prompter::critical(this, tr("Error"), tr("That preset is not configured!"));
}

void PresetsDialog::leftClick()
{
    const int i = sender() ? sender()->property("id").toInt() : 0;
    selectButtons(false, i, m_right);
    // Left id 2 with m_right 0 recalls the grid stem for (3, 1).
    recall(PresetSlots::fileName(PresetSlots::gridStem(i + 1, m_right + 1)));
}

void PresetsDialog::rightClick()
{
    const int i = sender() ? sender()->property("id").toInt() : 0;
    selectButtons(false, m_left, i);
    recall(PresetSlots::fileName(PresetSlots::gridStem(m_left + 1, i + 1)));
}

void PresetsDialog::listClick()
{
    const int i = sender() ? sender()->property("id").toInt() : 0;
    selectButtons(true, i, 0);
    recall(PresetSlots::fileName(PresetSlots::listStem(i + 1)));
}

void PresetsDialog::updatePsetButtons()
{
    int a = 0;
    int b = 0;
    // Parsed numbers are one-based and become zero-based ids. A name matching neither form leaves
    // the marks unchanged.
    if (PresetSlots::parseGrid(m_current, &a, &b)) {
        selectButtons(false, a - 1, b - 1);
        if (StatusButton* left = button(QStringLiteral("leftPb"), m_left))
            ui->scrollArea->ensureWidgetVisible(left, 50, 50);
    } else if (PresetSlots::parseList(m_current, &a)) {
        selectButtons(true, a - 1, 0);
        if (StatusButton* item = button(QStringLiteral("listPb"), m_list))
            ui->scrollArea->ensureWidgetVisible(item, 50, 50);
    }
}

void PresetsDialog::presetChanged(const QString& fileName)
{
    m_current = fileName;
    qCDebug(lcPresets, "Change preset to %s", qPrintable(fileName));
    updatePsetButtons();
}

void PresetsDialog::adjustRange()
{
    QWidget* content = ui->scrollArea->widget();
    // Called on every range change of the inner bar and once at the end of the constructor.
    ui->verticalScroll->setVisible(content && content->height() > ui->scrollArea->viewport()->height());
}
