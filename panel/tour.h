#pragma once
// The guided tour behind `scripts/demo --tour DIR`: each screen registers the steps that
// open it against a connected machine and take its pictures; corvid-screenshot runs every
// registered step in order, once the panel has connected.

#include <QList>
#include <QString>
#include <functional>

class QWidget;

class TourContext {
public:
    virtual ~TourContext() = default;
    // The panel's main window.
    virtual QWidget* mainWindow() const = 0;
    // Processes events for ms milliseconds.
    virtual void wait(int ms) = 0;
    // Processes events until pred holds or timeoutMs has passed; the last result of pred.
    virtual bool waitFor(const std::function<bool()>& pred, int timeoutMs = 5000) = 0;
    // Saves what the screen shows now as DIR/name.png.  Without a screen to grab (the
    // offscreen platform) it saves a picture of widget, or of the active window.
    virtual void shoot(const QString& name, QWidget* widget = nullptr) = 0;
    // Calls opener, which runs a modal dialog; once the dialog shows, takes the picture
    // name and rejects the dialog so opener returns.
    virtual void shootModal(const QString& name, const std::function<void()>& opener) = 0;
    // Sends one line to the simulator's control channel, when the tour runs against one.
    virtual void simControl(const QString& line) = 0;
};

namespace Tour {
using StepFunction = std::function<void(TourContext&)>;
struct Step {
    int order;
    QString name;
    StepFunction run;
};
// Steps run in ascending order; screens use their own hundreds (presets 100, controls 200,
// player 300, recorder 400, streamer 500, editor 600, beyond 700).
void addStep(int order, const QString& name, StepFunction run);
QList<Step> steps();
}  // namespace Tour
