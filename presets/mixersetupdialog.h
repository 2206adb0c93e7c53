#pragma once
// The installer's settings of the machine as a whole, all kept in its presets.ini: power and
// amplifier options, the machine's name, the preset recalled at power-up, four passwords and
// the rows of the quick controls.  Changes go to a working copy; a commit (the PoE and
// amplifier check boxes, Close) puts the whole copy into the given table and writes it to
// the machine.

#include "link/streamsettings.h"

#include <QDialog>

class QComboBox;

namespace Ui { class MixerSetupDialog; }

class MixerSetupDialog : public QDialog {
    Q_OBJECT
public:
    // settings: the presets settings table (the main window's), replaced at every commit.
    MixerSetupDialog(StreamSettings* settings, QWidget* parent = nullptr);
    ~MixerSetupDialog() override;

    // The working copy.
    const StreamSettings& workingCopy() const { return m_copy; }
    // The channel and option choosers of row i, null when the row does not exist.
    QComboBox* channelChooser(int row) const;
    QComboBox* optionChooser(int row) const;

public slots:
    void reloadControls();
    void startupPresetChanged(int index);
    void channelChanged(int index);
    void optionChanged(int index);
    void mixerNameEdit();
    void passSave();
    void passClear();
    void passLcdSaveSave();
    void passLcdSaveClear();
    void passLcdBkSave();
    void passLcdBkClear();
    void passRemSave();
    void updatePars();
    void save();

private:
    void fillStartupList();
    void askPassword(const QString& key, const QString& text, bool keypad);
    void clearPassword(const QString& key, const QString& question);
    QComboBox* chooser(int row, int column) const;

    Ui::MixerSetupDialog* ui;
    StreamSettings* m_settings;
    StreamSettings m_copy;
};
