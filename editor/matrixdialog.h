#pragma once
// A routing matrix row: one column per output with its level and switch.

#include "editor/editorsupport.h"

class DspParMatrix;
namespace Ui { class MatrixDialog; }

class MatrixDialog : public SubDialog {
    Q_OBJECT
public:
    MatrixDialog(DspParMatrix* matrix, QWidget* parent = nullptr);
    ~MatrixDialog() override;

    // The caption of output j: the name of the bus or output it feeds, else its number.
    static QString columnName(const DspParMatrix* matrix, int j);

private:
    Ui::MatrixDialog* ui;
};
