#pragma once
// The remote control of the mixer's recorder: start and stop, the destination (internal
// memory or USB stick), the inputs that feed the left and right recording channels, the
// recording level and its two meters.

#include <QDialog>
#include <QPointer>

namespace Ui { class RecordDialog; }

class DspParContainer;
class DspParMatrix;
struct RecorderStatusRecord;

class RecordDialog : public QDialog {
    Q_OBJECT
public:
    explicit RecordDialog(QWidget* parent = nullptr);
    ~RecordDialog() override;

    // The names of the first count inputs of a recording matrix: the channel names of the
    // microphones, players, buses and outputs in turn ("Unknown channel %1" past them).
    static QStringList inputNames(const DspParContainer* container, int count);

public slots:
    void recorderRec();
    void recorderStop();
    void leftInput(int index);
    void rightInput(int index);
    void recInput(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void statusReceived(const RecorderStatusRecord& status);
    void setupInputs();
    // Shows the inputs the two matrices select.
    void showInputs();

    Ui::RecordDialog* ui;
    QPointer<DspParMatrix> m_left;
    QPointer<DspParMatrix> m_right;
};
