// The editor's steps of the guided tour: the editor window on both halves and across the
// row, the equaliser editor (curve, bands, and the feedback detector finding a ringing
// frequency on the machine), and one of each block dialog.

#include "dsp/dspautomix.h"
#include "dsp/dspdynamics.h"
#include "dsp/dspfilter.h"
#include "dsp/dsplevel.h"
#include "editor/copydatadialog.h"
#include "editor/editordialog.h"
#include "editor/editorsupport.h"
#include "editor/frdetectbox.h"
#include "editor/peqdialog.h"
#include "editor/sensedialog.h"
#include "panel/tour.h"

#include <QAbstractButton>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

namespace {
constexpr int Settle = 900;  // longer than a scroll animation

// The editor as the installer sees it; built directly so that several pictures can be
// taken while it is open.
struct OpenEditor {
    explicit OpenEditor(TourContext& tour) : editor(new EditorDialog(tour.mainWindow()))
    {
        editor->show();
        tour.wait(Settle);
    }
    ~OpenEditor() { delete editor.data(); }
    QPointer<EditorDialog> editor;
};

// Shows a block's own dialog (opened through the block, as a touch on its button does),
// takes its picture and closes it.
template <class B>
void shootDialog(TourContext& tour, const QString& name, const QString& path, int index, void (B::*open)())
{
    auto* block = editorBlock<B>(path, index);
    if (!block)
        return;
    (block->*open)();
    tour.wait(Settle);
    if (QDialog* dialog = block->dialog()) {
        tour.shoot(name, dialog);
        dialog->close();
    }
}

// A block's state before the tour changes it, put back afterwards (on the machine too).
struct SavedBlock {
    explicit SavedBlock(DspPar* b) : block(b), data(b ? b->data() : QByteArray()) {}
    ~SavedBlock()
    {
        if (!block)
            return;
        block->applyData(data);
        if (DspParContainer* container = parContainer(block))
            container->syncToServer(block, -1);
    }
    QPointer<DspPar> block;
    QByteArray data;
};

void editorWindow(TourContext& tour)
{
    // The way in: holding CONTROLS asks for the installer password.
    tour.shootModal(QStringLiteral("editor-password"),
                    [&tour] { QMetaObject::invokeMethod(tour.mainWindow(), "editorOpen"); });
    OpenEditor open(tour);
    EditorDialog* editor = open.editor;
    tour.shoot(QStringLiteral("editor-inputs"), editor);
    editor->udScroll();
    tour.wait(Settle);
    tour.shoot(QStringLiteral("editor-inputs-faders"), editor);
    auto* area = editor->findChild<QScrollArea*>(QStringLiteral("scrollArea"));
    const QScrollBar* bar = area->horizontalScrollBar();
    for (int page = 1; page <= 4 && bar->value() < bar->maximum(); ++page) {
        if (editor->model() == EditorDialog::LargeModel)
            editor->rScroll();
        else
            editor->lrScroll();
        tour.wait(Settle);
        tour.shoot(QStringLiteral("editor-faders-%1").arg(page), editor);
    }
    editor->udScroll();
    tour.wait(Settle);
    tour.shoot(QStringLiteral("editor-outputs"), editor);
}

void equaliser(TourContext& tour)
{
    OpenEditor open(tour);
    // A microphone's parametric equaliser: the curve and the band page.
    if (auto* peq = editorBlock<DspParPeq>(QStringLiteral("In/Mic%1/Peq"), 0)) {
        SavedBlock saved(peq);
        peq->gainAndFreqChange(1, 6.0, 180.0);
        peq->gainAndFreqChange(3, -4.5, 3500.0);
        for (int band = 0; band < peq->bandCount(); ++band)
            peq->activeChange(band, true);
        peq->openPeqDialog();
        tour.wait(Settle);
        if (auto* dialog = qobject_cast<PeqDialog*>(peq->dialog())) {
            tour.shoot(QStringLiteral("equaliser-curve"), dialog);
            dialog->udScroll();
            tour.wait(Settle);
            tour.shoot(QStringLiteral("equaliser-bands"), dialog);
            dialog->close();
        }
    }

    // The feedback detector on a bus's notch bank, while nobody talks: a microphone with
    // its gain up feeds the bus; the detector turns the bus up until the loop rings,
    // notches the frequency and turns the bus back down.
    auto* notch = editorBlock<DspParPeq>(QStringLiteral("Bus/Bus%1/Peq"), 0);
    auto* gain = editorBlock<DspParGain>(QStringLiteral("In/Mic%1/Gain"), 0);
    auto* route = editorBlock<DspParMatrix>(QStringLiteral("In/Mic%1/BusMatrix"), 0);
    auto* busVol = editorBlock<DspParVolume>(QStringLiteral("Bus/Bus%1/Vol"), 0);
    auto* micVol = editorBlock<DspParVolume>(QStringLiteral("In/Mic%1/Vol"), 0);
    if (!notch || !gain || !route || !busVol || !micVol)
        return;
    const int mics = EditorDialog::layoutOf(open.editor->model()).mics;
    for (int mic = 0; mic < mics; ++mic)
        tour.simControl(QStringLiteral("talk %1 off").arg(mic));
    SavedBlock savedNotch(notch), savedGain(gain), savedRoute(route), savedBus(busVol), savedMic(micVol);
    notch->resetBands();
    gain->gainChange(qMin(6, gain->steps().size() - 1));
    route->enableChange(0, true);
    route->volumeChange(0, 0.0);
    micVol->muteChange(false);
    micVol->volumeChange(0.0);
    busVol->muteChange(false);
    busVol->volumeChange(-6.0);
    notch->openPeqDialog();
    tour.wait(Settle);
    auto* dialog = qobject_cast<PeqDialog*>(notch->dialog());
    if (!dialog)
        return;
    tour.shoot(QStringLiteral("notch-curve"), dialog);
    dialog->udScroll();
    tour.wait(Settle);
    if (FrdetectBox* detector = dialog->detector()) {
        // The detector sits at the end of the row of bands.
        QScrollBar* bands = dialog->findChild<QScrollArea*>(QStringLiteral("scrollArea"))->horizontalScrollBar();
        bands->setValue(bands->maximum());
        detector->findChild<QAbstractButton*>(QStringLiteral("autodetectButton"))->setChecked(true);
        tour.wait(1500);
        tour.shoot(QStringLiteral("notch-detecting"), dialog);
        tour.waitFor([detector] { return !detector->isDetecting(); }, 30000);
        tour.wait(600);
        tour.shoot(QStringLiteral("notch-detected"), dialog);
        // The band the detector took, at the start of the row.
        bands->setValue(0);
        tour.wait(300);
        tour.shoot(QStringLiteral("notch-assigned"), dialog);
    }
    dialog->close();
    tour.wait(200);
    for (int mic = 0; mic < mics; ++mic)
        tour.simControl(QStringLiteral("talk %1 auto").arg(mic));
}

void blockDialogs(TourContext& tour)
{
    OpenEditor open(tour);
    shootDialog<DspParGain>(tour, QStringLiteral("dialog-gain"), QStringLiteral("In/Mic%1/Gain"), 0,
                            &DspParGain::openGainDialog);
    if (auto* group = editorBlock<DspPar>(QStringLiteral("In/Mic%1"), 0)) {
        QPointer<SenseDialog> sense = new SenseDialog(group, true, open.editor);
        sense->setWindowTitle(QStringLiteral("Sense - Mic 1"));
        sense->show();
        tour.wait(Settle);
        tour.shoot(QStringLiteral("dialog-sense"), sense);
        delete sense.data();
    }
    shootDialog<DspParDeesser>(tour, QStringLiteral("dialog-deesser"), QStringLiteral("In/Mic%1/Deess"), 0,
                               &DspParDeesser::openDeessDialog);
    shootDialog<DspParLimiter>(tour, QStringLiteral("dialog-limiter"), QStringLiteral("Out/Out%1/Lim"), 0,
                               &DspParLimiter::openLimDialog);
    shootDialog<DspParDelay>(tour, QStringLiteral("dialog-delay"), QStringLiteral("Out/Out%1/Delay"), 0,
                             &DspParDelay::openDelayDialog);
    shootDialog<DspParFrshift>(tour, QStringLiteral("dialog-frshift"), QStringLiteral("Bus/Bus%1/Shift"), 0,
                               &DspParFrshift::openFrshiftDialog);
    shootDialog<DspParMatrix>(tour, QStringLiteral("dialog-matrix"), QStringLiteral("In/Mic%1/BusMatrix"), 0,
                              &DspParMatrix::openMatrixDialog);
    shootDialog<DspParAutomix>(tour, QStringLiteral("dialog-automixer"), QStringLiteral("Automix"), -1,
                               &DspParAutomix::openAutomixDialog);
    shootDialog<DspParPeq>(tour, QStringLiteral("dialog-hpflpf"), QStringLiteral("M%1HiddenPeq"), 1,
                           &DspParPeq::openPeqDialog);
    if (auto* group = editorBlock<DspPar>(QStringLiteral("In/Mic%1"), 0)) {
        tour.shootModal(QStringLiteral("dialog-copy"), [&] {
            CopyDataDialog copy(group, QString(), open.editor, 10000, 14000);
            copy.exec();
        });
    }
}
}  // namespace

void addEditorTourSteps()
{
    Tour::addStep(600, QStringLiteral("editor"), editorWindow);
    Tour::addStep(610, QStringLiteral("equaliser"), equaliser);
    Tour::addStep(620, QStringLiteral("block dialogs"), blockDialogs);
}
