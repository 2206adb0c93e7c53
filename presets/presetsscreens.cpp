/*
 * Supplies factories for the preset chooser and quick-controls dialogs and registers numbered tour
 * steps that drive the screens and take screenshots. openScreen invokes a main-window slot by
 * name, waits until a child of the wanted type exists and pauses briefly before returning it.
 * Steps that need the machine settings read them through the process-wide MachineContext and do
 * nothing when there are none. The preset-column step builds its own host dialog, and the setup
 * dialogs run inside shootModal.
 */
#include "presets/presetsscreens.h"

#include "link/machinecontext.h"
#include "panel/tour.h"
#include "presets/controlsdialog.h"
#include "presets/mixersetupdialog.h"
#include "presets/presetsdialog.h"
#include "presets/presetsgroupbox.h"
#include "presets/presetssetupdialog.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QVBoxLayout>

QDialog* PresetsScreens::createPresetsDialog(QWidget* parent)
{
    return new PresetsDialog(parent);
}

QDialog* PresetsScreens::createControlsDialog(QWidget* parent)
{
    return new ControlsDialog(parent);
}

namespace {
template <class T>
T* openScreen(TourContext& tour, const char* slot)
{
    QMetaObject::invokeMethod(tour.mainWindow(), slot);
    T* screen = nullptr;
    // The predicate keeps what it found, so the pointer is returned; it stays null when no such
    // child appears, and callers check for that.
    tour.waitFor([&] { return (screen = tour.mainWindow()->findChild<T*>()) != nullptr; });
    tour.wait(600);
    return screen;
}

StreamSettings* presetsSettings()
{
    MachineContext* c = MachineContext::instance();
    // Unlike the preset column's helper there is no empty fallback: null here makes the setup
    // steps skip.
    return c ? c->machineSettings() : nullptr;
}
}  // namespace

void PresetsScreens::addTourSteps()
{
    Tour::addStep(100, QStringLiteral("presets"), [](TourContext& tour) {
        // A preset the machine recalls by itself (as from a wall button) marks its buttons.
        tour.simControl(QStringLiteral("store Preset2x1.vexa"));
        // Storing and then recalling from the simulator side lets the machine report the new
        // current preset on its own, so the chooser must pick it up from the notification.
        tour.simControl(QStringLiteral("recall Preset2x1.vexa"));
        tour.wait(300);
        if (auto* chooser = openScreen<PresetsDialog>(tour, "presetsOpen")) {
            // The shot is taken only after the chooser shows Preset2x1.vexa as current, or once
            // the wait gives up.
            tour.waitFor([chooser] { return chooser->currentFile() == QLatin1String("Preset2x1.vexa"); }, 3000);
            tour.wait(300);
            tour.shoot(QStringLiteral("presets"), chooser);
            chooser->close();
        }
    });
    Tour::addStep(110, QStringLiteral("presets-setup"), [](TourContext& tour) {
        if (StreamSettings* settings = presetsSettings()) {
            tour.shootModal(QStringLiteral("presets-setup"), [&] {
                // The dialog edits a copy and nothing is taken back from it, so the tour leaves
                // the settings as they were.
                PresetsSetupDialog dialog(*settings, tour.mainWindow());
                dialog.exec();
            });
        }
    });
    Tour::addStep(120, QStringLiteral("preset-column"), [](TourContext& tour) {
        // The column as the editor shows it along its left edge.
        QDialog host(tour.mainWindow());
        host.setObjectName(QStringLiteral("presetColumnTour"));
        auto* layout = new QVBoxLayout(&host);
        layout->setContentsMargins(4, 4, 4, 4);
        // Construction alone builds the buttons, marks the current preset and connects to
        // PresetWatch.
        auto* column = new PresetsGroupBox(&host);
        layout->addWidget(column);
        host.setGeometry(0, 0, 300, 480);
        host.show();
        tour.wait(600);
        tour.shoot(QStringLiteral("preset-column"), &host);
        // The backup prompt is shot while backup() runs modally.
        tour.shootModal(QStringLiteral("backup-prompt"), [column] { column->backup(); });
        tour.wait(300);
    });
    Tour::addStep(200, QStringLiteral("controls"), [](TourContext& tour) {
        if (auto* controls = openScreen<ControlsDialog>(tour, "controlsOpen")) {
            tour.shoot(QStringLiteral("controls"), controls);
            controls->close();
        }
    });
    Tour::addStep(210, QStringLiteral("mixer-setup"), [](TourContext& tour) {
        if (StreamSettings* settings = presetsSettings()) {
            tour.shootModal(QStringLiteral("mixer-setup"), [&] {
                MixerSetupDialog dialog(settings, tour.mainWindow());
                dialog.exec();
            });
        }
    });
}
