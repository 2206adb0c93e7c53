/*
 * Shows one vertical strip per control configured in the machine settings (a name button, fader,
 * value box, step buttons and mute) and attaches each strip to the DSP volume and name parameters
 * its ids select. Strips whose parameter is missing stay in place but are disabled. An outer
 * scroll bar mirrors the scroll area's own and appears only when the strips overflow. Save and
 * Reset ask for the LCD password, when one is set, before storing the current preset's companion
 * on the machine.
 */
#include "presets/controlsdialog.h"
#include "ui_controlsdialog.h"

#include "dsp/dsplevel.h"
#include "link/machinecontext.h"
#include "link/remcmd.h"
#include "link/streamsettings.h"
#include "panel/panelenv.h"
#include "panel/prompter.h"
#include "panel/virtualinput.h"
#include "presets/presetslots.h"
#include "widgets/doubleslider.h"
#include "widgets/matrixbutton.h"

#include <QDoubleSpinBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QScroller>
#include <QSettings>

namespace {
// Settings key for the window geometry, restored in the constructor and saved in the destructor.
const char* const GeometryKey = "controlsGeomerty";

MachineContext* context()
{
    return MachineContext::instance();
}

// Falls back to def when there is no machine context or it has no machine settings, so every
// control key then reads as absent.
QVariant presetsValue(const QString& key, const QVariant& def)
{
    MachineContext* c = context();
    return c && c->machineSettings() ? c->machineSettings()->value(key, def) : def;
}

// A caption broken at its middle blank, for a button narrower than the text.
QString twoLines(const QString& text)
{
    // Picks the blank nearest the middle, the first on a tie. "Control is not setup" has 20
    // characters, middle 10 and blanks at 7, 10 and 14, giving "Control is" over "not setup". Text
    // without a blank is returned unchanged.
    const int middle = text.size() / 2;
    int best = -1;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char(' ') && (best < 0 || qAbs(i - middle) < qAbs(best - middle)))
            best = i;
    }
    return best < 0 ? text : text.left(best) + QLatin1Char('\n') + text.mid(best + 1);
}

// Keeps its place in the strip when hidden, so the strips stay aligned.
void keepSpace(QWidget* w)
{
    // Applied to every strip part that the options may hide.
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
}
}  // namespace

ControlsDialog::ControlsDialog(QWidget* parent) : QDialog(parent), ui(new Ui::ControlsDialog)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::Window);
    connect(ui->closeButton, &QPushButton::clicked, this, &QDialog::close);
    // Closing finishes the dialog, which then deletes itself, and the destructor stores the
    // geometry; a pointer to it does not outlive the close.
    connect(this, &QDialog::finished, this, &QObject::deleteLater);
    if (MachineContext* c = context(); c && c->settings())
        restoreGeometry(c->settings()->value(GeometryKey).toByteArray());
    connect(ui->saveButton, &QPushButton::clicked, this, &ControlsDialog::savePreset);
    connect(ui->resetButton, &QPushButton::clicked, this, &ControlsDialog::resetPreset);

    // Dragging with the left button or a touch scrolls the strips kinetically.
    QScroller::grabGesture(ui->scrollArea->viewport(), QScroller::LeftMouseButtonGesture);
    // The page step is the dialog's width at construction and is not updated on resize.
    ui->horizontalScroll->setPageStep(width());
    ui->horizontalScroll->setSingleStep(100);
    QScrollBar* inner = ui->scrollArea->horizontalScrollBar();
    // The two scroll bars follow each other both ways; setValue with an unchanged value emits
    // nothing, so the pair does not loop.
    connect(inner, &QScrollBar::rangeChanged, ui->horizontalScroll, &QScrollBar::setRange);
    connect(inner, &QScrollBar::rangeChanged, this, &ControlsDialog::adjustRange);
    connect(inner, &QScrollBar::valueChanged, ui->horizontalScroll, &QScrollBar::setValue);
    connect(ui->horizontalScroll, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);
    buildStrips();
    adjustRange();
}

ControlsDialog::~ControlsDialog()
{
    if (MachineContext* c = context(); c && c->settings())
        c->settings()->setValue(GeometryKey, saveGeometry());
    delete ui;
}

// Counts hline frames anywhere under the scroll area, one between each pair of strips: five strips
// give four.
int ControlsDialog::separatorCount() const
{
    int n = 0;
    for (QFrame* f : ui->scrollArea->findChildren<QFrame*>())
        n += f->property("cls").toString() == QLatin1String("hline") ? 1 : 0;
    return n;
}

void ControlsDialog::buildStrips()
{
    // With no configured count, or a count of zero, the scroll area gets no widget and adjustRange
    // hides the outer bar.
    const int count = presetsValue(QStringLiteral("controlCnt"), 0).toInt();
    if (count <= 0)
        return;
    MachineContext* c = context();
    // Without a context or a DspParContainer the model is null, so every strip stays unbound and
    // disabled.
    auto* model = c ? qobject_cast<DspParContainer*>(c->dspContainer()) : nullptr;

    // The row is created without a parent; setWidget at the end hands it to the scroll area.
    auto* row = new QWidget;
    row->setAutoFillBackground(false);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(scaled(8));
    for (int i = 0; i < count; ++i) {
        Strip strip;
        auto* column = new QVBoxLayout;
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(scaled(4));

        // As wide as the strip (at least 88 points), so names read at the panel's text size.
        strip.name = new MatrixButton(row);
        strip.name->setMinimumWidth(scaled(88));
        strip.name->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        column->addWidget(strip.name);

        strip.fader = new DoubleSlider(Qt::Vertical, row);
        keepSpace(strip.fader);
        column->addWidget(strip.fader, 1, Qt::AlignHCenter);

        strip.value = new QDoubleSpinBox(row);
        strip.value->setButtonSymbols(QAbstractSpinBox::NoButtons);
        strip.value->setAlignment(Qt::AlignCenter);
        strip.value->setFocusPolicy(Qt::NoFocus);
        keepSpace(strip.value);
        column->addWidget(strip.value);

        auto* steps = new QHBoxLayout;
        steps->setSpacing(scaled(4));
        auto* minus = new QPushButton(QStringLiteral("-"), row);
        minus->setObjectName(QStringLiteral("butMinus"));
        auto* plus = new QPushButton(QStringLiteral("+"), row);
        plus->setObjectName(QStringLiteral("butPlus"));
        for (QPushButton* b : {minus, plus}) {
            b->setFocusPolicy(Qt::NoFocus);
            b->setAutoRepeat(true);
            keepSpace(b);
            steps->addWidget(b);
        }
        connect(minus, &QPushButton::clicked, strip.value, &QDoubleSpinBox::stepDown);
        connect(plus, &QPushButton::clicked, strip.value, &QDoubleSpinBox::stepUp);
        strip.minus = minus;
        strip.plus = plus;
        column->addLayout(steps);

        auto* mute = new QPushButton(tr("MUTE"), row);
        mute->setObjectName(QStringLiteral("butMute"));
        mute->setFocusPolicy(Qt::NoFocus);
        keepSpace(mute);
        strip.mute = mute;
        column->addWidget(mute);
        rowLayout->addLayout(column);

        // Separators go only between strips, never after the last one.
        if (i + 1 < count) {
            auto* separator = new QFrame(row);
            separator->setProperty("cls", QStringLiteral("hline"));
            separator->setFixedWidth(scaled(2));
            rowLayout->addWidget(separator);
        }

        // Per-strip keys are numbered from 0, as in controlId0, controlOpt0 and controlName0. The
        // id is cut to 16 bits, and 0 means the control is not set up.
        const quint16 id = quint16(presetsValue(QStringLiteral("controlId%1").arg(i), 0).toInt());
        if (id == 0) {
            strip.name->setText(twoLines(tr("Control is not setup")));
        } else {
            // Options are matched as substrings of one string, so a mix such as "nomute novol"
            // works.
            const QString opt = presetsValue(QStringLiteral("controlOpt%1").arg(i), QString()).toString();
            if (opt.contains(QLatin1String("nomute")))
                strip.mute->hide();
            if (opt.contains(QLatin1String("novol"))) {
                for (QWidget* w : {static_cast<QWidget*>(strip.fader), static_cast<QWidget*>(strip.value),
                                   static_cast<QWidget*>(minus), static_cast<QWidget*>(plus)})
                    w->hide();
            }
            const quint16 nameId = quint16(presetsValue(QStringLiteral("controlName%1").arg(i), 0).toInt());
            // Without a found name parameter the button gets no caption, yet the strip can still
            // bind to its volume.
            if (auto* name = model && nameId ? qobject_cast<DspParName*>(model->findPar(nameId)) : nullptr) {
                name->attachButton(strip.name);
                // Shown at the panel's text size: the strip is wide enough for a channel name.
                strip.name->fitText = false;
                strip.name->setStyleSheet(QString());
                strip.name->setText(name->text());
            }
            // Only a found volume parameter binds the strip; the last argument is 6.0 with the
            // vol6 option and 0.0 otherwise.
            if (auto* vol = model ? qobject_cast<DspParVolume*>(model->findPar(id)) : nullptr) {
                vol->attachRelativeControls(strip.fader, strip.value, strip.mute,
                                            opt.contains(QLatin1String("vol6")) ? 6.0 : 0.0);
                strip.bound = true;
            }
        }
        // A strip without its block stays in the row but shows that it does nothing.
        if (!strip.bound) {
            for (QWidget* w : {static_cast<QWidget*>(strip.fader), static_cast<QWidget*>(strip.value),
                               static_cast<QWidget*>(minus), static_cast<QWidget*>(plus), static_cast<QWidget*>(mute)})
                w->setEnabled(false);
        }
        // Each Strip keeps raw pointers to widgets owned by the row.
        m_strips.append(strip);
    }
    // The trailing stretch keeps the strips packed at the left when they are narrower than the
    // view.
    rowLayout->addStretch();
    ui->scrollArea->setWidget(row);
    row->show();
}

void ControlsDialog::adjustRange()
{
    QWidget* content = ui->scrollArea->widget();
    ui->horizontalScroll->setVisible(content && content->width() > ui->scrollArea->viewport()->width());
}

bool ControlsDialog::passwordAccepted(const QString& label, const QString& title)
{
    // Both save and reset check the lcdSavePwd setting; an empty or unset one lets them through
    // without asking.
    const QString password = presetsValue(QStringLiteral("lcdSavePwd"), QString()).toString();
    if (password.isEmpty())
        return true;
    // Cancel returns a null string, which never equals the non-empty password, so it too reports
    // an invalid password.
    if (VirtualInput::getPassword(this, tr("Password"), label) == password)
        return true;
    Prompter::information(this, title, tr("Invalid password"));
    return false;
}

void ControlsDialog::storeCompanion(const QString& current)
{
    MachineContext* c = context();
    // Fails without a context, without a current preset name, or when storing the companion slot
    // fails; every failure shows the same message.
    const bool done = c && !current.isEmpty() &&
                      RemCmd::storePreset(c->machineSocket(), c->rpcService(), PresetSlots::companion(current));
    if (!done)
        Prompter::information(this, tr("Save"), tr("Failed to save the file"));
}

void ControlsDialog::savePreset()
{
    // Anything but Yes stops the save before the password is asked.
    if (Prompter::question(this, tr("Save"), tr("These values will be stored in current preset: do you confirm?"))
        != QMessageBox::Yes)
        return;
    if (!passwordAccepted(tr("LCD Save password:"), tr("Save")))
        return;
    MachineContext* c = context();
    // An empty preset name, which is also what a missing context gives, ends in the failure
    // message.
    storeCompanion(c ? RemCmd::currentPreset(c->machineSocket(), c->rpcService()) : QString());
}

void ControlsDialog::resetPreset()
{
    // Reset asks for no confirmation, only the password.
    if (!passwordAccepted(tr("LCD Reset password:"), tr("Reset")))
        return;
    MachineContext* c = context();
    const QString current = c ? RemCmd::currentPreset(c->machineSocket(), c->rpcService()) : QString();
    // The plain preset brings back the values it was stored with; the companion follows it.
    if (!current.isEmpty())
        RemCmd::recallPreset(c->machineSocket(), c->rpcService(), current, 0);
    // Runs even when the name is empty, in which case it only shows the failure message.
    storeCompanion(current);
}
