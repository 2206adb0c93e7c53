#pragma once
// The everyday preset chooser ("CELEBRATION"): the left names and the right names of the
// preset grid side by side, then the list.  A touch recalls a preset at once: a left name
// with the selected right name and vice versa, or a list entry.  The marks follow the
// machine's current preset.

#include <QDialog>

class StatusButton;

namespace Ui { class PresetsDialog; }

class PresetsDialog : public QDialog {
    Q_OBJECT
public:
    explicit PresetsDialog(QWidget* parent = nullptr);
    ~PresetsDialog() override;

    bool listMode() const { return m_listMode; }
    int selectedLeft() const { return m_left; }
    int selectedRight() const { return m_right; }
    int selectedList() const { return m_list; }
    QString currentFile() const { return m_current; }
    // The button of that kind ("leftPb", "rightPb", "listPb") with that index, or null.
    StatusButton* button(const QString& kind, int id) const;

public slots:
    void adjustRange();
    void updatePsetButtons();
    void leftClick();
    void rightClick();
    void listClick();
    // The machine's new current preset (notification 259).
    void presetChanged(const QString& fileName);

private:
    void buildButtons();
    void selectButtons(bool list, int a, int b);
    void recall(const QString& fileName);

    Ui::PresetsDialog* ui;
    bool m_listMode = false;
    int m_left = 0;
    int m_right = 0;
    int m_list = 0;
    QString m_current;
};
