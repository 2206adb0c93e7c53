#pragma once
// The panel's version and, when a mixer is connected, the mixer's software and DSP program
// versions.  Closes itself after 15 seconds.

#include <QDialog>

struct ConnectionData;

namespace Ui { class VersionDialog; }

class VersionDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int AutoCloseMs = 15000;

    explicit VersionDialog(QWidget* parent = nullptr, const ConnectionData* machine = nullptr);
    ~VersionDialog() override;

    QString text() const;

private:
    Ui::VersionDialog* ui;
};
