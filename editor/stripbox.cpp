/*
 * Gives each channel strip its group block and helpers that look up a block by path and channel
 * and hand it the strip's widgets, doing nothing when the block is absent. setupHiddenFilter
 * stores the concealed equaliser as a QObject property on the equaliser button. runHiddenFilter
 * reads it back and opens it only when the typed password matches the stored or built-in one.
 */
#include "editor/stripbox.h"

#include "dsp/dspfilter.h"
#include "dsp/dsplevel.h"
#include "editor/copydatadialog.h"
#include "editor/editorsupport.h"
#include "link/machinecontext.h"
#include "link/servedsettings.h"
#include "panel/prompter.h"
#include "widgets/matrixbutton.h"
#include "widgets/spectrumbutton.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QSettings>

StripBox::StripBox(int index, QWidget* parent) : QGroupBox(parent), m_index(index) {}

void StripBox::setGroup(const QString& path)
{
    m_group = editorBlock<DspPar>(path, m_index, false);
}

void StripBox::bindName(const QString& path, int channel, QPushButton* button)
{
    if (auto* name = editorBlock<DspParName>(path, channel))
        name->attachButton(button);
}

void StripBox::bindPeq(const QString& path, int channel, SpectrumButton* button)
{
    if (auto* peq = editorBlock<DspParPeq>(path, channel))
        peq->attachButton(button);
}

void StripBox::bindLevel(const QString& path, int channel, QProgressBar* bar)
{
    if (auto* level = editorBlock<DspParReadback>(path, channel))
        level->attachBar(bar);
}

void StripBox::bindMatrix(const QString& path, int channel, QPushButton* button, QAbstractButton* direct1,
                          QAbstractButton* direct2)
{
    auto* matrix = editorBlock<DspParMatrix>(path, channel);
    if (!matrix)
        return;
    // Only a MatrixButton is attached as the graph; direct1 and direct2 are attached to outputs 0
    // and 1 either way.
    if (auto* graph = qobject_cast<MatrixButton*>(button))
        matrix->attachButton(graph);
    matrix->attachControls(0, nullptr, nullptr, direct1);
    matrix->attachControls(1, nullptr, nullptr, direct2);
    if (matrix->count() > 2) {
        QSizePolicy keep = direct1->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        direct1->setSizePolicy(keep);
        direct1->hide();
        direct2->hide();
    }
}

void StripBox::setupHiddenFilter(SpectrumButton* peqButton, DspParPeq* hidden)
{
    // Its editor has no feedback detector.
    if (hidden)
        hidden->setProperty("nofrdetect", true);
    // A null block is stored too, so runHiddenFilter finds nothing and returns without prompting.
    peqButton->setProperty("hpeq", QVariant::fromValue<QObject*>(hidden));
}

void StripBox::runHiddenFilter(SpectrumButton* peqButton)
{
    auto* hidden = qobject_cast<DspParPeq*>(peqButton->property("hpeq").value<QObject*>());
    if (!hidden)
        return;
    // A cancelled prompt gives a null string and is rejected by the isNull check below.
    const QString answer = Prompter::getText(window(), tr("Password"), tr("Type access password:"), QLineEdit::Password);
    MachineContext* ctx = MachineContext::instance();
    QSettings* settings = ctx ? ctx->settings() : nullptr;
    const QString fallback = QString::fromLatin1(DefaultHiddenFilterPassword);
    // The stored setting wins; without settings or without the key, the built-in default is used.
    const QString password =
        settings ? settings->value(QLatin1String(HiddenFilterPasswordKey), fallback).toString() : fallback;
    if (!answer.isNull() && answer == password)
        hidden->openPeqDialog();
}

void StripBox::runCopyDialog(const char* missingLog, int minId, int maxId)
{
    if (!m_group) {
        qCDebug(lcEditor, "%s", missingLog);
        return;
    }
    // Modal on the stack: exec() blocks until the dialog closes. minId and maxId bound the ids of
    // the groups offered as targets.
    CopyDataDialog dialog(m_group, QString(), this, minId, maxId);
    dialog.exec();
}
