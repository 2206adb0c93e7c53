#pragma once
// Filter and routing blocks: equaliser (parametric, notch bank, high/low-pass pair),
// routing matrix row, output delay and frequency shifter.

#include "dsp/dsppar.h"
#include "widgets/filtermath.h"

#include <QVector>

class DoubleSlider;
class FreqResponseDiagram;
class MatrixButton;
class SpectrumButton;
class StatusButton;
class QAbstractButton;
class QAbstractSlider;
class QAbstractSpinBox;
class QDoubleSpinBox;
class QSpinBox;

class DspParPeq : public DspPar {
    Q_OBJECT
public:
    enum Kind { Parametric = 0, NotchBank = 1, HpfLpf = 2 };
    static constexpr int Pending = 0x8000;

    explicit DspParPeq(QObject* parent = nullptr);

    int kind() const { return m_kind; }
    void setKind(int kind) { m_kind = kind; }
    bool enable() const { return m_enable; }
    int bandCount() const { return m_bands.size(); }
    void setBandCount(int n);
    PeqBandList* bands() { return &m_bands; }
    const PeqBand& band(int b) const { return m_bands.at(b); }
    int visibleBandCount() const;
    // Filter order of the half holding band b (kind 2 only, else 0).
    int slope(int b) const;
    bool allPeaking() const { return property("allpeaking").toBool(); }
    // The gain of one band (the slot takes the band from the sending control).
    void gainChange(int band, double v) { setValue(band, Gain, v); }
    QDialog* dialog() const { return m_dialog; }

    // Default band frequency and Q of band i in an n-band layout.
    static double defaultFreq(int i, int n);
    static double defaultQ(int i, int n);

    void setMapArgs(const QStringList& args) override;
    void storeCfg(QSettings& settings, const QString& prefix) override;
    void loadCfg(QSettings& settings, const QString& prefix) override;
    void writeData(QDataStream& out, int index) override;
    DspApply decodeData(QDataStream& in) override;

    void attachButton(SpectrumButton* button);
    void attachEnableButton(QAbstractButton* button);
    void attachSlopeControls(int band, QAbstractSlider* slider, QSpinBox* box);
    void attachBandControls(int band, DoubleSlider* gain, QDoubleSpinBox* gainBox, DoubleSlider* freq,
                            QDoubleSpinBox* freqBox, DoubleSlider* qf, QDoubleSpinBox* qfBox, QAbstractButton* active);
    void attachDiagram(FreqResponseDiagram* diagram);

signals:
    void enableChanged(bool b);
    void gainChanged(int band, double v);
    void qfChanged(int band, double v);
    void freqChanged(int band, double v);
    void activeChanged(int band, bool b);
    void slopeChanged(int band, int slope);

public slots:
    void openPeqDialog();
    void peqDialogClose();
    void prevPeqDialog();
    void nextPeqDialog();
    void openCopyDialog();
    void resetBands();
    void resetToSize(int n);
    void enableChange(bool b);
    void gainChange(double v);
    void qfChange(double v);
    void qfChange(int band, double v);
    void freqChange(double v);
    void freqChange(int band, double v);
    void activeChange(bool b);
    void activeChange(int band, bool b);
    void gainAndFreqChange(int band, double gain, double freq);
    void slopeChange(int s);
    bool isBandActive(int b) const;
    bool isBandHidden(int b) const;

private:
    enum Field { Gain, Q, Freq };
    // The filter orders of the lower and the upper half (kind 2).
    struct Slopes {
        int order[2];
    };
    void setValue(int band, Field field, double v);
    // The bands [first, end) of the half holding band b; false without halves.
    bool halfOf(int b, int* first, int* end) const;
    Slopes slopes() const;
    // Derives band b's section code from its type word and the filter order of its half.
    void deriveCode(int b);
    void deriveCode(int b, int halfSlope);
    // Gives band b the type word and derives its code, keeping the orders current, so a
    // pass over every band costs one step per band.
    void retype(int b, qint32 type, Slopes& slopes);
    int senderBand() const;
    void applyBand(int b, double gain, double q, double freq, qint32 type);
    void emitBand(int b);
    void fillDefaultBands();

    int m_kind = Parametric;
    bool m_enable = true;
    PeqBandList m_bands;
    QPointer<QDialog> m_dialog;
};

class DspParMatrix : public DspPar {
    Q_OBJECT
public:
    explicit DspParMatrix(QObject* parent = nullptr);

    int count() const { return m_levels.size(); }
    void setCount(int n);
    double level(int i) const { return m_levels.value(i); }
    bool isOn(int i) const { return m_switches.value(i); }
    const QVector<double>& levels() const { return m_levels; }
    const QVector<bool>& switches() const { return m_switches; }
    int firstEnabled() const;
    QDialog* dialog() const { return m_dialog; }

    void setMapArgs(const QStringList& args) override;
    void storeCfg(QSettings& settings, const QString& prefix) override;
    void loadCfg(QSettings& settings, const QString& prefix) override;
    void writeData(QDataStream& out, int index) override;
    DspApply decodeData(QDataStream& in) override;

    void attachButton(MatrixButton* button);
    void attachControls(int index, DoubleSlider* slider, QDoubleSpinBox* box, QAbstractButton* enable);

signals:
    void volumeChanged(int index, double v);
    void enableChanged(int index, bool b);

public slots:
    void openMatrixDialog();
    void matrixDialogClose();
    void nextMatrixDialog();
    void prevMatrixDialog();
    void reset();
    void volumeChange(double v);
    void volumeChange(int index, double v);
    void enableChange(bool b);
    void enableChange(int index, bool b);
    void enableChangeSingle(int index);

private:
    QVector<double> m_levels;
    QVector<bool> m_switches;
    QPointer<QDialog> m_dialog;
};

// A block of one value and an enable flag, edited in a dialog of its own (output delay,
// frequency shifter).  Settings: the value's key and "Enable"; data: the value, the flag.
class DspParSwitchedValue : public DspPar {
    Q_OBJECT
public:
    bool enable() const { return m_enable; }
    QDialog* dialog() const { return m_dialog; }

    void storeCfg(QSettings& settings, const QString& prefix) override;
    void loadCfg(QSettings& settings, const QString& prefix) override;
    void writeData(QDataStream& out, int index) override;
    DspApply decodeData(QDataStream& in) override;

    void attachStatusButton(StatusButton* button);
    void attachEnableButton(QAbstractButton* button);

signals:
    void enableChanged(bool b);

public slots:
    // The value back to its default; the enable flag stays.
    void reset();
    void enableChange(bool b);

protected:
    DspParSwitchedValue(const char* key, double defaultValue, QObject* parent);

    double value() const { return m_value; }
    // What the value's setter slot does: an equal value changes nothing, else store, emit, send.
    void changeValue(double v);
    // Emits the block's own signal of the value.
    virtual void emitValue(double v) = 0;
    // Opens the block's dialog (the status button's click).
    virtual void openOwnDialog() = 0;

    QPointer<QDialog> m_dialog;

private:
    const char* m_key;
    double m_default;
    double m_value;
    bool m_enable = false;
};

class DspParDelay : public DspParSwitchedValue {
    Q_OBJECT
public:
    static constexpr double SampleRate = 48000.0;
    explicit DspParDelay(QObject* parent = nullptr);

    double delay() const { return value(); }
    double maximum() const { return m_maximum; }
    void setMaximum(double samples) { m_maximum = samples; }
    // The largest delay the controls offer, in ms.
    double maximumMs() const { return m_maximum * 1000.0 / SampleRate; }

    void setMapArgs(const QStringList& args) override;
    void attachControls(DoubleSlider* slider, QDoubleSpinBox* box);

signals:
    void delayChanged(double v);

public slots:
    void openDelayDialog();
    void delayDialogClose();
    void prevDelayDialog();
    void nextDelayDialog();
    void delayChange(double v);

protected:
    void emitValue(double v) override { emit delayChanged(v); }
    void openOwnDialog() override { openDelayDialog(); }

private:
    double m_maximum = 0;
};

class DspParFrshift : public DspParSwitchedValue {
    Q_OBJECT
public:
    explicit DspParFrshift(QObject* parent = nullptr);

    double freq() const { return value(); }

    void attachControls(DoubleSlider* slider, QDoubleSpinBox* box);

signals:
    void freqChanged(double v);

public slots:
    void openFrshiftDialog();
    void frshiftDialogClose();
    void nextFrshiftDialog();
    void prevFrshiftDialog();
    void freqChange(double v);

protected:
    void emitValue(double v) override { emit freqChanged(v); }
    void openOwnDialog() override { openFrshiftDialog(); }
};
