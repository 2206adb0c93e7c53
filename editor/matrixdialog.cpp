/*
 * Builds one column of widgets for each output of a DspParMatrix block. Each column holds a
 * caption, an Active button, a spin box and a vertical slider inside a group box. The matrix
 * block's attachControls() binds each column's widgets to output j. The reset, previous and next
 * buttons call the matrix block directly. columnName() takes each caption from the name block of
 * the bus or output the matrix feeds, and falls back to the column's number.
 */
#include "editor/matrixdialog.h"
#include "ui_matrixdialog.h"

#include "dsp/dspfilter.h"
#include "dsp/dsplevel.h"
#include "widgets/doubleslider.h"

#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

MatrixDialog::MatrixDialog(DspParMatrix* matrix, QWidget* parent)
    : SubDialog(parent), ui(new Ui::MatrixDialog)
{
    ui->setupUi(this);
    connect(ui->resetButton, &QAbstractButton::clicked, matrix, &DspParMatrix::reset);
    connect(ui->prevButton, &QAbstractButton::clicked, matrix, &DspParMatrix::prevMatrixDialog);
    connect(ui->nextButton, &QAbstractButton::clicked, matrix, &DspParMatrix::nextMatrixDialog);
    // There is one column for each output the matrix reports through count().
    for (int j = 0; j < matrix->count(); ++j) {
        auto* box = new QGroupBox(this);
        box->setObjectName(QStringLiteral("matGroupBox"));
        auto* layout = new QVBoxLayout(box);
        layout->setSpacing(2);
        layout->setContentsMargins(2, 2, 2, 2);
        auto* label = new QLabel(columnName(matrix, j), box);
        label->setObjectName(QStringLiteral("chLabel"));
        label->setAlignment(Qt::AlignCenter);
        auto* active = new QPushButton(tr("Active"), box);
        auto* spin = new QDoubleSpinBox(box);
        spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
        spin->setAlignment(Qt::AlignCenter);
        auto* slider = new DoubleSlider(Qt::Vertical, box);
        layout->addWidget(label);
        layout->addWidget(active);
        layout->addWidget(spin);
        // A stretch of 1 gives the slider the height the other widgets leave.
        layout->addWidget(slider, 1, Qt::AlignHCenter);
        ui->horizontalLayout->addWidget(box);
        // The widgets are bound only after all of them exist, so attachControls() receives the
        // complete set for column j.
        matrix->attachControls(j, slider, spin, active);
    }
    finishShell();
}

MatrixDialog::~MatrixDialog()
{
    delete ui;
}

QString MatrixDialog::columnName(const DspParMatrix* matrix, int j)
{
    QString path;
    // "Bus" is tested before "Out", so a name that contains both takes the bus path.
    if (matrix->objectName().contains(QLatin1String("Bus")))
        path = QStringLiteral("Bus/Bus%1/Name");
    else if (matrix->objectName().contains(QLatin1String("Out")))
        path = QStringLiteral("Out/Out%1/Name");
    if (!path.isEmpty()) {
        // The name block is searched in the matrix's own container with j used as given: column 2
        // looks up "Bus/Bus2/Name".
        if (auto* name = qobject_cast<DspParName*>(findParPath(parContainer(const_cast<DspParMatrix*>(matrix)), path.arg(j))))
            return name->text();
    }
    // The fallback is 1-based, so column 2 is captioned "3".
    return QString::number(j + 1);
}
