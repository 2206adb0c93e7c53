/*
 * Automixer parameters kept in step with the DSP: DspParAutomixShare records which automixer
 * instance each input channel is assigned to, and DspParAutomix holds one automixer's settings
 * plus per-channel active and source flags. Local edits set a member, emit its change signal and
 * call sync(), while decodeData parses device data into locals and returns a closure that applies
 * only the values that differ and emits for those. storeCfg and loadCfg persist the same state in
 * QSettings under the object's name. DspParAutomix asks its share through belongs() before
 * emitting activeEnChanged, and AutomixerShareDialog builds A1/A2 buttons per channel that
 * attachMixerButton ties to the share.
 */
#include "dsp/dspautomix.h"

#include "dsp/dspdynamics.h"
#include "dsp/dsplevel.h"
#include "dsp/dspsetter.h"
#include "ui_automixersharedialog.h"
#include "widgets/signalfilter.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

// ---------------------------------------------------------------------------------------
// DspParAutomixShare

DspParAutomixShare::DspParAutomixShare(QObject* parent) : DspPar(parent) {}

// A non-positive channel or instance count is only logged, leaving the previous value in place.
void DspParAutomixShare::setMapArgs(const QStringList& args)
{
    // One qint32 per channel.
    const int channels = dspMapCount(this, args.value(2).toInt(), dspMaxElements(0, 4));
    const int instances = args.value(3).toInt();
    if (channels <= 0)
        qCDebug(lcDsp, "Cannot set automix share channels for %d", id());
    else
        setChannelCount(channels);
    if (instances <= 0)
        qCDebug(lcDsp, "Cannot set automix share instances for %d", id());
    else
        m_instances = instances;
}

void DspParAutomixShare::emitAssign(int ch)
{
    // Each change goes out three ways; e.g. channel 3 moved to instance 1 emits assignChanged(3,
    // 1), assignChangedCh0(3, false) and assignChangedCh1(3, true), which lets each A1/A2 button
    // follow its own instance.
    const int inst = m_assign.at(ch);
    emit assignChanged(ch, inst);
    emit assignChangedCh0(ch, inst == 0);
    emit assignChangedCh1(ch, inst == 1);
}

// Every channel goes back to instance 0, with one signal set per channel and a single sync at the
// end.
void DspParAutomixShare::reset()
{
    for (int ch = 0; ch < m_assign.size(); ++ch) {
        m_assign[ch] = 0;
        emitAssign(ch);
    }
    sync();
}

// Only a button becoming checked counts; the unchecking of the other button, caused by the emitted
// per-instance signal, is ignored. Channel and instance come from the "id" and "amix" properties
// set in attachMixerButton, and unreadable or out-of-range values are dropped.
void DspParAutomixShare::changeMixer(bool b)
{
    const QObject* s = sender();
    if (!b || !s)
        return;
    bool okCh = false, okInst = false;
    const int ch = s->property("id").toInt(&okCh);
    const int inst = s->property("amix").toInt(&okInst);
    if (!okCh || !okInst || ch < 0 || ch >= m_assign.size() || !validInstance(inst))
        return;
    m_assign[ch] = inst;
    emitAssign(ch);
    sync();
}

// Keys are prefix, object name, "Assign" and the channel number, one per channel.
void DspParAutomixShare::storeCfg(QSettings& s, const QString& prefix)
{
    const QString k = prefix + objectName() + "Assign";
    for (int ch = 0; ch < m_assign.size(); ++ch)
        s.setValue(k + QString::number(ch), int(m_assign.at(ch)));
}

// A missing key falls back to the current assignment; an invalid instance is logged and the
// current one kept. Every channel is emitted whether or not it changed, then synced once.
void DspParAutomixShare::loadCfg(QSettings& s, const QString& prefix)
{
    const QString k = prefix + objectName() + "Assign";
    for (int ch = 0; ch < m_assign.size(); ++ch) {
        const int inst = s.value(k + QString::number(ch), int(m_assign.at(ch))).toInt();
        if (validInstance(inst))
            m_assign[ch] = inst;
        else
            qCDebug(lcDsp, "Automixer instance %d out of range for %d", inst, id());
        emitAssign(ch);
    }
    sync();
}

// One qint32 per channel in channel order, the layout decodeData reads back.
void DspParAutomixShare::writeData(QDataStream& out, int)
{
    for (qint32 a : qAsConst(m_assign))
        out << a;
}

// Reads as many values as there are channels now; the closure applies them later and stops at the
// shorter of the two vectors.
DspApply DspParAutomixShare::decodeData(QDataStream& in)
{
    QVector<qint32> assign(m_assign.size());
    for (qint32& a : assign)
        dspRead(in, a);
    return [this, assign] {
        for (int ch = 0; ch < m_assign.size() && ch < assign.size(); ++ch) {
            // An instance this mixer does not have would leave the channel in no automixer.
            if (!validInstance(assign.at(ch))) {
                qCDebug(lcDsp, "Automixer instance %d out of range for %d", int(assign.at(ch)), id());
                continue;
            }
            if (dspTake(m_assign[ch], assign.at(ch)))
                emitAssign(ch);
        }
    };
}

// ---------------------------------------------------------------------------------------
// DspParAutomix

DspParAutomix::DspParAutomix(QObject* parent) : DspParDynamics(Times{10, 500, 100, 3}, parent) {}

// A negative count becomes zero; both flag vectors are replaced by cleared ones and maxOpen is set
// to the channel count.
void DspParAutomix::setChannelCount(int n)
{
    n = qMax(0, n);
    m_active = QVector<bool>(n, false);
    m_source = QVector<bool>(n, false);
    m_maxOpen = n;
}

void DspParAutomix::setShare(DspParAutomixShare* share, int instance)
{
    m_share = share;
    m_instance = instance;
}

// Without a share or with a negative instance every channel belongs; otherwise only channels
// assigned to this instance, e.g. instance 1 and channel 2 assigned to 0 gives false.
bool DspParAutomix::belongs(int ch) const
{
    if (m_instance < 0 || !m_share)
        return true;
    return m_share->assign(ch) == m_instance;
}

// From argument 12 on, the first "shared" token is followed by the share's id and this automixer's
// instance; e.g. "shared", "40", "1" links to the share with id 40 as instance 1. An id that is
// not a share leaves the automixer unshared.
void DspParAutomix::setMapArgs(const QStringList& args)
{
    // Six doubles, maxOpen and three flags, then two flags per channel.
    const int n = dspMapCount(this, args.value(2).toInt(), dspMaxElements(55, 2));
    if (n <= 0)
        qCDebug(lcDsp, "Cannot set automix channels for %d", id());
    else
        setChannelCount(n);
    for (int i = 12; i < args.size(); ++i) {
        if (args.at(i) != QLatin1String("shared"))
            continue;
        DspParContainer* container = parContainer(this);
        auto* share = container ? qobject_cast<DspParAutomixShare*>(container->findPar(quint16(args.value(i + 1).toInt())))
                                : nullptr;
        if (share)
            setShare(share, args.value(i + 2).toInt());
        break;
    }
}

// Restores defaults and clears every channel's flags but leaves m_enable unchanged; all signals go
// out before a single sync.
void DspParAutomix::reset()
{
    resetTimes();
    m_depth = -20;
    m_noma = -3;
    m_maxOpen = channelCount();
    m_enableNoma = true;
    m_lastOn = false;
    emitTimes();
    emit depthChanged(m_depth);
    emit nomaChanged(m_noma);
    emit maxOpenChanged(m_maxOpen);
    emit enableNomaChanged(m_enableNoma);
    emit lastOnChanged(m_lastOn);
    for (int ch = 0; ch < channelCount(); ++ch) {
        m_active[ch] = false;
        m_source[ch] = false;
        emit activeChanged(ch, false);
        if (belongs(ch))
            emit activeEnChanged(ch, false);
        emit sourceChanged(ch, false);
    }
    sync();
}

// Changing enable refreshes the combined indication of each channel that belongs to this instance.
void DspParAutomix::enableChange(bool b)
{
    if (m_enable == b)
        return;
    m_enable = b;
    emit enableChanged(b);
    for (int ch = 0; ch < channelCount(); ++ch)
        if (belongs(ch))
            emit activeEnChanged(ch, b && m_active.at(ch));
    sync();
}

void DspParAutomix::depthChange(double v) { DSP_SETTER(m_depth, v, depthChanged); }
void DspParAutomix::nomaChange(double v) { DSP_SETTER(m_noma, v, nomaChanged); }
void DspParAutomix::maxOpenChange(int n) { DSP_SETTER(m_maxOpen, n, maxOpenChanged); }
void DspParAutomix::enableNomaChange(bool b) { DSP_SETTER(m_enableNoma, b, enableNomaChanged); }
void DspParAutomix::lastOnChange(bool b) { DSP_SETTER(m_lastOn, b, lastOnChanged); }

void DspParAutomix::activeChange(bool b)
{
    activeChange(senderChannelOf(sender()), b);
}

void DspParAutomix::activeChange(int ch, bool b)
{
    if (!dspTakeAt(m_active, ch, b))
        return;
    emit activeChanged(ch, b);
    if (belongs(ch))
        emit activeEnChanged(ch, m_enable && b);
    sync();
    // Activation mirrors onto the source flag; if that already matches, sourceChange returns
    // without a signal or second sync.
    sourceChange(ch, b);
}

void DspParAutomix::sourceChange(bool b)
{
    sourceChange(senderChannelOf(sender()), b);
}

void DspParAutomix::sourceChange(int ch, bool b)
{
    if (!dspTakeAt(m_source, ch, b))
        return;
    emit sourceChanged(ch, b);
    sync();
}

void DspParAutomix::storeCfg(QSettings& s, const QString& prefix)
{
    const QString k = prefix + objectName();
    storeTimes(s, k);
    s.setValue(k + "Depth", m_depth);
    s.setValue(k + "Noma", m_noma);
    s.setValue(k + "MaxOpen", m_maxOpen);
    s.setValue(k + "EnableNoma", m_enableNoma);
    s.setValue(k + "LastOn", m_lastOn);
    s.setValue(k + "Enable", m_enable);
    for (int ch = 0; ch < channelCount(); ++ch) {
        s.setValue(k + "Active" + QString::number(ch), bool(m_active.at(ch)));
        s.setValue(k + "Source" + QString::number(ch), bool(m_source.at(ch)));
    }
}

// Doubles pass through dspFinite with the current value as fallback; maxOpen is taken as stored,
// without clamping to the channel count.
void DspParAutomix::loadCfg(QSettings& s, const QString& prefix)
{
    const QString k = prefix + objectName();
    loadTimes(s, k);
    m_depth = dspFinite(s.value(k + "Depth"), m_depth);
    m_noma = dspFinite(s.value(k + "Noma"), m_noma);
    m_maxOpen = s.value(k + "MaxOpen", m_maxOpen).toInt();
    m_enableNoma = s.value(k + "EnableNoma", m_enableNoma).toBool();
    m_lastOn = s.value(k + "LastOn", m_lastOn).toBool();
    m_enable = s.value(k + "Enable", m_enable).toBool();
    for (int ch = 0; ch < channelCount(); ++ch) {
        m_active[ch] = s.value(k + "Active" + QString::number(ch), bool(m_active.at(ch))).toBool();
        m_source[ch] = s.value(k + "Source" + QString::number(ch), bool(m_source.at(ch))).toBool();
    }
    emit enableChanged(m_enable);
    emitTimes();
    emit depthChanged(m_depth);
    emit nomaChanged(m_noma);
    emit maxOpenChanged(m_maxOpen);
    emit enableNomaChanged(m_enableNoma);
    emit lastOnChanged(m_lastOn);
    for (int ch = 0; ch < channelCount(); ++ch) {
        emit activeChanged(ch, m_active.at(ch));
        if (belongs(ch))
            emit activeEnChanged(ch, m_enable && m_active.at(ch));
        emit sourceChanged(ch, m_source.at(ch));
    }
    sync();
}

// Times, depth, noma, maxOpen as qint32, the three flags, then an active and source pair per
// channel; decodeData must read in this order, e.g. 8 channels add 16 bools.
void DspParAutomix::writeData(QDataStream& out, int)
{
    writeTimes(out);
    out << m_depth << m_noma << qint32(m_maxOpen) << m_enableNoma << m_lastOn << m_enable;
    for (int ch = 0; ch < channelCount(); ++ch)
        out << bool(m_active.at(ch)) << bool(m_source.at(ch));
}

// Times come first in the stream, so they are decoded first and applied first inside the closure.
DspApply DspParAutomix::decodeData(QDataStream& in)
{
    const DspApply times = decodeTimes(in);
    double d = 0, n = 0;
    qint32 maxOpen = 0;
    bool enNoma = false, lastOn = false, enable = false;
    dspRead(in, d, n, maxOpen, enNoma, lastOn, enable);
    QVector<bool> active(channelCount()), source(channelCount());
    for (int ch = 0; ch < channelCount(); ++ch) {
        bool act = false, src = false;
        dspRead(in, act, src);
        active[ch] = act;
        source[ch] = src;
    }
    return [=] {
        times();
        if (dspTake(m_depth, d))
            emit depthChanged(d);
        if (dspTake(m_noma, n))
            emit nomaChanged(n);
        if (dspTake(m_maxOpen, maxOpen))
            emit maxOpenChanged(m_maxOpen);
        if (dspTake(m_enableNoma, enNoma))
            emit enableNomaChanged(enNoma);
        if (dspTake(m_lastOn, lastOn))
            emit lastOnChanged(lastOn);
        if (dspTake(m_enable, enable))
            emit enableChanged(enable);
        // Stops at the shorter of the current channel count and the decoded vectors.
        for (int ch = 0; ch < channelCount() && ch < active.size(); ++ch) {
            if (dspTake(m_active[ch], active.at(ch))) {
                emit activeChanged(ch, active.at(ch));
                if (belongs(ch))
                    emit activeEnChanged(ch, m_enable && active.at(ch));
            }
            if (dspTake(m_source[ch], source.at(ch)))
                emit sourceChanged(ch, source.at(ch));
        }
    };
}

// m_dialog is cleared in automixDialogClose, passed as the close slot.
void DspParAutomix::openAutomixDialog()
{
    openDialog(m_dialog, QStringLiteral("automix"), QString(), SLOT(automixDialogClose()));
}

void DspParAutomix::automixDialogClose()
{
    m_dialog = nullptr;
}

// ---------------------------------------------------------------------------------------
// AutomixerShareDialog

AutomixerShareDialog::AutomixerShareDialog(DspParAutomixShare* share, QWidget* parent)
    : QDialog(parent), ui(new Ui::AutomixerShareDialog), m_share(share)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("EditorSubDialog"));
    setAttribute(Qt::WA_DeleteOnClose);

    // Without a share no channel rows are built.
    DspParContainer* container = share ? parContainer(share) : nullptr;
    const int channels = share ? share->channelCount() : 0;
    for (int ch = 0; ch < channels; ++ch) {
        auto* box = new QGroupBox(ui->channelArea);
        box->setObjectName(QStringLiteral("mixGroupBox"));
        auto* layout = new QHBoxLayout(box);
        auto* label = new QLabel(box);
        label->setObjectName(QStringLiteral("chLabel"));
        // A channel's label is its "In/Mic<ch>/Name" parameter if one exists, else its 1-based
        // number; channel 0 falls back to "1".
        auto* name = qobject_cast<DspParName*>(findParPath(container, QStringLiteral("In/Mic%1/Name").arg(ch)));
        label->setText(name ? name->text() : QString::number(ch + 1));
        auto* a1 = new QPushButton(tr("A1"), box);
        auto* a2 = new QPushButton(tr("A2"), box);
        layout->addWidget(label);
        layout->addWidget(a1);
        layout->addWidget(a2);
        ui->channelLayout->addWidget(box);
        share->attachMixerButton(ch, 0, a1);
        share->attachMixerButton(ch, 1, a2);
    }
    // The "id" property tells openAutomixer which instance the button opens.
    ui->automixer1Button->setProperty("id", 0);
    ui->automixer2Button->setProperty("id", 1);
    connect(ui->automixer1Button, &QAbstractButton::clicked, this, &AutomixerShareDialog::openAutomixer);
    connect(ui->automixer2Button, &QAbstractButton::clicked, this, &AutomixerShareDialog::openAutomixer);
}

AutomixerShareDialog::~AutomixerShareDialog()
{
    delete ui;
}

// The container is resolved before close(); the automixer opened is FirstInstanceId plus the
// instance read from the sender.
void AutomixerShareDialog::openAutomixer()
{
    const QObject* s = sender();
    if (!s)
        return;
    const int instance = s->property("id").toInt();
    if (instance < 0 || instance > 1)
        return;
    DspParContainer* container = m_share ? parContainer(m_share) : nullptr;
    close();
    if (!container)
        return;
    if (auto* automix = qobject_cast<DspParAutomix*>(container->findPar(quint16(DspParAutomix::FirstInstanceId + instance))))
        automix->openAutomixDialog();
}

// The button starts checked when the channel is already in this instance; toggles go to
// changeMixer, and the per-instance signal is picked by instance number.
void DspParAutomixShare::attachMixerButton(int channel, int instance, QAbstractButton* button)
{
    if (!button)
        return;
    button->setProperty("id", channel);
    button->setProperty("amix", instance);
    button->setCheckable(true);
    button->setChecked(assign(channel) == instance);
    connect(button, &QAbstractButton::toggled, this, &DspParAutomixShare::changeMixer);
    // Only this channel's assignment reaches the button.
    new SignalFilterBool(this, instance == 0 ? SIGNAL(assignChangedCh0(int,bool)) : SIGNAL(assignChangedCh1(int,bool)),
                         channel, button, SLOT(setChecked(bool)));
}
