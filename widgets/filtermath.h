#pragma once
// Equaliser response math for the display: level conversions, biquad design per band and
// the combined response of one or more equalisers.  Plain functions, no widgets; the
// machine runs its own filters, these only draw them.

#include <QList>
#include <QVector>
#include <complex>

// One equaliser band.  The list belongs to the equaliser parameter object; the diagrams
// reference it and overwrite the coefficient fields before drawing.
struct PeqBand {
    double b0 = 0.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;  // a0 normalised to 1
    double gain = 0.0;   // dB
    double freq = 1000.0; // Hz
    double q = 1.0;      // quality factor; the slope for shelves
    qint32 type = 0;     // low 12 bits: filter code; PeqHidden, PeqBypass; 0 = band off
    qint32 reserved = 0;
};
// A band of filter code type at freq with q and gain; its coefficients are not computed.
inline PeqBand peqBand(int type, double freq, double q, double gain)
{
    PeqBand b;
    b.type = type;
    b.freq = freq;
    b.q = q;
    b.gain = gain;
    return b;
}

using PeqBandList = QVector<PeqBand>;

// Filter codes held in the low 12 bits of PeqBand::type.
enum PeqCode {
    PeqOff = 0,
    PeqMute = 1,
    PeqLowPass2 = 2,
    PeqLowPass1 = 3,
    PeqHighPass2 = 4,
    PeqHighPass1 = 5,
    PeqBandPass = 6,
    PeqNotch = 7,
    PeqPeaking = 8,
    PeqLowShelf = 9,
    PeqHighShelf = 10,
};
constexpr int PeqCodeMask = 0xFFF;
constexpr int PeqHidden = 0x4000;   // no handle on the diagram
constexpr int PeqBypass = 0x8000;   // unity response

constexpr double PeqSampleRate = 48000.0;

// 20 log10(x); exactly -144 for x == 0 (and for anything not above 0).
double toDb(double x);
// 10^(x / 20).
double fromDb(double x);

// Writes b0, b1, b2, a1, a2 of the band (normalised by a0).
void computeBiquad(PeqBand& band);
// Runs computeBiquad on every band of bands (may be null) and of every list of extra.
void computeBiquads(PeqBandList* bands, const QList<PeqBandList*>& extra = {});

// (b0 + b1 z + b2 z^2) / (1 + a1 z + a2 z^2) from the band's stored coefficients.
std::complex<double> bandResponse(const PeqBand& band, std::complex<double> z);
// The unit-circle point of frequency f at the display sample rate.
std::complex<double> unitPoint(double freq);

// Level in dB at freq of the product of every band of bands and of the extra lists,
// from the coefficients already computed.  Never NaN: an undefined value reads as -144.
double responseDb(const PeqBandList* bands, const QList<PeqBandList*>& extra, double freq);
