#pragma once
// A short notice.  By default it shows itself, is not modal and vanishes after 3 seconds.

#include <QDialog>

namespace Ui { class AlertDialog; }

class AlertDialog : public QDialog {
    Q_OBJECT
public:
    enum Flag {
        PlainText = 1,   // left-aligned plain text instead of centred rich text
        WaitForBack = 2, // stays until the back button is pressed; the caller runs it
        NoBackButton = 4,
    };
    static constexpr int SelfCloseMs = 3000;

    explicit AlertDialog(const QString& text, QWidget* parent = nullptr, int flags = 0);
    ~AlertDialog() override;

    QString text() const;

private:
    Ui::AlertDialog* ui;
};
