/*
 * Provides the helpers that the editor's dialogs share. They look up parameter blocks by path in
 * the connected machine's container and log a block that is missing. They load and cache images
 * from the resource folder and build the rotated page icons. They redraw the sense LED only when
 * its state changes. They also supply SubDialog, the common dialog shell. finishShell() works only
 * on children it finds by object name, so a subclass must call it after its widgets exist.
 * changeEvent() then keeps the "title" label in step with later title changes.
 */
#include "editor/editorsupport.h"

#include "link/machinecontext.h"
#include "panel/panelenv.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTransform>

Q_LOGGING_CATEGORY(lcEditor, "corvid.editor")

DspParContainer* editorContainer()
{
    MachineContext* ctx = MachineContext::instance();
    // The result is null when there is no machine context yet or when its container is not a
    // DspParContainer.
    return ctx ? qobject_cast<DspParContainer*>(ctx->dspContainer()) : nullptr;
}

DspPar* findEditorBlock(const QString& path, int index)
{
    // Only a path containing "%1" uses the index: "In/Mic%1/Gain" with index 0 becomes
    // "In/Mic0/Gain", while "Automix" is used as given.
    const bool indexed = path.contains(QLatin1String("%1"));
    return findParPath(editorContainer(), indexed ? path.arg(index) : path);
}

void logMissingBlock(const QString& path)
{
    QString shown = path;
    // Every "%1" is shown as "?", so one line covers all channels of a path.
    shown.replace(QLatin1String("%1"), QLatin1String("?"));
    qCDebug(lcEditor, "%s cannot be found", qPrintable(shown));
}

QPixmap resourcePixmap(const QString& name)
{
    static QHash<QString, QPixmap> cache;
    // Spaces become underscores before the name is appended to the folder, so "led red.png" is
    // read from "led_red.png".
    const QString path = resourcePath() + QString(name).replace(QLatin1Char(' '), QLatin1Char('_'));
    auto it = cache.find(path);
    if (it == cache.end())
        it = cache.insert(path, QPixmap(path));
    return *it;
}

QIcon pageIcon(bool atTop)
{
    static QIcon icons[2];
    // Slot 1 holds the icon for atTop and slot 0 the other one; each is built on its first use.
    QIcon& icon = icons[atTop ? 1 : 0];
    if (icon.isNull()) {
        const QPixmap flat = loadIcon(atTop ? QStringLiteral("but next.png") : QStringLiteral("but prev.png")).pixmap(scaled(64));
        // The left/right arrow images are turned 90 degrees to point down or up.
        icon = QIcon(flat.transformed(QTransform().rotate(90), Qt::SmoothTransformation));
    }
    return icon;
}

void showSenseLed(QLabel* led, int* state, bool senseOn, double level)
{
    // The state is 0 when sense is off, 1 when the level is below 0, and 2 otherwise; it also
    // indexes images.
    const int now = !senseOn ? 0 : (level < 0.0 ? 1 : 2);
    // A caller that starts the state outside 0..2 (GainDialog uses -1) forces the first draw.
    if (now == *state)
        return;
    *state = now;
    static const char* const images[] = {"led or off.png", "led red.png", "led gr.png"};
    led->setPixmap(resourcePixmap(QLatin1String(images[now])));
    led->setProperty("led", QLatin1String(images[now]));
}

SubDialog::SubDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("EditorSubDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

void SubDialog::finishShell(bool fillScreen)
{
    // Clearing both flags keeps Enter from pressing any button of the dialog.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    const QSize icon(scaled(48), scaled(48));
    struct Decor {
        const char* name;
        QIcon icon;
    };
    const Decor decor[] = {{"prevButton", loadIcon(QStringLiteral("but left.png"))},
                           {"nextButton", loadIcon(QStringLiteral("but right.png"))},
                           {"closeButton", QIcon(QStringLiteral(":/img/img/but cancel.png"))}};
    for (const Decor& d : decor) {
        if (auto* button = findChild<QPushButton*>(QLatin1String(d.name))) {
            button->setIcon(d.icon);
            button->setIconSize(icon);
        }
    }
    // The panel's screen is small: a dialog never grows beyond it.
    ensurePolished();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect room = screen->availableGeometry();
        const QSize panel = room.size().boundedTo(QSize(PanelWidth, PanelHeight));
        // For example, on a 1920x1080 screen fillScreen gives 800x480; otherwise the size hint,
        // raised to at least the minimum hint, is capped at the available area.
        resize(fillScreen ? panel : sizeHint().expandedTo(minimumSizeHint()).boundedTo(room.size()));
        move(room.center() - rect().center());
    }
    // This sets the title once here; changeEvent() follows later title changes.
    if (auto* label = findChild<QLabel*>(QStringLiteral("title")))
        label->setText(windowTitle());
}

void SubDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowTitleChange) {
        if (auto* label = findChild<QLabel*>(QStringLiteral("title")))
            label->setText(windowTitle());
    }
    QDialog::changeEvent(event);
}
