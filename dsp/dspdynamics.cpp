#include "dsp/dspdynamics.h"

#include "dsp/dspsetter.h"

int senderChannelOf(const QObject* sender)
{
    if (!sender)
        return -1;
    bool ok = false;
    const int ch = sender->property("ch").toInt(&ok);
    return ok ? ch : -1;
}

// ---------------------------------------------------------------------------------------
// DspParLimiter

DspParLimiter::DspParLimiter(QObject* parent) : DspPar(parent) {}

void DspParLimiter::reset()
{
    m_attack = 10;
    m_release = 500;
    m_hold = 100;
    m_threshold = -3;
    emit attackChanged(m_attack);
    emit releaseChanged(m_release);
    emit holdChanged(m_hold);
    emit thresholdChanged(m_threshold);
    sync();
}

void DspParLimiter::enableChange(bool b) { DSP_SETTER(m_enable, b, enableChanged); }
void DspParLimiter::attackChange(double v) { DSP_SETTER(m_attack, v, attackChanged); }
void DspParLimiter::releaseChange(double v) { DSP_SETTER(m_release, v, releaseChanged); }
void DspParLimiter::holdChange(double v) { DSP_SETTER(m_hold, v, holdChanged); }
void DspParLimiter::thresholdChange(double v) { DSP_SETTER(m_threshold, v, thresholdChanged); }

void DspParLimiter::storeCfg(QSettings& s, const QString& prefix)
{
    const QString k = prefix + objectName();
    s.setValue(k + "Attack", m_attack);
    s.setValue(k + "Release", m_release);
    s.setValue(k + "Hold", m_hold);
    s.setValue(k + "Threshold", m_threshold);
    s.setValue(k + "Enable", m_enable);
}

void DspParLimiter::loadCfg(QSettings& s, const QString& prefix)
{
    const QString k = prefix + objectName();
    m_attack = s.value(k + "Attack", m_attack).toDouble();
    m_release = s.value(k + "Release", m_release).toDouble();
    m_hold = s.value(k + "Hold", m_hold).toDouble();
    m_threshold = s.value(k + "Threshold", m_threshold).toDouble();
    m_enable = s.value(k + "Enable", m_enable).toBool();
    emit enableChanged(m_enable);
    emit attackChanged(m_attack);
    emit releaseChanged(m_release);
    emit holdChanged(m_hold);
    emit thresholdChanged(m_threshold);
    sync();
}

void DspParLimiter::writeData(QDataStream& out, int)
{
    out << m_attack << m_release << m_hold << m_threshold << m_enable;
}

void DspParLimiter::readData(QDataStream& in)
{
    double a = 0, r = 0, h = 0, t = 0;
    bool e = false;
    in >> a >> r >> h >> t >> e;
    if (dspTake(m_attack, a))
        emit attackChanged(a);
    if (dspTake(m_release, r))
        emit releaseChanged(r);
    if (dspTake(m_hold, h))
        emit holdChanged(h);
    if (dspTake(m_threshold, t))
        emit thresholdChanged(t);
    if (dspTake(m_enable, e))
        emit enableChanged(e);
}

void DspParLimiter::openLimDialog()
{
    openDialog(m_dialog, QStringLiteral("limiter"), dialogTitle(tr("Limiter")), SLOT(limDialogClose()));
}

void DspParLimiter::limDialogClose() { m_dialog = nullptr; }
void DspParLimiter::nextLimDialog() { navigate(true, m_dialog, "openLimDialog"); }
void DspParLimiter::prevLimDialog() { navigate(false, m_dialog, "openLimDialog"); }

// ---------------------------------------------------------------------------------------
// DspParDeesser

DspParDeesser::DspParDeesser(QObject* parent) : DspPar(parent) {}

void DspParDeesser::reset()
{
    m_attack = 10;
    m_release = 500;
    m_hold = 100;
    m_threshold = -3;
    m_freq = 5000;
    m_qf = 0.3;
    m_ratio = 5;
    emit attackChanged(m_attack);
    emit releaseChanged(m_release);
    emit holdChanged(m_hold);
    emit thresholdChanged(m_threshold);
    emit freqChanged(m_freq);
    emit qfChanged(m_qf);
    emit ratioChanged(m_ratio);
    sync();
}

void DspParDeesser::enableChange(bool b) { DSP_SETTER(m_enable, b, enableChanged); }
void DspParDeesser::attackChange(double v) { DSP_SETTER(m_attack, v, attackChanged); }
void DspParDeesser::releaseChange(double v) { DSP_SETTER(m_release, v, releaseChanged); }
void DspParDeesser::holdChange(double v) { DSP_SETTER(m_hold, v, holdChanged); }
void DspParDeesser::thresholdChange(double v) { DSP_SETTER(m_threshold, v, thresholdChanged); }
void DspParDeesser::freqChange(double v) { DSP_SETTER(m_freq, v, freqChanged); }
void DspParDeesser::qfChange(double v) { DSP_SETTER(m_qf, v, qfChanged); }
void DspParDeesser::ratioChange(double v) { DSP_SETTER(m_ratio, v, ratioChanged); }

void DspParDeesser::storeCfg(QSettings& s, const QString& prefix)
{
    const QString k = prefix + objectName();
    s.setValue(k + "Attack", m_attack);
    s.setValue(k + "Release", m_release);
    s.setValue(k + "Hold", m_hold);
    s.setValue(k + "Threshold", m_threshold);
    s.setValue(k + "Enable", m_enable);
    s.setValue(k + "Freq", m_freq);
    s.setValue(k + "Qf", m_qf);
    s.setValue(k + "Ratio", m_ratio);
}

void DspParDeesser::loadCfg(QSettings& s, const QString& prefix)
{
    const QString k = prefix + objectName();
    m_attack = s.value(k + "Attack", m_attack).toDouble();
    m_release = s.value(k + "Release", m_release).toDouble();
    m_hold = s.value(k + "Hold", m_hold).toDouble();
    m_threshold = s.value(k + "Threshold", m_threshold).toDouble();
    m_enable = s.value(k + "Enable", m_enable).toBool();
    m_freq = s.value(k + "Freq", m_freq).toDouble();
    m_qf = s.value(k + "Qf", m_qf).toDouble();
    m_ratio = s.value(k + "Ratio", m_ratio).toDouble();
    emit enableChanged(m_enable);
    emit attackChanged(m_attack);
    emit releaseChanged(m_release);
    emit holdChanged(m_hold);
    emit thresholdChanged(m_threshold);
    emit freqChanged(m_freq);
    emit qfChanged(m_qf);
    emit ratioChanged(m_ratio);
    sync();
}

void DspParDeesser::writeData(QDataStream& out, int)
{
    out << m_attack << m_release << m_hold << m_threshold << m_enable << m_freq << m_qf << m_ratio;
}

void DspParDeesser::readData(QDataStream& in)
{
    double a = 0, r = 0, h = 0, t = 0, f = 0, q = 0, ra = 0;
    bool e = false;
    in >> a >> r >> h >> t >> e >> f >> q >> ra;
    if (dspTake(m_attack, a))
        emit attackChanged(a);
    if (dspTake(m_release, r))
        emit releaseChanged(r);
    if (dspTake(m_hold, h))
        emit holdChanged(h);
    if (dspTake(m_threshold, t))
        emit thresholdChanged(t);
    if (dspTake(m_enable, e))
        emit enableChanged(e);
    if (dspTake(m_freq, f))
        emit freqChanged(f);
    if (dspTake(m_qf, q))
        emit qfChanged(q);
    if (dspTake(m_ratio, ra))
        emit ratioChanged(ra);
}

void DspParDeesser::openDeessDialog()
{
    openDialog(m_dialog, QStringLiteral("deesser"), dialogTitle(tr("De-Esser")), SLOT(deessDialogClose()));
}

void DspParDeesser::deessDialogClose() { m_dialog = nullptr; }
void DspParDeesser::prevDeessDialog() { navigate(false, m_dialog, "openDeessDialog"); }
void DspParDeesser::nextDeessDialog() { navigate(true, m_dialog, "openDeessDialog"); }

// ---------------------------------------------------------------------------------------
// DspParDucker

DspParDucker::DspParDucker(QObject* parent) : DspPar(parent) {}

void DspParDucker::setChannelCount(int n)
{
    m_roles = QVector<qint8>(qMax(0, n), qint8(None));
}

void DspParDucker::setMapArgs(const QStringList& args)
{
    const int n = args.value(2).toInt();
    if (n <= 0) {
        qCDebug(lcDsp, "Cannot set ducker channels for %d", id());
        return;
    }
    setChannelCount(n);
}

void DspParDucker::reset()
{
    m_attack = 10;
    m_release = 500;
    m_hold = 2000;
    m_threshold = -40;
    m_noise = 10;
    m_depth = -40;
    emit attackChanged(m_attack);
    emit releaseChanged(m_release);
    emit holdChanged(m_hold);
    emit thresholdChanged(m_threshold);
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
void DspParDucker::attackChange(double v) { DSP_SETTER(m_attack, v, attackChanged); }
void DspParDucker::releaseChange(double v) { DSP_SETTER(m_release, v, releaseChanged); }
void DspParDucker::holdChange(double v) { DSP_SETTER(m_hold, v, holdChanged); }
void DspParDucker::thresholdChange(double v) { DSP_SETTER(m_threshold, v, thresholdChanged); }
void DspParDucker::noiseChange(double v) { DSP_SETTER(m_noise, v, noiseChanged); }
void DspParDucker::depthChange(double v) { DSP_SETTER(m_depth, v, depthChanged); }

int DspParDucker::senderChannel() const
{
    return senderChannelOf(sender());
}

void DspParDucker::masterChange(bool b) { setRole(senderChannel(), b, Master); }
void DspParDucker::masterChange(int ch, bool b) { setRole(ch, b, Master); }
void DspParDucker::slaveChange(bool b) { setRole(senderChannel(), b, Slave); }
void DspParDucker::slaveChange(int ch, bool b) { setRole(ch, b, Slave); }

void DspParDucker::setRole(int ch, bool b, int role)
{
    if (ch < 0 || ch >= m_roles.size())
        return;
    if (m_busy || (b && m_roles.at(ch) == role))
        return;
    m_busy = true;
    m_roles[ch] = qint8(b ? role : None);
    emit masterChanged(ch, m_roles.at(ch) == Master);
    emit slaveChanged(ch, m_roles.at(ch) == Slave);
    m_busy = false;
    emit activeEnChanged(ch, m_mode != 0 && m_roles.at(ch) != None);
    sync();
}

void DspParDucker::storeCfg(QSettings& s, const QString& prefix)
{
    const QString k = prefix + objectName();
    s.setValue(k + "Attack", m_attack);
    s.setValue(k + "Release", m_release);
    s.setValue(k + "Hold", m_hold);
    s.setValue(k + "Threshold", m_threshold);
    s.setValue(k + "NoiseGain", m_noise);
    s.setValue(k + "Depth", m_depth);
    s.setValue(k + "Enable", m_mode);
    for (int ch = 0; ch < m_roles.size(); ++ch)
        s.setValue(k + "Active" + QString::number(ch), int(m_roles.at(ch)));
}

void DspParDucker::loadCfg(QSettings& s, const QString& prefix)
{
    const QString k = prefix + objectName();
    m_attack = s.value(k + "Attack", m_attack).toDouble();
    m_release = s.value(k + "Release", m_release).toDouble();
    m_hold = s.value(k + "Hold", m_hold).toDouble();
    m_threshold = s.value(k + "Threshold", m_threshold).toDouble();
    m_noise = s.value(k + "NoiseGain", m_noise).toDouble();
    m_depth = s.value(k + "Depth", m_depth).toDouble();
    const int mode = s.value(k + "Enable", m_mode).toInt();
    if (mode >= 0 && mode <= 2)
        m_mode = mode;
    for (int ch = 0; ch < m_roles.size(); ++ch) {
        const int role = s.value(k + "Active" + QString::number(ch), int(m_roles.at(ch))).toInt();
        if (role >= None && role <= Slave)
            m_roles[ch] = qint8(role);
    }
    emit enableChanged(m_mode != 0);
    emit enableFixedChanged(m_mode == 1);
    emit enableNoiseChanged(m_mode == 2);
    emit attackChanged(m_attack);
    emit releaseChanged(m_release);
    emit holdChanged(m_hold);
    emit thresholdChanged(m_threshold);
    emit noiseChanged(m_noise);
    emit depthChanged(m_depth);
    for (int ch = 0; ch < m_roles.size(); ++ch) {
        emit masterChanged(ch, m_roles.at(ch) == Master);
        emit slaveChanged(ch, m_roles.at(ch) == Slave);
        emit activeEnChanged(ch, m_mode != 0 && m_roles.at(ch) != None);
    }
    sync();
}

void DspParDucker::writeData(QDataStream& out, int)
{
    out << m_attack << m_release << m_hold << m_threshold << m_noise << m_depth << qint32(m_mode);
    for (qint8 role : qAsConst(m_roles))
        out << role;
}

void DspParDucker::readData(QDataStream& in)
{
    double a = 0, r = 0, h = 0, t = 0, n = 0, d = 0;
    qint32 mode = 0;
    in >> a >> r >> h >> t >> n >> d >> mode;
    if (dspTake(m_attack, a))
        emit attackChanged(a);
    if (dspTake(m_release, r))
        emit releaseChanged(r);
    if (dspTake(m_hold, h))
        emit holdChanged(h);
    if (dspTake(m_threshold, t))
        emit thresholdChanged(t);
    if (dspTake(m_noise, n))
        emit noiseChanged(n);
    if (dspTake(m_depth, d))
        emit depthChanged(d);
    if (dspTake(m_mode, mode)) {
        emit enableChanged(m_mode != 0);
        emit enableFixedChanged(m_mode == 1);
        emit enableNoiseChanged(m_mode == 2);
    }
    for (int ch = 0; ch < m_roles.size(); ++ch) {
        qint8 role = 0;
        in >> role;
        if (dspTake(m_roles[ch], role)) {
            emit masterChanged(ch, role == Master);
            emit slaveChanged(ch, role == Slave);
            emit activeEnChanged(ch, m_mode != 0 && role != None);
        }
    }
}

void DspParDucker::openDuckDialog() {}
void DspParDucker::duckDialogClose() { m_dialog = nullptr; }
