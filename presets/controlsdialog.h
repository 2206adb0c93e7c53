#pragma once
// The quick controls: a row of the volume strips the installer chose (name, fader, value,
// minus and plus, mute), bound to the mixer's level blocks.  Their values can be stored into
// the current preset's companion file and reset from the preset, both guarded by the
// "LCD Save" password when one is set.

#include <QDialog>

class QAbstractButton;
class QDoubleSpinBox;
class DoubleSlider;
class MatrixButton;

namespace Ui { class ControlsDialog; }

class ControlsDialog : public QDialog {
    Q_OBJECT
public:
    explicit ControlsDialog(QWidget* parent = nullptr);
    ~ControlsDialog() override;

    // The widgets of one strip, for tests and tours.
    struct Strip {
        MatrixButton* name = nullptr;
        DoubleSlider* fader = nullptr;
        QDoubleSpinBox* value = nullptr;
        QAbstractButton* minus = nullptr;
        QAbstractButton* plus = nullptr;
        QAbstractButton* mute = nullptr;
        bool bound = false;
    };
    const QList<Strip>& strips() const { return m_strips; }
    int separatorCount() const;

public slots:
    void adjustRange();
    void savePreset();
    void resetPreset();

private:
    void buildStrips();
    // The password check of the store and the reset; false (after saying so) when refused.
    bool passwordAccepted(const QString& label, const QString& title);
    // Stores the machine's present state in the current preset's companion file.
    void storeCompanion(const QString& current);

    Ui::ControlsDialog* ui;
    QList<Strip> m_strips;
};
