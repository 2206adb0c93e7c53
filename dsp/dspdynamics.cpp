/*
 * Implements the parameter objects for dynamics blocks. A shared base holds attack, release, hold
 * and threshold. A switched variant adds one enable flag plus block-specific extras through
 * virtual hooks, used by the limiter and the de-esser. The ducker adds a three-way mode and a
 * per-channel role. Each block saves its values to QSettings under prefix plus objectName and
 * writes them to a QDataStream in a fixed order. Decoding reads the stream at once but returns a
 * DspApply closure that touches members and emits change signals only when it is called. Load and
 * reset paths set every value first, then emit all signals, then call sync.
 */
#include "dsp/dspdynamics.h"

#include "dsp/dspsetter.h"

// Returns -1 for a null sender, a missing "ch" property or one that does not convert to an int; a
// property holding "3" yields 3.
int senderChannelOf(const QObject* sender)
{
    if (!sender)
        return -1;
    bool ok = false;
    // toInt sets ok to false both for an invalid QVariant (property absent) and for a value that
    // cannot convert, so both cases fall through to -1.
    const int ch = sender->property("ch").toInt(&ok);
    return ok ? ch : -1;
}

// ---------------------------------------------------------------------------------------
// DspParDynamics

DspParDynamics::DspParDynamics(const Times& defaults, QObject* parent)
    : DspPar(parent), m_defaults(defaults), m_times(defaults)
{
}

// Each slot pairs one field of m_times with its own change signal; the four share DSP_SETTER so
// they behave alike.
void DspParDynamics::attackChange(double v) { DSP_SETTER(m_times.attack, v, attackChanged); }
void DspParDynamics::releaseChange(double v) { DSP_SETTER(m_times.release, v, releaseChanged); }
void DspParDynamics::holdChange(double v) { DSP_SETTER(m_times.hold, v, holdChanged); }
void DspParDynamics::thresholdChange(double v) { DSP_SETTER(m_times.threshold, v, thresholdChanged); }

// Keys are the block key plus a suffix, so with k "Lim1" the keys are "Lim1Attack", "Lim1Release",
// "Lim1Hold" and "Lim1Threshold".
void DspParDynamics::storeTimes(QSettings& s, const QString& k) const
{
    s.setValue(k + "Attack", m_times.attack);
    s.setValue(k + "Release", m_times.release);
    s.setValue(k + "Hold", m_times.hold);
    s.setValue(k + "Threshold", m_times.threshold);
}

// The current value is passed to dspFinite alongside the stored one. No signals are sent here, so
// callers must follow with emitTimes, as loadCfg does.
void DspParDynamics::loadTimes(QSettings& s, const QString& k)
{
    m_times.attack = dspFinite(s.value(k + "Attack"), m_times.attack);
    m_times.release = dspFinite(s.value(k + "Release"), m_times.release);
    m_times.hold = dspFinite(s.value(k + "Hold"), m_times.hold);
    m_times.threshold = dspFinite(s.value(k + "Threshold"), m_times.threshold);
}

// Emits all four values whether or not they changed, so every attached control is brought back in
// line after a load or reset.
void DspParDynamics::emitTimes()
{
    emit attackChanged(m_times.attack);
    emit releaseChanged(m_times.release);
    emit holdChanged(m_times.hold);
    emit thresholdChanged(m_times.threshold);
}

// The order attack, release, hold, threshold must match the dspRead call in decodeTimes, or every
// later field of the block would be read shifted.
void DspParDynamics::writeTimes(QDataStream& out) const
{
    out << m_times.attack << m_times.release << m_times.hold << m_times.threshold;
}

// The stream is consumed now so the caller can go on reading the fields that follow. Members
// change only when the returned closure runs, and because it captures this, it must run while the
// object still exists.
DspApply DspParDynamics::decodeTimes(QDataStream& in)
{
    Times t{};
    dspRead(in, t.attack, t.release, t.hold, t.threshold);
    // Each field is compared and emitted on its own, so a packet that changes only the hold value
    // emits only holdChanged.
    return [this, t] {
        if (dspTake(m_times.attack, t.attack))
            emit attackChanged(t.attack);
        if (dspTake(m_times.release, t.release))
            emit releaseChanged(t.release);
        if (dspTake(m_times.hold, t.hold))
            emit holdChanged(t.hold);
        if (dspTake(m_times.threshold, t.threshold))
            emit thresholdChanged(t.threshold);
    };
}

// ---------------------------------------------------------------------------------------
// DspParSwitchedDynamics

DspParSwitchedDynamics::DspParSwitchedDynamics(QObject* parent) : DspParDynamics(Times{10, 500, 100, -3}, parent) {}

// Neither reset hook writes m_enable, so the flag survives. Signals start only after all values
// are back at their defaults, and sync comes last.
void DspParSwitchedDynamics::reset()
{
    resetTimes();
    resetExtra();
    emitTimes();
    emitExtra();
    sync();
}

// The enable flag is independent of the times; the dialog's switch drives this slot.
void DspParSwitchedDynamics::enableChange(bool b) { DSP_SETTER(m_enable, b, enableChanged); }

void DspParSwitchedDynamics::storeCfg(QSettings& s, const QString& prefix)
{
    const QString k = prefix + objectName();
    storeTimes(s, k);
    s.setValue(k + "Enable", m_enable);
    storeExtra(s, k);
}

// Values are read before any signal is sent, so a slot reacting to enableChanged already sees the
// loaded times and extras.
void DspParSwitchedDynamics::loadCfg(QSettings& s, const QString& prefix)
{
    const QString k = prefix + objectName();
    loadTimes(s, k);
    // The QSettings default argument keeps the current flag when the key is absent.
    m_enable = s.value(k + "Enable", m_enable).toBool();
    loadExtra(s, k);
    emit enableChanged(m_enable);
    emitTimes();
    emitExtra();
    sync();
}

// The index argument is ignored: a switched block is always written whole, as times, then flag,
// then the block's extras.
void DspParSwitchedDynamics::writeData(QDataStream& out, int)
{
    writeTimes(out);
    out << m_enable;
    writeExtra(out);
}

// The reads follow writeData's order. decodeTimes always returns a closure, but the default
// decodeExtra returns an empty DspApply, so extra is tested before it is called.
DspApply DspParSwitchedDynamics::decodeData(QDataStream& in)
{
    const DspApply times = decodeTimes(in);
    bool e = false;
    dspRead(in, e);
    const DspApply extra = decodeExtra(in);
    return [this, times, e, extra] {
        times();
        if (dspTake(m_enable, e))
            emit enableChanged(e);
        if (extra)
            extra();
    };
}

// ---------------------------------------------------------------------------------------
// DspParLimiter

DspParLimiter::DspParLimiter(QObject* parent) : DspParSwitchedDynamics(parent) {}

void DspParLimiter::openLimDialog()
{
    // limDialogClose is passed as the slot that clears m_dialog when the dialog closes.
    openDialog(m_dialog, QStringLiteral("limiter"), dialogTitle(tr("Limiter")), SLOT(limDialogClose()));
}

void DspParLimiter::limDialogClose() { m_dialog = nullptr; }
// The string names the open slot above, so the two must be renamed together.
void DspParLimiter::nextLimDialog() { navigate(true, m_dialog, "openLimDialog"); }
void DspParLimiter::prevLimDialog() { navigate(false, m_dialog, "openLimDialog"); }

// ---------------------------------------------------------------------------------------
// DspParDeesser

DspParDeesser::DspParDeesser(QObject* parent) : DspParSwitchedDynamics(parent) {}

// These values repeat the member initialisers in the header; keep the two in step so a reset
// matches a new object.
void DspParDeesser::resetExtra()
{
    m_freq = 5000;
    m_qf = 0.3;
    m_ratio = 5;
}

void DspParDeesser::emitExtra()
{
    emit freqChanged(m_freq);
    emit qfChanged(m_qf);
    emit ratioChanged(m_ratio);
}

// Frequency, Q and ratio follow the same setter pattern as the times.
void DspParDeesser::freqChange(double v) { DSP_SETTER(m_freq, v, freqChanged); }
void DspParDeesser::qfChange(double v) { DSP_SETTER(m_qf, v, qfChanged); }
void DspParDeesser::ratioChange(double v) { DSP_SETTER(m_ratio, v, ratioChanged); }

// Called after the base keys, giving keys such as "Lim1Freq", "Lim1Qf" and "Lim1Ratio".
void DspParDeesser::storeExtra(QSettings& s, const QString& k)
{
    s.setValue(k + "Freq", m_freq);
    s.setValue(k + "Qf", m_qf);
    s.setValue(k + "Ratio", m_ratio);
}

// The current value is passed to dspFinite alongside the stored one, as in loadTimes. No signals
// are sent; loadCfg follows with emitExtra.
void DspParDeesser::loadExtra(QSettings& s, const QString& k)
{
    m_freq = dspFinite(s.value(k + "Freq"), m_freq);
    m_qf = dspFinite(s.value(k + "Qf"), m_qf);
    m_ratio = dspFinite(s.value(k + "Ratio"), m_ratio);
}

// The order freq, qf, ratio must match the dspRead call in decodeExtra.
void DspParDeesser::writeExtra(QDataStream& out)
{
    out << m_freq << m_qf << m_ratio;
}

// Reads the three values now and returns a closure that stores each one and emits only the ones
// that differ.
DspApply DspParDeesser::decodeExtra(QDataStream& in)
{
    double f = 0, q = 0, ra = 0;
    dspRead(in, f, q, ra);
    return [this, f, q, ra] {
        if (dspTake(m_freq, f))
            emit freqChanged(f);
        if (dspTake(m_qf, q))
            emit qfChanged(q);
        if (dspTake(m_ratio, ra))
            emit ratioChanged(ra);
    };
}

// Same dialog pattern as the limiter, keyed "deesser".
void DspParDeesser::openDeessDialog()
{
    openDialog(m_dialog, QStringLiteral("deesser"), dialogTitle(tr("De-Esser")), SLOT(deessDialogClose()));
}

void DspParDeesser::deessDialogClose() { m_dialog = nullptr; }
void DspParDeesser::prevDeessDialog() { navigate(false, m_dialog, "openDeessDialog"); }
void DspParDeesser::nextDeessDialog() { navigate(true, m_dialog, "openDeessDialog"); }

// ---------------------------------------------------------------------------------------
// DspParDucker

DspParDucker::DspParDucker(QObject* parent) : DspParDynamics(Times{10, 500, 2000, -40}, parent) {}

// A negative count clamps to an empty vector. Every earlier role is discarded and set to None;
// m_mode is left unchanged.
void DspParDucker::setChannelCount(int n)
{
    m_roles = QVector<qint8>(qMax(0, n), qint8(None));
}

// A missing third argument reads as 0. When the count is not positive, the existing channel count
// is kept and only a debug line is logged.
void DspParDucker::setMapArgs(const QStringList& args)
{
    // Six doubles and the mode, then one byte per channel.
    const int n = dspMapCount(this, args.value(2).toInt(), dspMaxElements(52, 1));
    if (n <= 0) {
        qCDebug(lcDsp, "Cannot set ducker channels for %d", id());
        return;
    }
    setChannelCount(n);
}

// Restores the times, noise and depth, and clears every channel role to None. The mode is not
// changed, so ducking stays in whichever mode it was.
void DspParDucker::reset()
{
    resetTimes();
    m_noise = 10;
    m_depth = -40;
    emitTimes();
    emit noiseChanged(m_noise);
    emit depthChanged(m_depth);
    for (int ch = 0; ch < m_roles.size(); ++ch) {
        m_roles[ch] = None;
        emit masterChanged(ch, false);
        emit slaveChanged(ch, false);
        emit activeEnChanged(ch, false);
    }
    sync();
}

// The same mode returns at once with no signals or sync. Mode 0 is off, 1 is fixed and 2 is noise.
// A channel counts as active only when the mode is nonzero and its role is not None.
void DspParDucker::setMode(int mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    emit enableChanged(m_mode != 0);
    emit enableFixedChanged(m_mode == 1);
    emit enableNoiseChanged(m_mode == 2);
    for (int ch = 0; ch < m_roles.size(); ++ch)
        emit activeEnChanged(ch, m_mode != 0 && m_roles.at(ch) != None);
    sync();
}

// Unchecking one mode button clears only its own mode, so the pair's other button
// being unchecked while switching from one mode to the other cannot turn ducking off.
void DspParDucker::enableFixedChange(bool b)
{
    // Switching from fixed to noise: checking noise calls setMode(2). The later unchecking of
    // fixed then finds m_mode at 2, not 1, so it does not call setMode(0).
    if (b)
        setMode(1);
    else if (m_mode == 1)
        setMode(0);
}

void DspParDucker::enableNoiseChange(bool b)
{
    if (b)
        setMode(2);
    else if (m_mode == 2)
        setMode(0);
}
// Noise gain and depth are plain values with their own signals; they do not depend on the mode.
void DspParDucker::noiseChange(double v) { DSP_SETTER(m_noise, v, noiseChanged); }
void DspParDucker::depthChange(double v) { DSP_SETTER(m_depth, v, depthChanged); }

int DspParDucker::senderChannel() const
{
    // QObject::sender() is null when the slot is called directly, giving -1, which setRole then
    // ignores.
    return senderChannelOf(sender());
}

// The bool overloads take the channel from the sender's "ch" property; the int overloads take it
// as an argument.
void DspParDucker::masterChange(bool b) { setRole(senderChannel(), b, Master); }
void DspParDucker::masterChange(int ch, bool b) { setRole(ch, b, Master); }
void DspParDucker::slaveChange(bool b) { setRole(senderChannel(), b, Slave); }
void DspParDucker::slaveChange(int ch, bool b) { setRole(ch, b, Slave); }

// An out-of-range channel, including -1 from senderChannel, is dropped. Checking a role the
// channel already holds does nothing. Unchecking always clears the channel to None, whichever role
// it held.
void DspParDucker::setRole(int ch, bool b, int role)
{
    if (ch < 0 || ch >= m_roles.size())
        return;
    // Suppose channel 2 is Slave and becomes Master. If a connected button echoes slaveChanged(2,
    // false) back as slaveChange(false), that call would clear the channel to None; m_busy makes
    // it return here instead.
    if (m_busy || (b && m_roles.at(ch) == role))
        return;
    m_busy = true;
    m_roles[ch] = qint8(b ? role : None);
    emit masterChanged(ch, m_roles.at(ch) == Master);
    emit slaveChanged(ch, m_roles.at(ch) == Slave);
    // The guard is lifted before activeEnChanged, so only the master and slave emits are protected
    // from re-entry.
    m_busy = false;
    emit activeEnChanged(ch, m_mode != 0 && m_roles.at(ch) != None);
    sync();
}

// "Enable" here holds the mode as an int from 0 to 2, not a bool. Roles go under "Active0",
// "Active1" and so on, one per channel.
void DspParDucker::storeCfg(QSettings& s, const QString& prefix)
{
    const QString k = prefix + objectName();
    storeTimes(s, k);
    s.setValue(k + "NoiseGain", m_noise);
    s.setValue(k + "Depth", m_depth);
    s.setValue(k + "Enable", m_mode);
    for (int ch = 0; ch < m_roles.size(); ++ch)
        s.setValue(k + "Active" + QString::number(ch), int(m_roles.at(ch)));
}

// Only as many "Active" keys are read as there are channels now, so setChannelCount or setMapArgs
// must run first. An out-of-range mode or role keeps the current value.
void DspParDucker::loadCfg(QSettings& s, const QString& prefix)
{
    const QString k = prefix + objectName();
    loadTimes(s, k);
    m_noise = dspFinite(s.value(k + "NoiseGain"), m_noise);
    m_depth = dspFinite(s.value(k + "Depth"), m_depth);
    const int mode = s.value(k + "Enable", m_mode).toInt();
    if (mode >= 0 && mode <= 2)
        m_mode = mode;
    for (int ch = 0; ch < m_roles.size(); ++ch) {
        const int role = s.value(k + "Active" + QString::number(ch), int(m_roles.at(ch))).toInt();
        if (role >= None && role <= Slave)
            m_roles[ch] = qint8(role);
    }
    // Every signal is emitted regardless of change, mode first, so the per-channel activeEnChanged
    // values agree with the loaded mode.
    emit enableChanged(m_mode != 0);
    emit enableFixedChanged(m_mode == 1);
    emit enableNoiseChanged(m_mode == 2);
    emitTimes();
    emit noiseChanged(m_noise);
    emit depthChanged(m_depth);
    for (int ch = 0; ch < m_roles.size(); ++ch) {
        emit masterChanged(ch, m_roles.at(ch) == Master);
        emit slaveChanged(ch, m_roles.at(ch) == Slave);
        emit activeEnChanged(ch, m_mode != 0 && m_roles.at(ch) != None);
    }
    sync();
}

// The index is ignored. The mode goes out as a qint32 and each role as a single qint8, in channel
// order.
void DspParDucker::writeData(QDataStream& out, int)
{
    writeTimes(out);
    out << m_noise << m_depth << qint32(m_mode);
    for (qint8 role : qAsConst(m_roles))
        out << role;
}

// Reads exactly as many role bytes as the ducker has channels now; the data must carry that many,
// or the stream falls out of step.
DspApply DspParDucker::decodeData(QDataStream& in)
{
    const DspApply times = decodeTimes(in);
    double n = 0, d = 0;
    qint32 mode = 0;
    dspRead(in, n, d, mode);
    // The role vector is sized when decoding. The apply loop bounds both sizes, so a change in
    // channel count before the closure runs cannot index past either vector.
    QVector<qint8> roles(m_roles.size());
    for (qint8& role : roles)
        dspRead(in, role);
    return [this, times, n, d, mode, roles] {
        times();
        if (dspTake(m_noise, n))
            emit noiseChanged(n);
        if (dspTake(m_depth, d))
            emit depthChanged(d);
        if (dspTake(m_mode, mode)) {
            emit enableChanged(m_mode != 0);
            emit enableFixedChanged(m_mode == 1);
            emit enableNoiseChanged(m_mode == 2);
        }
        for (int ch = 0; ch < m_roles.size() && ch < roles.size(); ++ch) {
            const qint8 role = roles.at(ch);
            // A role that changes re-emits master, slave and active for that channel only.
            if (dspTake(m_roles[ch], role)) {
                emit masterChanged(ch, role == Master);
                emit slaveChanged(ch, role == Slave);
                emit activeEnChanged(ch, m_mode != 0 && role != None);
            }
        }
    };
}

void DspParDucker::openDuckDialog() {}
void DspParDucker::duckDialogClose() { m_dialog = nullptr; }
