#pragma once
// The preset column of the mixer editor: one load button per preset slot (grid slots first,
// then the list) with a save button beside it, the "Presets setup" button, and the machine
// backup and restore.  The load button of the machine's current preset is marked green; the
// column follows the machine's preset changes by itself.

#include <QGroupBox>

class QPushButton;
class StreamSettings;

namespace Ui { class PresetsGroupBox; }

class PresetsGroupBox : public QGroupBox {
    Q_OBJECT
public:
    explicit PresetsGroupBox(QWidget* parent = nullptr);
    ~PresetsGroupBox() override;

    // Rebuilds the buttons from the presets settings and marks the machine's current preset.
    void reloadPresets();
    // Rebuilds the buttons from the presets settings (the mark is kept).
    void rebuildButtons();
    // Marks the load button whose slot is that file ("Preset2x3.vexa"); an empty or unknown
    // name marks nothing.
    void markCurrentPreset(const QString& fileName);
    // The load buttons in slot order (grid rows first).
    QList<QPushButton*> loadButtons() const;

public slots:
    void loadPreset();
    void savePreset();
    void setup();
    void backup();
    void restore();

private:
    Ui::PresetsGroupBox* ui;
    QString m_current;  // the file name last marked
};
