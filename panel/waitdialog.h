#pragma once
// A progress box for a long operation on the machine.  It follows the machine's progress
// notifications (done, total) and deletes itself once done reaches total.  With code 0 it
// follows no notification and stays until its owner deletes it.

#include <QDialog>


namespace Ui { class WaitDialog; }

class WaitDialog : public QDialog {
    Q_OBJECT
public:
    WaitDialog(const QString& text, quint16 code, QWidget* parent = nullptr);
    ~WaitDialog() override;

    quint16 code() const { return m_code; }
    int value() const;
    int maximum() const;
    // Applies one progress report; returns true when it completes the operation.
    bool progress(int done, int total);

private:
    void releaseCode();

    Ui::WaitDialog* ui;
    quint16 m_code;
    bool m_finished = false;
    bool m_released = false;  // the notification code is no longer this box's
};
