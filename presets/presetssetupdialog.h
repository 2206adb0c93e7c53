#pragma once
// Counts and names of the preset slots: the left (celebrant) and right (celebration) names
// of the grid and the list names, with their headings.  Edits a working copy of the presets
// settings, which the caller takes after the dialog closes.

#include "link/streamsettings.h"

#include <QDialog>

class QPushButton;
class QScrollArea;
class QSpinBox;
class QVBoxLayout;

namespace Ui { class PresetsSetupDialog; }

class PresetsSetupDialog : public QDialog {
    Q_OBJECT
public:
    PresetsSetupDialog(const StreamSettings& settings, QWidget* parent = nullptr);
    ~PresetsSetupDialog() override;

    // The working copy.
    const StreamSettings& settings() const { return m_settings; }

public slots:
    void reloadLeft();
    void reloadRight();
    void reloadList();
    void lineChanged();

private:
    // One name button per slot below area, from the spin box's count stored under countKey;
    // names under prefix1, prefix2 ...
    void reload(QScrollArea* area, QVBoxLayout* layout, QSpinBox* spin, const QString& countKey, const QString& prefix);

    Ui::PresetsSetupDialog* ui;
    StreamSettings m_settings;
};
