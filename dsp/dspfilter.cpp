/*
 * Implements the parameter objects for filter-like blocks: a multi-band equaliser, a crosspoint
 * matrix of levels and switches, and a single value with an enable flag, used by delay and
 * frequency shift. Map arguments size each object; settings store and load it. writeData sends
 * either the whole block (index -1) or one element, and decodeData reads the stream at once but
 * returns a DspApply closure that applies the values later. The equaliser runs as a parametric EQ,
 * a notch bank or a high/low-pass pair. A band's type word carries a filter code plus Pending and
 * Hidden flag bits, and deriveCode turns the kind, the enable flag and the half's slope into the
 * code actually used. In high/low-pass mode the bands split into a lower (high-pass) and an upper
 * (low-pass) half, and each half's order is the sum of its sections.
 */
#include "dsp/dspfilter.h"

#include "dsp/dspdynamics.h"
#include "dsp/dspsetter.h"

// ---------------------------------------------------------------------------------------
// DspParPeq

namespace {
const QVector<double>& defaultFreqs(int n)
{
    // Only band counts 3, 5, 7, 10, 11, 15 and 31 have tables. Any other count gets the empty
    // vector, and the returned reference stays valid because both are function statics.
    static const QHash<int, QVector<double>> tables = {
        {3, {100, 2500, 10000}},
        {5, {63, 250, 1000, 4000, 16000}},
        {7, {63, 160, 400, 1000, 2500, 6300, 16000}},
        {10, {31, 63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000}},
        {11, {50, 100, 150, 200, 250, 300, 350, 400, 450, 500, 550}},
        {15, {25, 40, 63, 100, 160, 250, 400, 630, 1000, 1600, 2500, 4000, 6300, 10000, 16000}},
        {31, {20,   25,   31,   40,   50,   62,   80,   100,  125,  160,  200,   250,   320,   400,   500,  640,
              800,  1000, 1250, 1600, 2000, 2500, 3200, 4000, 5000, 6400, 8000, 10000, 13000, 16000, 20000}},
    };
    static const QVector<double> none;
    auto it = tables.constFind(n);
    return it == tables.constEnd() ? none : *it;
}
}  // namespace

// Falls back to 1000 Hz when the count has no table or the index is outside it; defaultFreq(0, 4)
// gives 1000.
double DspParPeq::defaultFreq(int i, int n)
{
    const QVector<double>& table = defaultFreqs(n);
    return (i >= 0 && i < table.size()) ? table.at(i) : 1000.0;
}

// For 15 and 31 bands, the two edge bands get Q 1 and the inner ones 2 or 3: defaultQ(0, 15) is
// 1.0 and defaultQ(7, 15) is 2.0. Counts without a table always get 1.0.
double DspParPeq::defaultQ(int i, int n)
{
    if (i < 0 || i >= n || defaultFreqs(n).isEmpty())
        return 1.0;
    switch (n) {
    case 3: return 0.2;
    case 5: return 0.5;
    case 7: return 0.8;
    case 10: return 1.0;
    case 11: return 50.0;
    case 15: return (i == 0 || i == 14) ? 1.0 : 2.0;
    case 31: return (i == 0 || i == 30) ? 1.0 : 3.0;
    default: return 1.0;
    }
}

DspParPeq::DspParPeq(QObject* parent) : DspPar(parent) {}

void DspParPeq::setBandCount(int n)
{
    // A negative count gives no bands; all earlier band values are discarded.
    m_bands = PeqBandList(qMax(0, n));
}

void DspParPeq::setMapArgs(const QStringList& args)
{
    // Argument 2 is the base count, and later words add to it or set options. The number after
    // "append" is itself visited as a word on the next pass but matches nothing.
    qint64 count = args.value(2).toInt();
    for (int i = 3; i < args.size(); ++i) {
        const QString& word = args.at(i);
        if (word == QLatin1String("append"))
            count += args.value(i + 1).toInt();  // 64 bits: no number of appends can overflow
        else if (word == QLatin1String("notch") && m_kind != HpfLpf)
            m_kind = NotchBank;
        else if (word == QLatin1String("hpflpf"))
            m_kind = HpfLpf;
        else if (word == QLatin1String("nosave"))
            setProperty("nosave", true);
        else if (word == QLatin1String("allpeaking"))
            setProperty("allpeaking", true);
    }
    // The index and the enable flag, then gain, Q, frequency and type word per band.
    const int bands = dspMapCount(this, count, dspMaxElements(5, 28));
    if (bands <= 0) {
        qCDebug(lcDsp, "Cannot set peq bands for %d", id());
        return;
    }
    setBandCount(bands);
    // This must follow the loop, because the defaults depend on the kind the options just chose.
    fillDefaultBands();  // the class defaults; nothing is sent while the map loads
}

bool DspParPeq::isBandActive(int b) const
{
    // A type holding only flag bits outside PeqCodeMask, such as Pending alone, counts as
    // inactive.
    return b >= 0 && b < m_bands.size() && (m_bands.at(b).type & PeqCodeMask) != 0;
}

bool DspParPeq::isBandHidden(int b) const
{
    return b >= 0 && b < m_bands.size() && (m_bands.at(b).type & PeqHidden) != 0;
}

// Hidden bands are left out, so a parametric EQ reshaped by resetToSize reports only the bands it
// shows.
int DspParPeq::visibleBandCount() const
{
    int n = 0;
    for (const PeqBand& band : m_bands)
        if (!(band.type & PeqHidden))
            ++n;
    return n;
}

namespace {
// The filter order a section adds to its half.
int sectionOrder(qint32 type)
{
    // Second-order passes add 2 and first-order passes add 1. Every other code, such as shelf,
    // peaking or notch, adds nothing.
    const int code = type & PeqCodeMask;
    if (code == PeqLowPass2 || code == PeqHighPass2)
        return 2;
    if (code == PeqLowPass1 || code == PeqHighPass1)
        return 1;
    return 0;
}
}  // namespace

bool DspParPeq::halfOf(int b, int* first, int* end) const
{
    // The upper half takes the odd band: with 5 bands, half is 2, so bands 0-1 are lower and 2-4
    // upper. With fewer than 2 bands it returns false and leaves first and end untouched.
    const int half = m_bands.size() / 2;
    if (half == 0 || b < 0 || b >= m_bands.size())
        return false;
    *first = b < half ? 0 : half;
    *end = b < half ? half : m_bands.size();
    return true;
}

int DspParPeq::slope(int b) const
{
    int first = 0, end = 0;
    // Outside HpfLpf the slope is 0. With lower sections HP2, HP2 and HP1 the slope is 2+2+1 = 5.
    if (m_kind != HpfLpf || !halfOf(b, &first, &end))
        return 0;
    int order = 0;
    for (int i = first; i < end; ++i)
        order += sectionOrder(m_bands.at(i).type);
    return order;
}

DspParPeq::Slopes DspParPeq::slopes() const
{
    // order[0] is the lower half's slope and order[1] the upper's; slope(half) picks the first
    // band of the upper half.
    const int half = m_bands.size() / 2;
    return Slopes{{slope(0), slope(half)}};
}

// Keeps a running slope per half across a series of calls. It first counts the requested type's
// order, so deriveCode sees the slope that type would give, then swaps that for the order of the
// code deriveCode chose. The band must be in range, since nothing here checks it.
void DspParPeq::retype(int b, qint32 type, Slopes& slopes)
{
    const int h = b < m_bands.size() / 2 ? 0 : 1;
    slopes.order[h] += sectionOrder(type) - sectionOrder(m_bands.at(b).type);
    m_bands[b].type = type;
    deriveCode(b, slopes.order[h]);
    slopes.order[h] += sectionOrder(m_bands.at(b).type) - sectionOrder(type);
}

void DspParPeq::deriveCode(int b)
{
    deriveCode(b, slope(b));
}

void DspParPeq::deriveCode(int b, int halfSlope)
{
    qint32& type = m_bands[b].type;
    // While the block is off, codes stay as they are and any nonzero type is only marked Pending;
    // enableChange later derives the real code.
    if (!m_enable) {
        if (type != 0)
            type |= Pending;
        return;
    }
    // A type with no code bits is left as is, Pending included, so inactive bands stay inactive.
    if ((type & PeqCodeMask) == 0)
        return;
    const int count = m_bands.size();
    int code = PeqOff;
    switch (m_kind) {
    case Parametric:
        if (allPeaking())
            code = PeqPeaking;
        else
            code = b == 0 ? PeqLowShelf : (b == count - 1 ? PeqHighShelf : PeqPeaking);
        break;
    case NotchBank:
        code = PeqNotch;
        break;
    default: {
        const int half = count / 2;
        if (half == 0)
            return;
        const int p = b % half;
        const int s = halfSlope;
        const bool lower = b < half;
        // With slope s = 5, positions 0 and 1 are second order (p < 2). Position 2 equals s/2 with
        // s odd, so it becomes first order, and later positions are off.
        if (p < s / 2 || (p == s / 2 && s % 2 == 0))
            code = lower ? PeqHighPass2 : PeqLowPass2;
        else if (p == s / 2)
            code = lower ? PeqHighPass1 : PeqLowPass1;
        else
            code = PeqOff;
        break;
    }
    }
    // The assignment replaces the whole word, so Pending and Hidden bits are dropped along with
    // the old code.
    type = code;
}

int DspParPeq::senderBand() const
{
    // Returns -1 when the sender has no usable "ch" property or names a band that does not exist.
    const int b = senderChannelOf(sender());
    return (b >= 0 && b < m_bands.size()) ? b : -1;
}

void DspParPeq::setValue(int b, Field field, double v)
{
    if (b < 0 || b >= m_bands.size())
        return;
    auto ref = [field](PeqBand& band) -> double& {
        return field == Gain ? band.gain : (field == Q ? band.q : band.freq);
    };
    // An unchanged value returns here, so it neither syncs nor enables the block.
    if (ref(m_bands[b]) == v)
        return;
    auto emitFor = [this, field](int band, double value) {
        if (field == Gain)
            emit gainChanged(band, value);
        else if (field == Q)
            emit qfChanged(band, value);
        else
            emit freqChanged(band, value);
    };
    int first = 0, end = 0;
    // In HpfLpf the value is copied to every section of the half, but the signal reports only band
    // b, and the whole block is synced because several bands changed.
    if (m_kind == HpfLpf && halfOf(b, &first, &end)) {
        // One filter per half: every section of the half carries the same value.
        for (int i = first; i < end; ++i)
            ref(m_bands[i]) = v;
        emitFor(b, v);
        sync(-1);
    } else {
        ref(m_bands[b]) = v;
        emitFor(b, v);
        sync(b);
    }
    // Editing any value switches the block on and activates the band; both calls do nothing when
    // that is already so.
    if (!m_enable)
        enableChange(true);
    activeChange(b, true);
}

void DspParPeq::gainChange(double v) { setValue(senderBand(), Gain, v); }
void DspParPeq::qfChange(double v) { setValue(senderBand(), Q, v); }
void DspParPeq::qfChange(int band, double v) { setValue(band, Q, v); }
void DspParPeq::freqChange(double v) { setValue(senderBand(), Freq, v); }
void DspParPeq::freqChange(int band, double v) { setValue(band, Freq, v); }

// Used when a handle is dragged. Unlike setValue it neither enables the block nor activates the
// band, and signals fire only for band b, compared against its own old values.
void DspParPeq::gainAndFreqChange(int b, double gain, double freq)
{
    if (b < 0 || b >= m_bands.size())
        return;
    // A high/low-pass half is one filter: the handle moves every section of it.
    int first = b, end = b + 1;
    const bool wholeHalf = m_kind == HpfLpf && halfOf(b, &first, &end);
    const PeqBand before = m_bands.at(b);
    for (int i = first; i < end; ++i) {
        m_bands[i].gain = gain;
        m_bands[i].freq = freq;
    }
    if (before.gain != gain)
        emit gainChanged(b, gain);
    if (before.freq != freq)
        emit freqChanged(b, freq);
    if (before.gain != gain || before.freq != freq)
        sync(wholeHalf ? -1 : b);
}

void DspParPeq::activeChange(bool b)
{
    const int band = senderBand();
    if (band >= 0)
        activeChange(band, b);
}

void DspParPeq::activeChange(int b, bool on)
{
    // Asking for the state the band already has does nothing.
    if (b < 0 || b >= m_bands.size() || isBandActive(b) == on)
        return;
    if (m_kind != HpfLpf) {
        // Setting PeqPeaking lets deriveCode pick the kind's real code: shelf, peaking or notch,
        // or Pending while the block is off.
        m_bands[b].type = on ? PeqPeaking : 0;
        deriveCode(b);
        emit activeChanged(b, on);
        sync(b);
        return;
    }
    int first = 0, end = 0;
    if (!halfOf(b, &first, &end))
        return;
    // The sections carry no code yet: the slope decides which of them filter.
    for (int i = b; i < end; ++i)
        m_bands[i].type = on ? Pending : 0;
    emit activeChanged(b, on);
    emit slopeChanged(b, slope(b));
    sync(-1);
}

void DspParPeq::slopeChange(int s)
{
    const int b = senderBand();
    const int half = m_bands.size() / 2;
    // The slope applies to the sender's half and only in HpfLpf mode; asking for the current slope
    // does nothing.
    if (m_kind != HpfLpf || b < 0 || half == 0 || s == slope(b))
        return;
    const bool lower = b < half;
    const int first = lower ? 0 : half;
    const int last = lower ? half : m_bands.size();
    int r = s;
    // Spends s as second-order sections first, then one first-order section for an odd remainder,
    // and turns the rest off. s = 5 over four sections gives HP2, HP2, HP1, Off.
    for (int i = first; i < last; ++i) {
        if (r >= 2) {
            m_bands[i].type = lower ? PeqHighPass2 : PeqLowPass2;
            r -= 2;
        } else if (r == 1) {
            m_bands[i].type = lower ? PeqHighPass1 : PeqLowPass1;
            r = 0;
        } else {
            m_bands[i].type = PeqOff;
        }
    }
    // Retyping each section with the running totals lets deriveCode reconcile the layout, or mark
    // it Pending while the block is off.
    Slopes current = slopes();
    for (int i = first; i < last; ++i)
        retype(i, m_bands.at(i).type, current);
    emit slopeChanged(b, slope(b));
    emit activeChanged(b, isBandActive(b));
    if (!m_enable)
        enableChange(true);
    sync(-1);
}

void DspParPeq::enableChange(bool b)
{
    // Turning the block off marks every nonzero type Pending. Turning it on derives a real code
    // for each band that has code bits, using each half's slope.
    if (m_enable == b)
        return;
    m_enable = b;
    Slopes current = slopes();
    for (int i = 0; i < m_bands.size(); ++i)
        retype(i, m_bands.at(i).type, current);
    emit enableChanged(b);
    sync(-1);
}

// Emits all four values unconditionally, so controls follow even when nothing changed.
void DspParPeq::emitBand(int b)
{
    const PeqBand& band = m_bands.at(b);
    emit gainChanged(b, band.gain);
    emit qfChanged(b, band.q);
    emit freqChanged(b, band.freq);
    emit activeChanged(b, isBandActive(b));
}

void DspParPeq::resetBands()
{
    fillDefaultBands();
    // Notch banks report a slope of 0 for both halves.
    if (m_kind == NotchBank) {
        const int half = m_bands.size() / 2;
        emit slopeChanged(0, 0);
        emit slopeChanged(half, 0);
    }
    sync(-1);
}

void DspParPeq::fillDefaultBands()
{
    const int count = m_bands.size();
    const int half = count / 2;
    // The snapshot is taken before any band changes; retype keeps it current as each band is
    // rewritten.
    Slopes current = slopes();
    for (int i = 0; i < count; ++i) {
        PeqBand& band = m_bands[i];
        band.gain = 0;
        qint32 type = 0;
        switch (m_kind) {
        case Parametric:
            band.freq = defaultFreq(i, count);
            band.q = defaultQ(i, count);
            type = Pending;
            break;
        case NotchBank:
            band.freq = defaultFreq(i, count);
            band.q = 3;
            type = 0;
            break;
        // The lower half starts at 100 Hz and the upper at 12000 Hz, all sections second order.
        // deriveCode turns the upper ones into low-pass and trims the layout to the half's slope.
        default:
            band.freq = i < half ? 100 : 12000;
            band.q = 0.8;
            type = Pending | PeqHighPass2;
            break;
        }
        // No sync here: setMapArgs calls this while the map loads, and resetBands syncs
        // afterwards.
        retype(i, type, current);
        emitBand(i);
    }
}

void DspParPeq::resetToSize(int n)
{
    // Only a parametric EQ can be reshaped; other kinds, and a size below 1, fall back to a full
    // reset.
    if (m_kind != Parametric || n < 1) {
        resetBands();
        return;
    }
    const int last = m_bands.size() - 1;
    // The band count stays the same while an n-band layout is laid over it. With 10 bands and n =
    // 5, bands 0-3 take 63-4000 Hz, bands 4-8 are hidden at 20000 Hz, and band 9 takes 16000 Hz.
    for (int i = 0; i <= last; ++i) {
        PeqBand& band = m_bands[i];
        band.gain = 0;
        if (i == last) {
            band.freq = defaultFreq(n - 1, n);
            band.q = defaultQ(n - 1, n);
        } else {
            band.freq = i < n - 1 ? defaultFreq(i, n) : 20000.0;
            band.q = defaultQ(i, n);
        }
        // The bands that stay visible get type 0, so after a reshape every band starts inactive.
        band.type = (i >= n - 1 && i < last) ? PeqHidden : 0;
        deriveCode(i, 0);  // parametric: no slope
        emitBand(i);
    }
    sync(-1);
}

void DspParPeq::storeCfg(QSettings& s, const QString& prefix)
{
    const QString k = prefix + objectName();
    // The flag key is "Enabled", unlike the "Enable" used by the dynamics blocks. Types are saved
    // with their flag bits.
    s.setValue(k + "Enabled", m_enable);
    for (int i = 0; i < m_bands.size(); ++i) {
        const QString n = QString::number(i);
        const PeqBand& band = m_bands.at(i);
        s.setValue(k + "Gain" + n, band.gain);
        s.setValue(k + "Qf" + n, band.q);
        s.setValue(k + "Freq" + n, band.freq);
        s.setValue(k + "Type" + n, int(band.type));
    }
}

void DspParPeq::loadCfg(QSettings& s, const QString& prefix)
{
    const QString k = prefix + objectName();
    // The band count comes from the map, not the settings. Types are restored exactly as saved,
    // without deriveCode.
    m_enable = s.value(k + "Enabled", m_enable).toBool();
    for (int i = 0; i < m_bands.size(); ++i) {
        const QString n = QString::number(i);
        PeqBand& band = m_bands[i];
        band.gain = dspFinite(s.value(k + "Gain" + n), band.gain);
        band.q = dspFinite(s.value(k + "Qf" + n), band.q);
        band.freq = dspFinite(s.value(k + "Freq" + n), band.freq);
        band.type = s.value(k + "Type" + n, int(band.type)).toInt();
    }
    emit enableChanged(m_enable);
    for (int i = 0; i < m_bands.size(); ++i)
        emitBand(i);
    emit slopeChanged(0, slope(0));
    emit slopeChanged(m_bands.size() / 2, slope(m_bands.size() / 2));
    sync(-1);
}

void DspParPeq::writeData(QDataStream& out, int index)
{
    // An equaliser without bands (a map error) has nothing to tell the machine.
    if (m_bands.isEmpty() || index >= m_bands.size() || index < -1)
        return;
    // Index -1 sends the enable flag and then every band. An index of 0 or more sends just that
    // band, without the flag. Any other index sends nothing at all.
    out << qint32(index);
    auto writeBand = [&out](const PeqBand& band) { out << band.gain << band.q << band.freq << band.type; };
    if (index >= 0) {
        writeBand(m_bands.at(index));
        return;
    }
    out << m_enable;
    for (const PeqBand& band : qAsConst(m_bands))
        writeBand(band);
}

// The type is taken as sent, without deriveCode. activeChanged fires only when the band's active
// state flips.
void DspParPeq::applyBand(int b, double gain, double q, double freq, qint32 type)
{
    if (b < 0 || b >= m_bands.size())
        return;
    PeqBand& band = m_bands[b];
    const bool wasActive = isBandActive(b);
    if (dspTake(band.gain, gain))
        emit gainChanged(b, gain);
    if (dspTake(band.q, q))
        emit qfChanged(b, q);
    if (dspTake(band.freq, freq))
        emit freqChanged(b, freq);
    band.type = type;
    if (isBandActive(b) != wasActive)
        emit activeChanged(b, !wasActive);
}

DspApply DspParPeq::decodeData(QDataStream& in)
{
    if (m_bands.isEmpty())
        return [] {};  // as written: no data at all
    // The index is read before the layout is chosen, because it decides whether one band or all of
    // them follow.
    qint32 index = 0;
    dspRead(in, index);
    struct Values {
        double gain = 0, q = 0, freq = 0;
        qint32 type = 0;
    };
    auto readBand = [&in] {
        Values v;
        dspRead(in, v.gain, v.q, v.freq, v.type);
        return v;
    };
    if (index >= 0) {
        const Values v = readBand();  // an index beyond the bands is read and dropped
        return [this, index, v] { applyBand(index, v.gain, v.q, v.freq, v.type); };
    }
    // Any index below -1 marks the stream corrupt and returns an empty DspApply.
    if (index != -1) {
        in.setStatus(QDataStream::ReadCorruptData);
        return {};
    }
    bool enable = false;
    dspRead(in, enable);
    // Expects one record per band the EQ has now; a different count in the data would leave the
    // stream out of step.
    QVector<Values> values(m_bands.size());
    for (Values& v : values)
        v = readBand();
    return [this, enable, values] {
        if (dspTake(m_enable, enable))
            emit enableChanged(enable);
        for (int i = 0; i < m_bands.size() && i < values.size(); ++i)
            applyBand(i, values.at(i).gain, values.at(i).q, values.at(i).freq, values.at(i).type);
        const int half = m_bands.size() / 2;
        emit slopeChanged(0, slope(0));
        emit slopeChanged(half, slope(half));
    };
}

void DspParPeq::openPeqDialog()
{
    // The dialog title follows the kind: notch bank, high/low-pass, or parametric.
    const QString base = m_kind == NotchBank ? tr("Notch") : (m_kind == HpfLpf ? tr("HPF / LPF") : tr("gPEQ"));
    openDialog(m_dialog, QStringLiteral("peq"), dialogTitle(base), SLOT(peqDialogClose()));
}

void DspParPeq::peqDialogClose() { m_dialog = nullptr; }
void DspParPeq::prevPeqDialog() { navigate(false, m_dialog, "openPeqDialog"); }
void DspParPeq::nextPeqDialog() { navigate(true, m_dialog, "openPeqDialog"); }

void DspParPeq::openCopyDialog()
{
    execDialog(QStringLiteral("copy"));
}

// ---------------------------------------------------------------------------------------
// DspParMatrix

DspParMatrix::DspParMatrix(QObject* parent) : DspPar(parent) {}

void DspParMatrix::setCount(int n)
{
    // Both vectors are created at the same length; every per-crosspoint loop indexes both with the
    // same index.
    n = qMax(0, n);
    m_levels = QVector<double>(n, 0.0);
    m_switches = QVector<bool>(n, false);
}

void DspParMatrix::setMapArgs(const QStringList& args)
{
    // The index, then a level and a switch per crosspoint.
    const int n = dspMapCount(this, args.value(2).toInt(), dspMaxElements(4, 9));
    if (n <= 0) {
        qCDebug(lcDsp, "Cannot set matrix channels for %d", id());
        return;
    }
    setCount(n);
}

int DspParMatrix::firstEnabled() const
{
    // Returns -1 when no switch is on.
    return m_switches.indexOf(true);
}

void DspParMatrix::volumeChange(double v)
{
    volumeChange(senderChannelOf(sender()), v);
}

void DspParMatrix::volumeChange(int i, double v)
{
    // The signal and the sync happen only when dspTakeAt returns true; the sender-based overload
    // passes -1 for a sender without a channel.
    if (!dspTakeAt(m_levels, i, v))
        return;
    emit volumeChanged(i, v);
    sync(i);
}

void DspParMatrix::enableChange(bool b)
{
    enableChange(senderChannelOf(sender()), b);
}

void DspParMatrix::enableChange(int i, bool b)
{
    if (!dspTakeAt(m_switches, i, b))
        return;
    emit enableChanged(i, b);
    sync(i);
}

// Works like a radio group: crosspoint i goes on and every other goes off. Only the ones that
// change emit and sync, so {on, off, on, off} with i = 1 gives three syncs. An out-of-range i
// changes nothing.
void DspParMatrix::enableChangeSingle(int i)
{
    if (i < 0 || i >= count())
        return;
    for (int j = 0; j < count(); ++j) {
        const bool on = j == i;
        if (m_switches.at(j) == on)
            continue;
        m_switches[j] = on;
        emit enableChanged(j, on);
        sync(j);
    }
}

void DspParMatrix::reset()
{
    for (int i = 0; i < count(); ++i) {
        m_levels[i] = 0;
        m_switches[i] = false;
        emit volumeChanged(i, 0);
        emit enableChanged(i, false);
    }
    sync(-1);
}

void DspParMatrix::storeCfg(QSettings& s, const QString& prefix)
{
    const QString k = prefix + objectName();
    for (int i = 0; i < count(); ++i) {
        // Keys are "Db" and "Enable" followed by the crosspoint number.
        s.setValue(k + "Db" + QString::number(i), m_levels.at(i));
        s.setValue(k + "Enable" + QString::number(i), bool(m_switches.at(i)));
    }
}

void DspParMatrix::loadCfg(QSettings& s, const QString& prefix)
{
    const QString k = prefix + objectName();
    for (int i = 0; i < count(); ++i) {
        m_levels[i] = dspFinite(s.value(k + "Db" + QString::number(i)), m_levels.at(i));
        m_switches[i] = s.value(k + "Enable" + QString::number(i), bool(m_switches.at(i))).toBool();
        emit volumeChanged(i, m_levels.at(i));
        emit enableChanged(i, m_switches.at(i));
    }
    sync(-1);
}

// Each record is a level as a double followed by its switch as a bool.
void DspParMatrix::writeData(QDataStream& out, int index)
{
    // A matrix without crosspoints (a map error) has nothing to tell the machine.
    if (count() == 0 || index >= count() || index < -1)
        return;
    out << qint32(index);
    if (index >= 0) {
        out << m_levels.at(index) << bool(m_switches.at(index));
        return;
    }
    for (int i = 0; i < count(); ++i)
        out << m_levels.at(i) << bool(m_switches.at(i));
}

DspApply DspParMatrix::decodeData(QDataStream& in)
{
    if (count() == 0)
        return [] {};  // as written: no data at all
    qint32 index = 0;
    dspRead(in, index);
    // Indices below -1 mark the stream corrupt; -1 means every crosspoint follows.
    if (index < -1) {
        in.setStatus(QDataStream::ReadCorruptData);
        return {};
    }
    // One crosspoint (an index beyond the count is read and dropped) or all of them.
    const int first = index >= 0 ? index : 0;
    const int n = index >= 0 ? 1 : count();
    QVector<double> levels(n);
    QVector<bool> switches(n);
    for (int i = 0; i < n; ++i) {
        double v = 0;
        bool b = false;
        dspRead(in, v, b);
        levels[i] = v;
        switches[i] = b;
    }
    return [this, first, levels, switches] {
        for (int k = 0; k < levels.size(); ++k) {
            const int i = first + k;
            // Stops at the first index past the count, so a single record with an oversized index
            // is read but never applied.
            if (i < 0 || i >= count())
                return;
            if (dspTake(m_levels[i], levels.at(k)))
                emit volumeChanged(i, levels.at(k));
            if (dspTake(m_switches[i], switches.at(k)))
                emit enableChanged(i, switches.at(k));
        }
    };
}

void DspParMatrix::openMatrixDialog()
{
    openDialog(m_dialog, QStringLiteral("matrix"), dialogTitle(objectName()), SLOT(matrixDialogClose()));
}

void DspParMatrix::matrixDialogClose() { m_dialog = nullptr; }
void DspParMatrix::nextMatrixDialog() { navigate(true, m_dialog, "openMatrixDialog"); }
void DspParMatrix::prevMatrixDialog() { navigate(false, m_dialog, "openMatrixDialog"); }

// ---------------------------------------------------------------------------------------
// DspParSwitchedValue

DspParSwitchedValue::DspParSwitchedValue(const char* key, double defaultValue, QObject* parent)
    : DspPar(parent), m_key(key), m_default(defaultValue), m_value(defaultValue)
{
}

void DspParSwitchedValue::reset()
{
    // Only the value goes back to its default; the enable flag stays.
    m_value = m_default;
    emitValue(m_value);
    sync();
}

void DspParSwitchedValue::enableChange(bool b) { DSP_SETTER(m_enable, b, enableChanged); }
// emitValue takes the place that a signal takes in the other setters.
void DspParSwitchedValue::changeValue(double v) { DSP_SETTER(m_value, v, emitValue); }

void DspParSwitchedValue::storeCfg(QSettings& s, const QString& prefix)
{
    const QString k = prefix + objectName();
    // The value's key comes from the constructor, "Delay" or "Freq", so the two blocks keep
    // separate settings.
    s.setValue(k + m_key, m_value);
    s.setValue(k + "Enable", m_enable);
}

void DspParSwitchedValue::loadCfg(QSettings& s, const QString& prefix)
{
    const QString k = prefix + objectName();
    m_value = dspFinite(s.value(k + m_key), m_value);
    m_enable = s.value(k + "Enable", m_enable).toBool();
    emit enableChanged(m_enable);
    emitValue(m_value);
    sync();
}

void DspParSwitchedValue::writeData(QDataStream& out, int)
{
    // The index is ignored; the value comes first and then the flag, matching decodeData.
    out << m_value << m_enable;
}

DspApply DspParSwitchedValue::decodeData(QDataStream& in)
{
    double v = 0;
    bool e = false;
    dspRead(in, v, e);
    return [this, v, e] {
        if (dspTake(m_value, v))
            emitValue(v);
        if (dspTake(m_enable, e))
            emit enableChanged(e);
    };
}

// ---------------------------------------------------------------------------------------
// DspParDelay

DspParDelay::DspParDelay(QObject* parent) : DspParSwitchedValue("Delay", 0, parent) {}

void DspParDelay::setMapArgs(const QStringList& args)
{
    // The maximum comes from the third map argument, with 0.0 passed to dspFinite alongside it.
    m_maximum = dspFinite(args.value(2), 0.0);
}

// Both subclasses' edit slots forward to the shared value setter.
void DspParDelay::delayChange(double v) { changeValue(v); }

void DspParDelay::openDelayDialog()
{
    openDialog(m_dialog, QStringLiteral("delay"), dialogTitle(tr("Delay")), SLOT(delayDialogClose()));
}

void DspParDelay::delayDialogClose() { m_dialog = nullptr; }
void DspParDelay::prevDelayDialog() { navigate(false, m_dialog, "openDelayDialog"); }
void DspParDelay::nextDelayDialog() { navigate(true, m_dialog, "openDelayDialog"); }

// ---------------------------------------------------------------------------------------
// DspParFrshift

DspParFrshift::DspParFrshift(QObject* parent) : DspParSwitchedValue("Freq", 5, parent) {}

void DspParFrshift::freqChange(double v) { changeValue(v); }

void DspParFrshift::openFrshiftDialog()
{
    openDialog(m_dialog, QStringLiteral("frshift"), dialogTitle(tr("Frequency shift")), SLOT(frshiftDialogClose()));
}

void DspParFrshift::frshiftDialogClose() { m_dialog = nullptr; }
void DspParFrshift::nextFrshiftDialog() { navigate(true, m_dialog, "openFrshiftDialog"); }
void DspParFrshift::prevFrshiftDialog() { navigate(false, m_dialog, "openFrshiftDialog"); }
