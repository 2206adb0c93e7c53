/*
 * Registers one dialog factory per parameter block kind, adds a "copy" factory, adds the editor's
 * tour steps, and returns a factory for the editor window. Each block factory casts the block it
 * is given to the expected class and returns null on a mismatch, so a block registered under the
 * wrong kind opens no dialog. The main window calls the returned function once for each editor
 * window it wants.
 */
#include "editor/editorscreens.h"

#include "dsp/dspautomix.h"
#include "dsp/dspdynamics.h"
#include "dsp/dspfilter.h"
#include "dsp/dsplevel.h"
#include "editor/automixerdialog.h"
#include "editor/copydatadialog.h"
#include "editor/dynamicsdialogs.h"
#include "editor/editordialog.h"
#include "editor/gaindialog.h"
#include "editor/matrixdialog.h"
#include "editor/peqdialog.h"
#include "editor/valuedialogs.h"

namespace {
// A factory building dialog D for blocks of class B.
template <class D, class B>
void registerDialog(const char* kind)
{
    DspPar::registerDialogFactory(QLatin1String(kind), [](QObject* block, QWidget* parent) -> QDialog* {
        // qobject_cast yields null for any block that is not a B, and the factory then builds
        // nothing.
        auto* typed = qobject_cast<B*>(block);
        return typed ? new D(typed, parent) : nullptr;
    });
}

// The copy of one block to the same block of the family's other channels.
constexpr int AnyId = 0, LastId = 65535;
}  // namespace

void addEditorTourSteps();

std::function<QDialog*(QWidget* parent)> registerEditor()
{
    registerDialog<GainDialog, DspParGain>("gain");
    registerDialog<LimiterDialog, DspParLimiter>("limiter");
    registerDialog<DeessDialog, DspParDeesser>("deesser");
    registerDialog<AutomixerDialog, DspParAutomix>("automix");
    registerDialog<PeqDialog, DspParPeq>("peq");
    registerDialog<MatrixDialog, DspParMatrix>("matrix");
    registerDialog<DelayDialog, DspParDelay>("delay");
    registerDialog<FrshiftDialog, DspParFrshift>("frshift");
    DspPar::registerDialogFactory(QStringLiteral("copy"), [](QObject* block, QWidget* parent) -> QDialog* {
        auto* par = qobject_cast<DspPar*>(block);
        // The copy dialog works on the block's parent group, so a block without a DspPar parent
        // gets no dialog.
        auto* group = par ? qobject_cast<DspPar*>(par->parent()) : nullptr;
        // The block's own object name is passed along with the whole range from AnyId to LastId.
        return group ? new CopyDataDialog(group, par->objectName(), parent, AnyId, LastId) : nullptr;
    });
    addEditorTourSteps();
    // Nothing is built here; each call of the returned function creates a new EditorDialog.
    return [](QWidget* parent) -> QDialog* { return new EditorDialog(parent); };
}
