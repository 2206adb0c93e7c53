#pragma once
// Dynamics blocks: channel limiter, de-esser and ducker.

#include "dsp/dsppar.h"

#include <QVector>

class DoubleSlider;
class DynamicsDiagram;
class StatusButton;
class QAbstractButton;
class QDoubleSpinBox;

class DspParLimiter : public DspPar {
    Q_OBJECT
public:
    explicit DspParLimiter(QObject* parent = nullptr);

    double attack() const { return m_attack; }
    double release() const { return m_release; }
    double hold() const { return m_hold; }
    double threshold() const { return m_threshold; }
    bool enable() const { return m_enable; }
    QDialog* dialog() const { return m_dialog; }

    void storeCfg(QSettings& settings, const QString& prefix) override;
    void loadCfg(QSettings& settings, const QString& prefix) override;
    void writeData(QDataStream& out, int index) override;
    void readData(QDataStream& in) override;

    void attachStatusButton(StatusButton* button);
    void attachEnableButton(QAbstractButton* button);
    void attachControls(DoubleSlider* attack, QDoubleSpinBox* attackBox, DoubleSlider* release,
                        QDoubleSpinBox* releaseBox, DoubleSlider* hold, QDoubleSpinBox* holdBox,
                        DoubleSlider* threshold, QDoubleSpinBox* thresholdBox);
    void attachDiagram(DynamicsDiagram* diagram);

signals:
    void enableChanged(bool b);
    void attackChanged(double v);
    void releaseChanged(double v);
    void holdChanged(double v);
    void thresholdChanged(double v);

public slots:
    void openLimDialog();
    void limDialogClose();
    void nextLimDialog();
    void prevLimDialog();
    void reset();
    void enableChange(bool b);
    void attackChange(double v);
    void releaseChange(double v);
    void holdChange(double v);
    void thresholdChange(double v);

private:
    double m_attack = 10, m_release = 500, m_hold = 100, m_threshold = -3;
    bool m_enable = false;
    QPointer<QDialog> m_dialog;
};

class DspParDeesser : public DspPar {
    Q_OBJECT
public:
    explicit DspParDeesser(QObject* parent = nullptr);

    double attack() const { return m_attack; }
    double release() const { return m_release; }
    double hold() const { return m_hold; }
    double threshold() const { return m_threshold; }
    double freq() const { return m_freq; }
    double qf() const { return m_qf; }
    double ratio() const { return m_ratio; }
    bool enable() const { return m_enable; }
    QDialog* dialog() const { return m_dialog; }

    void storeCfg(QSettings& settings, const QString& prefix) override;
    void loadCfg(QSettings& settings, const QString& prefix) override;
    void writeData(QDataStream& out, int index) override;
    void readData(QDataStream& in) override;

    void attachStatusButton(StatusButton* button);
    void attachEnableButton(QAbstractButton* button);
    void attachControls(DoubleSlider* attack, QDoubleSpinBox* attackBox, DoubleSlider* release,
                        QDoubleSpinBox* releaseBox, DoubleSlider* hold, QDoubleSpinBox* holdBox,
                        DoubleSlider* threshold, QDoubleSpinBox* thresholdBox);
    void attachControls(DoubleSlider* freq, QDoubleSpinBox* freqBox, DoubleSlider* qf, QDoubleSpinBox* qfBox);
    void attachControls(DoubleSlider* ratio, QDoubleSpinBox* ratioBox);
    void attachControls(DoubleSlider* freq, QDoubleSpinBox* freqBox, DoubleSlider* qf, QDoubleSpinBox* qfBox,
                        DoubleSlider* ratio, QDoubleSpinBox* ratioBox);
    void attachDiagram(DynamicsDiagram* diagram);

signals:
    void enableChanged(bool b);
    void attackChanged(double v);
    void releaseChanged(double v);
    void holdChanged(double v);
    void thresholdChanged(double v);
    void freqChanged(double v);
    void qfChanged(double v);
    void ratioChanged(double v);

public slots:
    void openDeessDialog();
    void deessDialogClose();
    void prevDeessDialog();
    void nextDeessDialog();
    void reset();
    void enableChange(bool b);
    void attackChange(double v);
    void releaseChange(double v);
    void holdChange(double v);
    void thresholdChange(double v);
    void freqChange(double v);
    void qfChange(double v);
    void ratioChange(double v);

private:
    double m_attack = 10, m_release = 500, m_hold = 100, m_threshold = -3;
    double m_freq = 5000, m_qf = 0.3, m_ratio = 5;
    bool m_enable = false;
    QPointer<QDialog> m_dialog;
};

class DspParDucker : public DspPar {
    Q_OBJECT
public:
    enum Role { None = 0, Master = 1, Slave = 2 };
    explicit DspParDucker(QObject* parent = nullptr);

    double attack() const { return m_attack; }
    double release() const { return m_release; }
    double hold() const { return m_hold; }
    double threshold() const { return m_threshold; }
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
    void readData(QDataStream& in) override;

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
    void attackChanged(double v);
    void releaseChanged(double v);
    void holdChanged(double v);
    void thresholdChanged(double v);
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
    void attackChange(double v);
    void releaseChange(double v);
    void holdChange(double v);
    void thresholdChange(double v);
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

    double m_attack = 10, m_release = 500, m_hold = 2000, m_threshold = -40, m_noise = 10, m_depth = -40;
    int m_mode = 0;
    QVector<qint8> m_roles;
    bool m_busy = false;
    QPointer<QDialog> m_dialog;
};

// The "ch" property of a sender widget as a channel index, or -1.
int senderChannelOf(const QObject* sender);
