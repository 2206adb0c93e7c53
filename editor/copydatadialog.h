#pragma once
// Copies the settings of a channel (or of one block of it) to other channels of the same
// family.  Channel names are never copied.

#include <QDialog>
#include <QList>
#include <QPointer>

class DspPar;
namespace Ui { class CopyDataDialog; }

class CopyDataDialog : public QDialog {
    Q_OBJECT
public:
    // blockName empty copies whole channel groups; otherwise only the block of that name.
    // Targets are the other channels whose block ids lie in minId..maxId.
    CopyDataDialog(DspPar* sourceGroup, const QString& blockName, QWidget* parent, int minId, int maxId);
    ~CopyDataDialog() override;

    int targetCount() const { return m_targets.size(); }
    // The texts of the target buttons, in order.
    QStringList targetNames() const;

public slots:
    void copyClick();
    void multicopyClick();

private:
    bool copyTo(int target);

    Ui::CopyDataDialog* ui;
    QPointer<DspPar> m_source;
    QList<QPointer<DspPar>> m_targets;
};
