#pragma once
// Dynamics blocks: channel limiter, de-esser and ducker.

#include "dsp/dsppar.h"

#include <QVector>

class DoubleSlider;
class DynamicsDiagram;
class StatusButton;
class QAbstractButton;
class QDoubleSpinBox;

// The attack, release, hold and threshold every dynamics block has (limiter, de-esser,
// ducker, automixer): settings keys "Attack", "Release", "Hold", "Threshold" and the
// four doubles at the head of the block's data, in that order.
class DspParDynamics : public DspPar {
    Q_OBJECT
public:
    struct Times {
        double attack, release, hold, threshold;
    };

    double attack() const { return m_times.attack; }
    double release() const { return m_times.release; }
    double hold() const { return m_times.hold; }
    double threshold() const { return m_times.threshold; }

signals:
    void attackChanged(double v);
    void releaseChanged(double v);
    void holdChanged(double v);
    void thresholdChanged(double v);

public slots:
    void attackChange(double v);
    void releaseChange(double v);
    void holdChange(double v);
    void thresholdChange(double v);

protected:
    DspParDynamics(const Times& defaults, QObject* parent);

    void storeTimes(QSettings& s, const QString& key) const;
    // Reads the four values (no signals).
    void loadTimes(QSettings& s, const QString& key);
    // Back to the block's defaults (no signals).
    void resetTimes() { m_times = m_defaults; }
    void emitTimes();
    void writeTimes(QDataStream& out) const;
    // Reads the four values; the result stores them and emits those that changed.
    DspApply decodeTimes(QDataStream& in);
    // Binds the four controls: attack and release 1-500 ms, hold 1-holdMax ms, threshold
    // thresholdMin-thresholdMax dB.
    void attachTimeControls(DoubleSlider* attack, QDoubleSpinBox* attackBox, DoubleSlider* release,
                            QDoubleSpinBox* releaseBox, DoubleSlider* hold, QDoubleSpinBox* holdBox,
                            DoubleSlider* threshold, QDoubleSpinBox* thresholdBox, double holdMax, double thresholdMin,
                            double thresholdMax);

private:
    Times m_defaults;
    Times m_times;
};

// A dynamics block switched by one enable flag and edited in a dialog of its own (limiter,
// de-esser).  Settings add "Enable"; the data is the four times, the flag, then the
// block's own values.
class DspParSwitchedDynamics : public DspParDynamics {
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
    void attachControls(DoubleSlider* attack, QDoubleSpinBox* attackBox, DoubleSlider* release,
                        QDoubleSpinBox* releaseBox, DoubleSlider* hold, QDoubleSpinBox* holdBox,
                        DoubleSlider* threshold, QDoubleSpinBox* thresholdBox);

signals:
    void enableChanged(bool b);

public slots:
    // Every value back to its default; the enable flag stays.
    void reset();
    void enableChange(bool b);

protected:
    explicit DspParSwitchedDynamics(QObject* parent);

    // Opens the block's dialog (the status button's click).
    virtual void openOwnDialog() = 0;
    // The values a block adds after the flag: settings, reset, signals and data.
    virtual void storeExtra(QSettings&, const QString&) {}
    virtual void loadExtra(QSettings&, const QString&) {}
    virtual void resetExtra() {}
    virtual void emitExtra() {}
    virtual void writeExtra(QDataStream&) {}
    virtual DspApply decodeExtra(QDataStream&) { return {}; }

    QPointer<QDialog> m_dialog;

private:
    bool m_enable = false;
};

class DspParLimiter : public DspParSwitchedDynamics {
    Q_OBJECT
public:
    explicit DspParLimiter(QObject* parent = nullptr);

    void attachDiagram(DynamicsDiagram* diagram);

public slots:
    void openLimDialog();
    void limDialogClose();
    void nextLimDialog();
    void prevLimDialog();

protected:
    void openOwnDialog() override { openLimDialog(); }
};

class DspParDeesser : public DspParSwitchedDynamics {
    Q_OBJECT
public:
    explicit DspParDeesser(QObject* parent = nullptr);

    double freq() const { return m_freq; }
    double qf() const { return m_qf; }
    double ratio() const { return m_ratio; }

    using DspParSwitchedDynamics::attachControls;
    void attachControls(DoubleSlider* freq, QDoubleSpinBox* freqBox, DoubleSlider* qf, QDoubleSpinBox* qfBox);
    void attachControls(DoubleSlider* ratio, QDoubleSpinBox* ratioBox);
    void attachControls(DoubleSlider* freq, QDoubleSpinBox* freqBox, DoubleSlider* qf, QDoubleSpinBox* qfBox,
                        DoubleSlider* ratio, QDoubleSpinBox* ratioBox);
    void attachDiagram(DynamicsDiagram* diagram);

signals:
    void freqChanged(double v);
    void qfChanged(double v);
    void ratioChanged(double v);

public slots:
    void openDeessDialog();
    void deessDialogClose();
    void prevDeessDialog();
    void nextDeessDialog();
    void freqChange(double v);
    void qfChange(double v);
    void ratioChange(double v);

protected:
    void openOwnDialog() override { openDeessDialog(); }
    void storeExtra(QSettings& s, const QString& key) override;
    void loadExtra(QSettings& s, const QString& key) override;
    void resetExtra() override;
    void emitExtra() override;
    void writeExtra(QDataStream& out) override;
    DspApply decodeExtra(QDataStream& in) override;

private:
    double m_freq = 5000, m_qf = 0.3, m_ratio = 5;
};

class DspParDucker : public DspParDynamics {
    Q_OBJECT
public:
    enum Role { None = 0, Master = 1, Slave = 2 };
    explicit DspParDucker(QObject* parent = nullptr);

    double noise() const { return m_noise; }
    double depth() const { return m_depth; }
    int mode() const { return m_mode; }
    int channelCount() const { return m_roles.size(); }
    int role(int ch) const { return m_roles.value(ch); }

    void setChannelCount(int n);
    void setMapArgs(const QStringList& args) override;
    void storeCfg(QSettings& settings, const QString& prefix) override;
    void loadCfg(QSettings& settings, const QString& prefix) override;
    void writeData(QDataStream& out, int index) override;
    DspApply decodeData(QDataStream& in) override;

    void attachStatusButton(int channel, StatusButton* button);
    void attachModeButtons(QAbstractButton* fixed, QAbstractButton* noise);
    void attachChannelButtons(int channel, QAbstractButton* master, QAbstractButton* slave);
    void attachControls(DoubleSlider* attack, QDoubleSpinBox* attackBox, DoubleSlider* release,
                        QDoubleSpinBox* releaseBox, DoubleSlider* hold, QDoubleSpinBox* holdBox,
                        DoubleSlider* threshold, QDoubleSpinBox* thresholdBox, DoubleSlider* noise,
                        QDoubleSpinBox* noiseBox, DoubleSlider* depth, QDoubleSpinBox* depthBox);
    void attachDiagram(DynamicsDiagram* diagram);

signals:
    void enableChanged(bool b);
    void enableFixedChanged(bool b);
    void enableNoiseChanged(bool b);
    void noiseChanged(double v);
    void depthChanged(double v);
    void masterChanged(int ch, bool b);
    void slaveChanged(int ch, bool b);
    void activeEnChanged(int ch, bool b);

public slots:
    void openDuckDialog();
    void duckDialogClose();
    void reset();
    void enableFixedChange(bool b);
    void enableNoiseChange(bool b);
    void noiseChange(double v);
    void depthChange(double v);
    void masterChange(bool b);
    void masterChange(int ch, bool b);
    void slaveChange(bool b);
    void slaveChange(int ch, bool b);

private:
    void setMode(int mode);
    void setRole(int ch, bool b, int role);
    int senderChannel() const;

    double m_noise = 10, m_depth = -40;
    int m_mode = 0;
    QVector<qint8> m_roles;
    bool m_busy = false;
    QPointer<QDialog> m_dialog;
};

// The "ch" property of a sender widget as a channel index, or -1.
int senderChannelOf(const QObject* sender);
