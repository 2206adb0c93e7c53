/*
 * Implements the level blocks: a volume with mute, invert and attenuation that can be linked to a
 * partner channel, a stepped gain with phantom power, a channel name, and a polled readback meter.
 * Each setter slot ignores an unchanged value, stores it, emits, then calls sync(). loadCfg reads
 * the settings, emits every signal and syncs. decodeData reads the stream in writeData's field
 * order and returns a closure that applies the values and emits only on change, with no sync. The
 * readback polls the machine over RPC, with at most one request in flight, and falls back to idle
 * values when there is no link.
 */
#include "dsp/dsplevel.h"

#include "dsp/dspsetter.h"
#include "link/machinecontext.h"
#include "link/payload.h"
#include "link/rpcservice.h"
#include "panel/panelenv.h"
#include "panel/prompter.h"
#include "panel/virtualinput.h"

#include <QRegularExpression>
#include <cmath>

namespace {
// Values closer than 0.01 count as equal, so tiny volume differences neither emit nor sync.
bool differ(double a, double b)
{
    return std::fabs(a - b) > 0.01;
}
}  // namespace

// ---------------------------------------------------------------------------------------
// DspParVolume

DspParVolume::DspParVolume(QObject* parent) : DspPar(parent) {}

// Ids are step*100 + offset, and steps pair up as 1↔2, 3↔4 by flipping the low bit of the
// zero-based step. For example, 305 has step 3, and ((2^1)+1)*100+5 gives 405; 405 maps back to
// 305.
quint16 DspParVolume::partnerId() const
{
    const int step = id() / 100;
    return quint16((((step - 1) ^ 1) + 1) * 100 + id() % 100);
}

// Any argument from index 3 on that reads "mute" sets the flag; nothing here clears it.
void DspParVolume::setMapArgs(const QStringList& args)
{
    for (int i = 3; i < args.size(); ++i)
        if (args.at(i) == QLatin1String("mute"))
            m_mute = true;
}

// Keeps reference±range inside -120..20 dB. With range 10, a reference of 15 becomes 10 and a
// reference of -115 becomes -110. A range of 0 leaves the reference alone.
void DspParVolume::clampReference()
{
    if (m_range == 0)
        return;
    if (m_reference + m_range > 20)
        m_reference = 20 - m_range;
    else if (m_reference - m_range < -120)
        m_reference = m_range - 120;
}

void DspParVolume::volumeChange(double v)
{
    if (!differ(m_volume, v))
        return;
    m_volume = v;
    emit volumeChanged(v);
    // The second signal carries the offset from the reference, the value the relative controls
    // show.
    emit volumeChangedDelta(v - m_reference);
    sync();
}

// The depth counter brackets the nested volumeChange, so a writeData reached during it puts the
// reference, not the volume, in its last field. With reference -10 and d = 3, the target is -7.
void DspParVolume::volumeChangeDelta(double d)
{
    ++m_relativeDepth;
    const double target = d + m_reference;
    if (differ(m_volume, target))
        volumeChange(target);
    --m_relativeDepth;
}

void DspParVolume::muteChange(bool b)
{
    if (m_mute == b)
        return;
    m_mute = b;
    emit muteChanged(b);
    sync();
}

void DspParVolume::invertChange(bool b)
{
    if (m_invert == b)
        return;
    m_invert = b;
    emit invertChanged(b);
    sync();
}

// Switching attenuation off needs confirmation: any answer but Yes keeps it on. The signal and
// sync still run, so the controls see the kept state.
void DspParVolume::attnChange(bool b)
{
    if (m_attn == b)
        return;
    bool result = b;
    if (!b) {
        const auto answer = Prompter::question(dialogParent(), tr("Attenuation"),
                                               tr("The input signal will be increased by 20dB!"),
                                               QMessageBox::Yes | QMessageBox::Cancel);
        if (answer != QMessageBox::Yes)
            result = true;
    }
    m_attn = result;
    emit attnChanged(m_attn);
    sync();
}

// Same as attnChange but without the prompt.
void DspParVolume::attnChange2(bool b)
{
    if (m_attn == b)
        return;
    m_attn = b;
    emit attnChanged(b);
    sync();
}

// Without a distinct partner in the container, nothing changes. Linking first copies this volume
// to the partner, then forwards every later volume change to it.
void DspParVolume::setLinkedVol(bool b)
{
    if (m_linked == b)
        return;
    DspParContainer* container = parContainer(this);
    auto* partner = container ? qobject_cast<DspParVolume*>(container->findPar(partnerId())) : nullptr;
    if (!partner || partner == this) {
        qCDebug(lcDsp, "no other");
        return;
    }
    m_linked = b;
    if (b) {
        if (differ(partner->m_volume, m_volume))
            partner->volumeChange(m_volume);
        connect(this, &DspParVolume::volumeChanged, partner, &DspParVolume::volumeChange, Qt::UniqueConnection);
    } else {
        disconnect(this, &DspParVolume::volumeChanged, partner, &DspParVolume::volumeChange);
    }
    // The partner runs the same steps toward this block, giving a two-way connection. Its
    // recursive call back here stops at the equality check, and the ping-pong of volume changes
    // stops at differ().
    partner->setLinkedVol(b);
    emit linkChanged(m_linked);
}

void DspParVolume::storeCfg(QSettings& settings, const QString& prefix)
{
    const QString key = prefix + objectName();
    settings.setValue(key + QLatin1String("Db"), m_volume);
    settings.setValue(key + QLatin1String("Mute"), m_mute);
    settings.setValue(key + QLatin1String("Invert"), m_invert);
    settings.setValue(key + QLatin1String("Attn"), m_attn);
}

// The reference resets to the loaded volume, which is why the relative signal is emitted as 0.
void DspParVolume::loadCfg(QSettings& settings, const QString& prefix)
{
    const QString key = prefix + objectName();
    m_volume = dspFinite(settings.value(key + QLatin1String("Db"), m_volume), m_volume);
    m_reference = m_volume;
    m_mute = settings.value(key + QLatin1String("Mute"), m_mute).toBool();
    m_invert = settings.value(key + QLatin1String("Invert"), m_invert).toBool();
    m_attn = settings.value(key + QLatin1String("Attn"), m_attn).toBool();
    emit volumeChanged(m_volume);
    emit volumeChangedDelta(0);
    emit muteChanged(m_mute);
    emit invertChanged(m_invert);
    emit attnChanged(m_attn);
    sync();
}

void DspParVolume::writeData(QDataStream& out, int)
{
    // Bit 0 is mute and bit 1 is attenuation, so mute with attenuation gives 3.
    const qint8 flags = qint8((m_mute ? 1 : 0) | (m_attn ? 2 : 0));
    out << m_volume << flags << m_invert << (m_relativeDepth > 0 ? m_reference : m_volume);
}

DspApply DspParVolume::decodeData(QDataStream& in)
{
    double v = 0, ref = 0;
    qint8 flags = 0;
    bool inv = false;
    dspRead(in, v, flags, inv, ref);
    return [this, v, flags, inv, ref] {
        // The reference is only taken over, and clamped, when the volume itself differs.
        if (differ(m_volume, v)) {
            m_reference = ref;
            clampReference();
            m_volume = v;
            emit volumeChanged(v);
            emit volumeChangedDelta(v - m_reference);
        }
        const bool mute = flags & 1;
        const bool attn = flags & 2;
        if (mute != m_mute) {
            m_mute = mute;
            emit muteChanged(mute);
        }
        if (inv != m_invert) {
            m_invert = inv;
            emit invertChanged(inv);
        }
        if (attn != m_attn) {
            m_attn = attn;
            emit attnChanged(attn);
        }
    };
}

// ---------------------------------------------------------------------------------------
// DspParGain

DspParGain::DspParGain(QObject* parent) : DspPar(parent) {}

// Gives 0 dB when the index is outside the step table.
double DspParGain::gainDb() const
{
    return validIndex(m_index) ? m_steps.at(m_index) : 0.0;
}

// Argument 2 is the step count and the steps follow from index 3. For example, "a b 3 0 10 20"
// gives the steps 0, 10, 20. Too few arguments leave a shorter table and a log line.
void DspParGain::setMapArgs(const QStringList& args)
{
    const int n = args.value(2).toInt();
    m_steps.clear();
    for (int i = 0; i < n && 3 + i < args.size(); ++i)
        m_steps.append(dspFinite(args.at(3 + i), 0.0));
    if (m_steps.size() < n)
        qCDebug(lcDsp, "Cannot set gain steps for %d", id());
}

void DspParGain::gainChange(int i)
{
    // An out-of-range index is dropped silently; the current step stays.
    if (i == m_index || !validIndex(i))
        return;
    m_index = i;
    emit gainChanged(i);
    emit gainDbChanged(m_steps.at(i));
    sync();
}

void DspParGain::ppChange(bool b)
{
    if (m_phantom == b)
        return;
    m_phantom = b;
    emit ppChanged(b);
    sync();
}

void DspParGain::storeCfg(QSettings& settings, const QString& prefix)
{
    const QString key = prefix + objectName();
    settings.setValue(key + QLatin1String("Index"), m_index);
    settings.setValue(key + QLatin1String("Pp"), m_phantom);
}

void DspParGain::loadCfg(QSettings& settings, const QString& prefix)
{
    const QString key = prefix + objectName();
    // An out-of-range stored index keeps the current one, yet all signals are still emitted so the
    // controls resync.
    const int i = settings.value(key + QLatin1String("Index"), m_index).toInt();
    if (validIndex(i))
        m_index = i;
    else
        qCDebug(lcDsp, "Gain index %d out of range for %d", i, id());
    m_phantom = settings.value(key + QLatin1String("Pp"), m_phantom).toBool();
    emit gainChanged(m_index);
    emit gainDbChanged(gainDb());
    emit ppChanged(m_phantom);
    sync();
}

void DspParGain::writeData(QDataStream& out, int)
{
    out << qint32(m_index) << m_phantom;
}

DspApply DspParGain::decodeData(QDataStream& in)
{
    qint32 index = 0;
    bool pp = false;
    dspRead(in, index, pp);
    return [this, index, pp] {
        int i = index;
        if (!validIndex(i)) {
            // Keep the current step; only the phantom power can still follow.
            qCDebug(lcDsp, "Gain index %d out of range for %d", int(i), id());
            i = m_index;
        }
        // Only a fully unchanged state returns early; otherwise all three signals fire.
        if (i == m_index && pp == m_phantom)
            return;
        m_index = i;
        m_phantom = pp;
        emit gainChanged(m_index);
        emit gainDbChanged(gainDb());
        emit ppChanged(m_phantom);
    };
}

void DspParGain::openGainDialog()
{
    // The close slot clears the dialog pointer, so the block can open a new dialog later.
    openDialog(m_dialog, QStringLiteral("gain"), dialogTitle(tr("Gain")), SLOT(gainDialogClose()));
}

void DspParGain::gainDialogClose()
{
    m_dialog = nullptr;
}

void DspParGain::prevGainDialog()
{
    // Navigation reaches the neighbouring block's dialog through the named open slot.
    navigate(false, m_dialog, "openGainDialog");
}

void DspParGain::nextGainDialog()
{
    navigate(true, m_dialog, "openGainDialog");
}

// ---------------------------------------------------------------------------------------
// DspParName

DspParName::DspParName(QObject* parent) : DspPar(parent), m_text(tr("not set")) {}

// Replaces the first "~digits" with a space and the number plus one, so "In~0" becomes "In 1".
// Later matches stay as they are.
QString DspParName::defaultText(const QString& mapText)
{
    static const QRegularExpression tilde(QStringLiteral("~(\\d+)"));
    QString text = mapText;
    const QRegularExpressionMatch m = tilde.match(text);
    if (m.hasMatch())
        text.replace(m.capturedStart(), m.capturedLength(), QLatin1Char(' ') + QString::number(m.captured(1).toLongLong() + 1));
    return text;
}

void DspParName::setMapArgs(const QStringList& args)
{
    if (args.size() > 2)
        m_text = defaultText(args.at(2));
}

void DspParName::nameChange(const QString& s)
{
    if (s == m_text)
        return;
    m_text = s;
    emit nameChanged(s);
    sync();
}

void DspParName::openNameDialog()
{
    const QString s = VirtualInput::getText(dialogParent(), tr("Channel name"), tr("Change channel name to:"), m_text);
    // A null result leaves the name as it was; an empty but non-null string becomes the new name.
    if (s.isNull())
        return;
    nameChange(s);
}

void DspParName::storeCfg(QSettings& settings, const QString& prefix)
{
    settings.setValue(prefix + objectName(), m_text);
}

void DspParName::loadCfg(QSettings& settings, const QString& prefix)
{
    m_text = settings.value(prefix + objectName(), m_text).toString();
    emit nameChanged(m_text);
    sync();
}

void DspParName::writeData(QDataStream& out, int)
{
    out << m_text;
}

DspApply DspParName::decodeData(QDataStream& in)
{
    QString s;
    dspRead(in, s);
    return [this, s] {
        if (s == m_text)
            return;
        m_text = s;
        emit nameChanged(s);
    };
}

// ---------------------------------------------------------------------------------------
// DspParReadback

DspParReadback::DspParReadback(QObject* parent) : DspPar(parent), m_timer(this)
{
    // The timer is only configured and connected here; it is not started.
    m_timer.setInterval(PollMs);
    connect(&m_timer, &QTimer::timeout, this, &DspParReadback::timerUpdate);
}

void DspParReadback::setMapArgs(const QStringList& args)
{
    // An "onoff" argument from index 3 on switches the block from a level meter to an on/off lamp.
    for (int i = 3; i < args.size(); ++i)
        if (args.at(i) == QLatin1String("onoff"))
            m_onOff = true;
}

void DspParReadback::writeData(QDataStream& out, int)
{
    // The raw value, so that data() and applyData() round-trip (a simulator reports its
    // meters through the same blocks); the machine ignores readbacks sent to it.
    out << m_full;
}

DspApply DspParReadback::decodeData(QDataStream& in)
{
    double v = 0;
    dspRead(in, v);
    return [this, v] { applyValue(v); };
}

void DspParReadback::applyValue(double v)
{
    // In level mode the raw value goes out unchanged, while the display value is clamped to -40..0
    // dB. The tenths integer truncates toward zero, so -12.37 gives -123.
    if (!m_onOff) {
        if (m_full != v) {
            m_full = v;
            emit volumeFullChanged(v);
        }
        v = qBound(-40.0, v, 0.0);
        if (m_value != v) {
            m_value = v;
            m_value10 = int(10 * v);
            emit volumeChanged(v);
            emit volumeChanged10(m_value10);
        }
        return;
    }
    if (m_full != v) {
        m_full = v;
        emit volumeFullChanged(v);
        // The lamp shows on at 0.5 and above.
        emit onOffChanged(QPixmap(resourcePath() + (v >= 0.5 ? QLatin1String("led_red.png") : QLatin1String("led_red_off.png"))));
    }
}

void DspParReadback::timerUpdate()
{
    DspParContainer* container = parContainer(this);
    MachineContext* ctx = MachineContext::instance();
    QIODevice* socket = ctx ? ctx->machineSocket() : nullptr;
    RpcService* rpc = ctx ? ctx->rpcService() : nullptr;
    if (container && socket && socket->isOpen() && rpc) {
        // One poll at a time: on a slow or silent link the ticks would otherwise pile up
        // requests until the whole request window is full of meter polls.
        if (rpc->isPending(m_pollSeq))
            return;
        // The reply goes to the container's readReply, which presumably routes it back to this
        // block by id.
        m_pollSeq = rpc->requestAsync(socket, DspCmd::Read, Payload::make(qint16(id())), container,
                                      [container](const RpcHeader& h, const QByteArray& p) { container->readReply(h, p); });
        return;
    }
    // With no usable link, level meters drop to their floor: -40 on display and -144 raw.
    if (!m_onOff) {
        if (m_value != -40.0) {
            m_value = -40.0;
            emit volumeChanged(-40.0);
            m_value10 = -400;
            emit volumeChanged10(-400);
        }
        if (m_full != -144.0) {
            m_full = -144.0;
            emit volumeFullChanged(-144.0);
        }
        return;
    }
    // In on/off mode, -1 marks the idle state, so the off lamp is emitted once rather than on
    // every tick.
    const bool first = m_full != -1.0;
    m_full = -1.0;
    if (first)
        emit onOffChanged(QPixmap(resourcePath() + QLatin1String("led_red_off.png")));
}
