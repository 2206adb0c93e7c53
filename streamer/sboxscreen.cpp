#include "sboxscreen.h"

#include "link/machinecontext.h"
#include "panel/tour.h"
#include "streamer/sboxdialog.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>

namespace {
SboxDialog* openScreen(TourContext& tour)
{
    MachineContext* context = MachineContext::instance();
    if (!tour.waitFor([context] { return context && context->sboxSocket(); }, 10000))
        return nullptr;
    QMetaObject::invokeMethod(tour.mainWindow(), "openSboxDialog");
    SboxDialog* dialog = nullptr;
    tour.waitFor([&] { return (dialog = tour.mainWindow()->findChild<SboxDialog*>()) != nullptr; }, 3000);
    return dialog;
}

void addTourSteps()
{
    // The box streaming, cameras chosen by hand, a live picture and every camera's still.
    Tour::addStep(500, QStringLiteral("streamer"), [](TourContext& tour) {
        QPointer<SboxDialog> dialog = openScreen(tour);
        if (!dialog)
            return;
        tour.waitFor([&] { return dialog && dialog->findChildren<QLabel*>(QStringLiteral("inStatLabel")).size() > 0; });
        auto* stream = dialog->findChild<QAbstractButton*>(QStringLiteral("streamBut"));
        auto* manual = dialog->findChild<QAbstractButton*>(QStringLiteral("manualBut"));
        if (!stream->isChecked())
            stream->click();
        if (!manual->isChecked())
            manual->click();
        tour.wait(500);
        const auto buttons = dialog->findChildren<QAbstractButton*>(QStringLiteral("inActivateButton"));
        if (buttons.size() > 1)
            buttons.at(1)->click();
        // The output reports itself running a moment after the start; stills follow the rebuild.
        tour.waitFor([&] { return dialog && dialog->findChild<QLabel*>(QStringLiteral("outStatLabel"))->property("state") == "ok"; }, 6000);
        const int shown = dialog->framesShown();
        tour.waitFor([&] { return dialog && dialog->framesShown() > shown + 5; });
        // The last picture holds still while the screen is grabbed (a repaint half-way
        // through would tear it); "No Signal" comes only after four seconds.
        tour.simControl(QStringLiteral("preview stop"));
        tour.wait(300);
        tour.shoot(QStringLiteral("streamer"), dialog);
    });
    // The preview stops: "No Signal" after a little more than four seconds.
    Tour::addStep(510, QStringLiteral("streamer-no-signal"), [](TourContext& tour) {
        QPointer<SboxDialog> dialog = tour.mainWindow()->findChild<SboxDialog*>();
        if (!dialog)
            return;
        tour.simControl(QStringLiteral("preview stop"));  // already, unless the last step ended early
        if (tour.waitFor([&] { return dialog && dialog->noSignalShown(); }, 8000))
            tour.shoot(QStringLiteral("streamer-no-signal"), dialog);
        tour.simControl(QStringLiteral("preview normal"));
        // Back as the tour found the box, for the tour's next run.
        if (!dialog)
            return;
        auto* stream = dialog->findChild<QAbstractButton*>(QStringLiteral("streamBut"));
        auto* manual = dialog->findChild<QAbstractButton*>(QStringLiteral("manualBut"));
        if (manual->isChecked())
            manual->click();
        if (stream->isChecked())
            stream->click();
        tour.wait(300);
        dialog->accept();
        tour.wait(300);
    });
}
}  // namespace

std::function<QDialog*(QWidget* parent)> sboxScreenFactory()
{
    addTourSteps();
    return [](QWidget* parent) -> QDialog* { return new SboxDialog(parent); };
}
