/*
 * Designs the second-order (biquad) coefficients of each equaliser band for display and evaluates
 * the combined response. computeBiquad turns a band's type, freq, q and gain into coefficients
 * normalised by a0 and stores them in place, and computeBiquads applies it to a main list and any
 * extra lists. responseDb multiplies each band's transfer value at one unit-circle point and
 * converts the magnitude to dB. It reads only the stored coefficients, so they must be computed
 * after any parameter change.
 */
#include "widgets/filtermath.h"

#include <algorithm>
#include <cmath>

double toDb(double x)
{
    // The negated test sends zero, negative values and NaN to the -144 floor; toDb(10) is 20.
    if (!(x > 0.0))
        return -144.0;
    return 20.0 * std::log10(x);
}

double fromDb(double x)
{
    // fromDb(-6) is about 0.501, and fromDb(20) is 10.
    return std::pow(10.0, x / 20.0);
}

static void setUnity(PeqBand& b)
{
    b.b0 = 1.0;
    b.b1 = b.b2 = b.a1 = b.a2 = 0.0;
}

void computeBiquad(PeqBand& band)
{
    const int code = band.type & PeqCodeMask;
    // A bypassed band, a band that is off or an unknown code gives unity (b0 = 1), a flat 0 dB,
    // without any design.
    if ((band.type & PeqBypass) || code == PeqOff || code > PeqHighShelf) {
        setUnity(band);
        return;
    }
    // A is 10^(gain / 40), the square root of the linear gain: a gain of 12 gives about 1.995.
    const double A = std::pow(10.0, band.gain * 0.5 / 20.0);
    // Angular frequency per sample: 1000 Hz at 48000 gives about 0.1309 radians.
    const double w = 2.0 * M_PI * band.freq / PeqSampleRate;
    const double s = std::sin(w);
    const double c = std::cos(w);
    // A zero, negative or undefined q would divide by zero; the narrowest sensible value
    // stands in for it.
    double q = band.q;
    if (!(q >= 0.001))
        q = 0.001;
    const double alpha = s / (2.0 * q);

    // Mute keeps these defaults, so its numerator is zero and its response reads -144 dB; a0 = 1
    // makes the final division harmless.
    double b0 = 0, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
    switch (code) {
    case PeqMute:
        break;
    case PeqLowPass2:
        b0 = A * (1 - c) / 2;
        b1 = A * (1 - c);
        b2 = A * (1 - c) / 2;
        a0 = 1 + alpha;
        a1 = -2 * c;
        a2 = 1 - alpha;
        break;
    // First-order sections use only b0, b1 and a1; b2 and a2 stay zero.
    case PeqLowPass1: {
        const double k = s / q;
        b0 = k;
        b1 = k;
        a1 = 2 * k - 1;
        break;
    }
    case PeqHighPass2:
        b0 = A * (1 + c) / 2;
        b1 = -A * (1 + c);
        b2 = A * (1 + c) / 2;
        a0 = 1 + alpha;
        a1 = -2 * c;
        a2 = 1 - alpha;
        break;
    case PeqHighPass1:
        b0 = 1;
        b1 = -1;
        a1 = s / (2 * q) - 1;
        break;
    case PeqBandPass:
        b0 = A * alpha;
        b2 = -A * alpha;
        a0 = 1 + alpha;
        a1 = -2 * c;
        a2 = 1 - alpha;
        break;
    case PeqNotch:
        b0 = A;
        b1 = -2 * A * c;
        b2 = A;
        a0 = 1 + alpha;
        a1 = -2 * c;
        a2 = 1 - alpha;
        break;
    case PeqPeaking: {
        // Narrow peaks at low frequencies are drawn no narrower than q 35.
        const double qp = band.freq < 100.0 ? std::min(q, 35.0) : q;
        // Boost and cut of the same size are exact mirror images.
        const double beta = A <= 1.0 ? (s / qp) * A : (s / qp) / A;
        b0 = 1 + beta * A;
        b1 = -2 * c;
        b2 = 1 - beta * A;
        a0 = 1 + beta / A;
        a1 = -2 * c;
        a2 = 1 - beta / A;
        break;
    }
    case PeqLowShelf:
    case PeqHighShelf: {
        const double S = band.freq < 100.0 ? std::min(q, 35.0) : q;
        // A steep slope with a large gain would take the root of a negative number;
        // the steepest real shelf (root 0) is drawn instead.
        const double root = std::max(0.0, 0.5 * (A + 1.0 / A) * (1.0 / S - 1.0) + 2.0);
        const double sigma = (s / 2.0) * std::sqrt(root);
        const double ra = 2.0 * std::sqrt(A) * sigma;
        if (code == PeqLowShelf) {
            b0 = A * ((A + 1) - (A - 1) * c + ra);
            b1 = 2 * A * ((A - 1) - (A + 1) * c);
            b2 = A * ((A + 1) - (A - 1) * c - ra);
            a0 = (A + 1) + (A - 1) * c + ra;
            a1 = -2 * ((A - 1) + (A + 1) * c);
            a2 = (A + 1) + (A - 1) * c - ra;
        } else {
            b0 = A * ((A + 1) + (A - 1) * c + ra);
            b1 = -2 * A * ((A - 1) + (A + 1) * c);
            b2 = A * ((A + 1) + (A - 1) * c - ra);
            a0 = (A + 1) - (A - 1) * c + ra;
            a1 = 2 * ((A - 1) - (A + 1) * c);
            a2 = (A + 1) - (A - 1) * c - ra;
        }
        break;
    }
    default:
        break;
    }
    // Dividing by a0 leaves the denominator as 1 + a1 z + a2 z^2, the form bandResponse assumes.
    band.b0 = b0 / a0;
    band.b1 = b1 / a0;
    band.b2 = b2 / a0;
    band.a1 = a1 / a0;
    band.a2 = a2 / a0;
}

void computeBiquads(PeqBandList* bands, const QList<PeqBandList*>& extra)
{
    if (bands) {
        for (PeqBand& b : *bands)
            computeBiquad(b);
    }
    // Null entries in extra are skipped.
    for (PeqBandList* list : extra) {
        if (!list)
            continue;
        for (PeqBand& b : *list)
            computeBiquad(b);
    }
}

std::complex<double> bandResponse(const PeqBand& band, std::complex<double> z)
{
    const std::complex<double> z2 = z * z;
    // For real coefficients, evaluating at z rather than its inverse gives the complex conjugate,
    // so the magnitude that responseDb uses is the same.
    return (band.b0 + band.b1 * z + band.b2 * z2) / (1.0 + band.a1 * z + band.a2 * z2);
}

std::complex<double> unitPoint(double freq)
{
    const double w = 2.0 * M_PI * freq / PeqSampleRate;
    return {std::cos(w), std::sin(w)};
}

double responseDb(const PeqBandList* bands, const QList<PeqBandList*>& extra, double freq)
{
    const std::complex<double> z = unitPoint(freq);
    // h starts at 1, so with no bands the result is 0 dB.
    std::complex<double> h(1.0, 0.0);
    if (bands) {
        for (const PeqBand& b : *bands)
            h *= bandResponse(b, z);
    }
    for (const PeqBandList* list : extra) {
        if (!list)
            continue;
        for (const PeqBand& b : *list)
            h *= bandResponse(b, z);
    }
    // hypot gives |h|; a 0/0 from any band makes the level NaN, which reads as -144.
    const double level = toDb(std::hypot(h.real(), h.imag()));
    if (std::isnan(level))
        return -144.0;
    return level;
}
