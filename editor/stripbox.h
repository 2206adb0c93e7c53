#pragma once
// What every channel strip of the editor shares: its channel's group block, the binding
// of the widgets every strip has, the concealed equaliser behind a shift-touch on the
// equaliser button, and the channel copy dialog.

#include <QGroupBox>
#include <QPointer>

class DspPar;
class DspParPeq;
class DoubleSlider;
class QAbstractButton;
class QDoubleSpinBox;
class QProgressBar;
class QPushButton;
class SpectrumButton;

class StripBox : public QGroupBox {
    Q_OBJECT
public:
    int index() const { return m_index; }
    // The channel's group block; null when the map has none.
    DspPar* group() const { return m_group; }

protected:
    StripBox(int index, QWidget* parent);

    // The group at path (no log when missing).
    void setGroup(const QString& path);
    // "Name" of channel `channel` at path on button; "Peq" on the equaliser button;
    // "Level" on the bar; each logs when missing.
    static void bindName(const QString& path, int channel, QPushButton* button);
    static void bindPeq(const QString& path, int channel, SpectrumButton* button);
    static void bindLevel(const QString& path, int channel, QProgressBar* bar);
    // The routing matrix at path: its button opens the matrix dialog, direct1/direct2
    // switch outputs 0 and 1.  The direct buttons are hidden when the matrix feeds more
    // than two outputs; the first keeps its place.
    static void bindMatrix(const QString& path, int channel, QPushButton* button, QAbstractButton* direct1,
                           QAbstractButton* direct2);
    // Marks the concealed equaliser (possibly null) on the equaliser button, whose
    // shift-touch then asks for the password.
    void setupHiddenFilter(SpectrumButton* peqButton, DspParPeq* hidden);
    // Asks the password and opens the concealed equaliser stored on peqButton.
    void runHiddenFilter(SpectrumButton* peqButton);
    // Runs the copy dialog for the whole channel; without a group only logs missingLog.
    void runCopyDialog(const char* missingLog, int minId, int maxId);

    int m_index;
    QPointer<DspPar> m_group;
};
