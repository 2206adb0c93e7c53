/*
 * Declares four parameter blocks that a DSP map can place in a channel group: a volume with mute,
 * invert, attenuation and link flags, a gain chosen by index from a table of dB steps with a
 * phantom flag, a channel name, and a polled level readback. Each derives from DspPar, so the map
 * loader sets its id and name, registers it, then hands it the map words through setMapArgs. Data
 * moves to and from the machine through writeData and decodeData, and widgets are bound through
 * the attach methods.
 */
#pragma once
// Level blocks of a channel: fader volume, input gain, channel name and level readbacks.

#include "dsp/dsppar.h"

#include <QList>
#include <QPixmap>
#include <QTimer>

class DoubleSlider;
class ValueButton;
class QAbstractButton;
class QAbstractSlider;
class QDoubleSpinBox;
class QLabel;
class QProgressBar;
class QPushButton;

class DspParVolume : public DspPar {
    Q_OBJECT
public:
    explicit DspParVolume(QObject* parent = nullptr);

    double volume() const { return m_volume; }
    double reference() const { return m_reference; }
    void setReference(double r) { m_reference = r; }
    double relativeRange() const { return m_range; }
    bool mute() const { return m_mute; }
    bool invert() const { return m_invert; }
    bool attenuation() const { return m_attn; }
    bool linked() const { return m_linked; }
    // The stereo partner's id: steps 1 and 2, 3 and 4 ... pair up.
    quint16 partnerId() const;

    // The loader calls this last, with every word after the command: the id at 0 and the name at 1
    // are already applied, and inside a grouprep each @ already holds the copy index.
    void setMapArgs(const QStringList& args) override;
    void storeCfg(QSettings& settings, const QString& prefix) override;
    void loadCfg(QSettings& settings, const QString& prefix) override;
    void writeData(QDataStream& out, int index) override;
    // Reads the fields now but returns the change as a DspApply; DspPar::readData and
    // DspParContainer::apply run it only when the stream is still Ok, so a short message changes
    // nothing.
    DspApply decodeData(QDataStream& in) override;

    void attachControls(DoubleSlider* slider, QDoubleSpinBox* box, QAbstractButton* mute, QAbstractButton* invert,
                        QAbstractButton* attn);
    void attachRelativeControls(DoubleSlider* slider, QDoubleSpinBox* box, QAbstractButton* mute, double range);
    void attachAttnButton(QAbstractButton* button);

signals:
    void volumeChanged(double v);
    void volumeChangedDelta(double d);
    void muteChanged(bool b);
    void invertChanged(bool b);
    void attnChanged(bool b);
    void linkChanged(bool b);

public slots:
    void volumeChange(double v);
    void volumeChangeDelta(double d);
    void muteChange(bool b);
    void invertChange(bool b);
    void attnChange(bool b);
    void attnChange2(bool b);
    void setLinkedVol(bool b);

private:
    void clampReference();
    void attachMute(QAbstractButton* mute);

    double m_volume = 0;
    double m_reference = 0;
    double m_range = 0;
    int m_relativeDepth = 0;
    bool m_mute = false;
    bool m_invert = false;
    bool m_linked = false;
    bool m_attn = false;
};

class DspParGain : public DspPar {
    Q_OBJECT
public:
    explicit DspParGain(QObject* parent = nullptr);

    int index() const { return m_index; }
    bool phantom() const { return m_phantom; }
    const QList<double>& steps() const { return m_steps; }
    // Leaves m_index as it is, so the index can lie past the end of the new table; gainDb and
    // validIndex handle that case.
    void setSteps(const QList<double>& steps) { m_steps = steps; }
    // dB of the current step; 0 when the index lies outside the table.
    double gainDb() const;
    // Null once the dialog is gone, since m_dialog is a QPointer that Qt clears when the dialog is
    // destroyed.
    QDialog* dialog() const { return m_dialog; }

    void setMapArgs(const QStringList& args) override;
    void storeCfg(QSettings& settings, const QString& prefix) override;
    void loadCfg(QSettings& settings, const QString& prefix) override;
    void writeData(QDataStream& out, int index) override;
    DspApply decodeData(QDataStream& in) override;

    void attachButton(ValueButton* button);
    void attachControls(QAbstractSlider* slider, QDoubleSpinBox* box, QAbstractButton* phantom);

signals:
    void gainChanged(int index);
    void gainDbChanged(double db);
    void ppChanged(bool b);

public slots:
    void openGainDialog();
    void gainDialogClose();
    void prevGainDialog();
    void nextGainDialog();
    void gainChange(int i);
    void ppChange(bool b);

private:
    // An empty table admits no index at all.
    bool validIndex(int i) const { return i >= 0 && i < m_steps.size(); }

    int m_index = 0;
    bool m_phantom = false;
    QList<double> m_steps;
    QPointer<QDialog> m_dialog;
};

// The text property is how DspPar::dialogTitle finds a channel's name: it reads property("text")
// from a direct sibling named "Name".
class DspParName : public DspPar {
    Q_OBJECT
    Q_PROPERTY(QString text READ text)
public:
    explicit DspParName(QObject* parent = nullptr);

    QString text() const { return m_text; }
    // "Mic~0" -> "Mic 1": the first tilde followed by digits N becomes a blank and N + 1.
    static QString defaultText(const QString& mapText);

    void setMapArgs(const QStringList& args) override;
    void storeCfg(QSettings& settings, const QString& prefix) override;
    void loadCfg(QSettings& settings, const QString& prefix) override;
    void writeData(QDataStream& out, int index) override;
    DspApply decodeData(QDataStream& in) override;

    void attachLabel(QLabel* label);
    void attachButton(QPushButton* button);

signals:
    void nameChanged(const QString& text);

public slots:
    void openNameDialog();
    void nameChange(const QString& s);

private:
    QString m_text;
};

// Has no storeCfg or loadCfg override, so the DspPar versions apply, and those write and read only
// DspPar children.
class DspParReadback : public DspPar {
    Q_OBJECT
public:
    static constexpr int PollMs = 125;
    explicit DspParReadback(QObject* parent = nullptr);

    bool onOff() const { return m_onOff; }
    void setOnOff(bool b) { m_onOff = b; }
    double value() const { return m_value; }
    double fullValue() const { return m_full; }
    int value10() const { return m_value10; }
    // DspParContainer::stopPolling stops every readback through this; the timer is a member, so it
    // is destroyed with the block.
    QTimer* pollTimer() { return &m_timer; }
    // Starts the 125 ms polling (the map loader does this for every readback).
    void startPolling() { m_timer.start(); }

    void setMapArgs(const QStringList& args) override;
    void writeData(QDataStream& out, int index) override;
    DspApply decodeData(QDataStream& in) override;

    void attachBar(QProgressBar* bar);

signals:
    void volumeFullChanged(double v);
    void volumeChanged(double v);
    void volumeChanged10(int v);
    void onOffChanged(QPixmap pixmap);

public slots:
    void timerUpdate();

private:
    void applyValue(double v);

    bool m_onOff = false;
    double m_value = 0;
    double m_full = 0;
    int m_value10 = 0;
    QTimer m_timer;
    int m_pollSeq = -1;  // sequence number of the last poll sent
};
