/*
 * Declares the automixer's two parameter blocks and the dialog that edits how microphones are
 * shared between automixers. DspParAutomixShare holds one instance number per channel.
 * DspParAutomix holds one instance's levels, limits and per-channel active and source flags. An
 * instance is tied to a share by setShare, which also gives it its instance index. Both blocks
 * load from map arguments and settings and serialise through writeData and decodeData. Their
 * signals are the points where the widget bindings attach.
 */
#pragma once
// The automatic microphone mixer and the assignment of microphones to its two instances.

#include "dsp/dspdynamics.h"

#include <QDialog>
#include <QVector>

class DoubleSlider;
class StatusButton;
class QAbstractButton;
class QAbstractSlider;
class QDoubleSpinBox;
class QSpinBox;

class DspParAutomixShare : public DspPar {
    Q_OBJECT
public:
    explicit DspParAutomixShare(QObject* parent = nullptr);

    int channelCount() const { return m_assign.size(); }
    int instances() const { return m_instances; }
    // QVector::value returns 0 for a channel outside the vector, so an unknown channel reads as
    // assigned to instance 0.
    int assign(int ch) const { return m_assign.value(ch); }
    // Replaces the whole map, so every channel goes back to instance 0. A negative count gives an
    // empty map.
    void setChannelCount(int n) { m_assign = QVector<qint32>(qMax(0, n), 0); }
    // Whether an assignment names one of the map's automixer instances (0 .. instances - 1).
    bool validInstance(int instance) const { return instance >= 0 && instance < m_instances; }

    void setMapArgs(const QStringList& args) override;
    void storeCfg(QSettings& settings, const QString& prefix) override;
    void loadCfg(QSettings& settings, const QString& prefix) override;
    void writeData(QDataStream& out, int index) override;
    DspApply decodeData(QDataStream& in) override;

    void attachMixerButton(int channel, int instance, QAbstractButton* button);

signals:
    // assignChanged carries the new instance number. The two per-instance variants carry (channel,
    // bool) pairs, the same shape as the other per-channel button signals of these blocks.
    void assignChanged(int ch, int instance);
    void assignChangedCh0(int ch, bool b);
    void assignChangedCh1(int ch, bool b);

public slots:
    void reset();
    void changeMixer(bool b);

private:
    void emitAssign(int ch);

    // Starts at 0, so validInstance rejects every assignment until the instance count is set.
    int m_instances = 0;
    // One entry per channel, holding the instance index that channel is assigned to.
    QVector<qint32> m_assign;
};

class DspParAutomix : public DspParDynamics {
    Q_OBJECT
public:
    // The automixer blocks the share dialog opens: 20001 + instance.
    static constexpr quint16 FirstInstanceId = 20001;
    explicit DspParAutomix(QObject* parent = nullptr);

    double depth() const { return m_depth; }
    double noma() const { return m_noma; }
    int maxOpen() const { return m_maxOpen; }
    bool enableNoma() const { return m_enableNoma; }
    bool lastOn() const { return m_lastOn; }
    bool enable() const { return m_enable; }
    // Out-of-range channels read as false through QVector::value, and the same holds for source.
    bool active(int ch) const { return m_active.value(ch); }
    bool source(int ch) const { return m_source.value(ch); }
    // The channel count is taken from m_active alone.
    int channelCount() const { return m_active.size(); }
    DspParAutomixShare* share() const { return m_share; }
    int instance() const { return m_instance; }
    void setShare(DspParAutomixShare* share, int instance);
    void setChannelCount(int n);
    // Whether channel ch is mixed by this instance (always, without a share).
    bool belongs(int ch) const;
    QDialog* dialog() const { return m_dialog; }

    void setMapArgs(const QStringList& args) override;
    void storeCfg(QSettings& settings, const QString& prefix) override;
    void loadCfg(QSettings& settings, const QString& prefix) override;
    void writeData(QDataStream& out, int index) override;
    DspApply decodeData(QDataStream& in) override;

    void attachControls(DoubleSlider* attack, QDoubleSpinBox* attackBox, DoubleSlider* release,
                        QDoubleSpinBox* releaseBox, DoubleSlider* hold, QDoubleSpinBox* holdBox,
                        DoubleSlider* threshold, QDoubleSpinBox* thresholdBox);
    void attachControls(DoubleSlider* depth, QDoubleSpinBox* depthBox, DoubleSlider* noma, QDoubleSpinBox* nomaBox,
                        QAbstractSlider* maxOpen, QSpinBox* maxOpenBox, QAbstractButton* enableNoma,
                        QAbstractButton* lastOn);
    void attachEnableButton(QAbstractButton* button);
    void attachStatusButton(int channel, StatusButton* button);
    void attachChannelButtons(int channel, QAbstractButton* active, QAbstractButton* source);

signals:
    void enableChanged(bool b);
    void depthChanged(double v);
    void nomaChanged(double v);
    void maxOpenChanged(int n);
    void enableNomaChanged(bool b);
    void lastOnChanged(bool b);
    void activeChanged(int ch, bool b);
    void activeEnChanged(int ch, bool b);
    void sourceChanged(int ch, bool b);

public slots:
    void openAutomixDialog();
    void automixDialogClose();
    void reset();
    void enableChange(bool b);
    void depthChange(double v);
    void nomaChange(double v);
    void maxOpenChange(int n);
    void enableNomaChange(bool b);
    void lastOnChange(bool b);
    void activeChange(bool b);
    void activeChange(int ch, bool b);
    void sourceChange(bool b);
    void sourceChange(int ch, bool b);

private:
    // Both values are in dB. The bindings give depth a -120..0 range and NOM a -3..0 range, so the
    // NOM default sits at the bottom of its range.
    double m_depth = -20, m_noma = -3;
    int m_maxOpen = 0;
    bool m_enableNoma = true;
    bool m_lastOn = false;
    QVector<bool> m_active;
    QVector<bool> m_source;
    bool m_enable = true;
    // QPointer resets itself to null when the dialog is destroyed, so a deleted dialog reads as
    // none.
    QPointer<QDialog> m_dialog;
    // Null when no share has been set or when the share has been destroyed.
    QPointer<DspParAutomixShare> m_share;
    // The instance index given through setShare, with -1 as the default.
    int m_instance = -1;
};

namespace Ui { class AutomixerShareDialog; }

// Assigns every microphone to automixer 1 or 2 and opens either automixer.
class AutomixerShareDialog : public QDialog {
    Q_OBJECT
public:
    AutomixerShareDialog(DspParAutomixShare* share, QWidget* parent = nullptr);
    ~AutomixerShareDialog() override;

public slots:
    void openAutomixer();

private:
    Ui::AutomixerShareDialog* ui;
    // Held as a QPointer, so the dialog sees null rather than a dangling pointer once the share is
    // destroyed.
    QPointer<DspParAutomixShare> m_share;
};
