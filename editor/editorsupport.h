#pragma once
// What the editor's strips and dialogs share: the common shell of the block dialogs, the
// lookup of parameter blocks in the connected model with its debug line, and the images
// of the resource folder.

#include "dsp/dsppar.h"

#include <QDialog>
#include <QIcon>
#include <QLoggingCategory>
#include <QPixmap>

Q_DECLARE_LOGGING_CATEGORY(lcEditor)

class QLabel;

// The parameter container of the connected model; null before a mixer was set up.
DspParContainer* editorContainer();

// The block at path (with %1 replaced by index) in the connected model; null when absent.
DspPar* findEditorBlock(const QString& path, int index);
// The debug line of a block the map lacks: the path with "?" for the index, then
// " cannot be found".
void logMissingBlock(const QString& path);
// The block at path when it is a T; otherwise null, logged when log is set.
template <class T>
T* editorBlock(const QString& path, int index = -1, bool log = true)
{
    auto* typed = qobject_cast<T*>(findEditorBlock(path, index));
    if (!typed && log)
        logMissingBlock(path);
    return typed;
}

// An image of the resource folder ("led red off.png" is led_red_off.png on disk), loaded
// once.
QPixmap resourcePixmap(const QString& name);

// The icon of a button that flips a view between its upper and lower half: pointing down
// while the upper half shows, up otherwise ("but next.png" and "but prev.png" turned
// upright).
QIcon pageIcon(bool atTop);

// The LED of a microphone's auto-sense: off (sense not in use), red (no signal above the
// threshold) or green.  Shows the image only when the state changes; state caches it.
void showSenseLed(QLabel* led, int* state, bool senseOn, double level);

// The common shell of every block dialog: object name "EditorSubDialog", deleted when
// closed, no context-help button, and a "title" label that follows the window title.
// Subclasses call finishShell() once their bindings are made.
class SubDialog : public QDialog {
    Q_OBJECT
public:
    // The panel's screen, which a dialog that fills the screen takes on larger ones.
    static constexpr int PanelWidth = 800, PanelHeight = 480;

    explicit SubDialog(QWidget* parent);

protected:
    // No push button of the dialog reacts to Enter; the header's channel and close buttons
    // get their icons; the dialog fits the panel's screen (fills it with fillScreen) and
    // sits in its middle.
    void finishShell(bool fillScreen = false);
    void changeEvent(QEvent* event) override;
};
