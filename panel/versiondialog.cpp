/*
 * Builds a fixed text from the panel version and, for a given machine, its type, version, DSP name
 * and DSP version, each formatted by versionText; a null machine reads "Not connected".
 */
#include "versiondialog.h"
#include "ui_versiondialog.h"

#include "link/connectiondata.h"
#include "panel/panelenv.h"

#include <QTimer>

VersionDialog::VersionDialog(QWidget* parent, const ConnectionData* machine) : QDialog(parent), ui(new Ui::VersionDialog)
{
    ui->setupUi(this);
    QFont font = ui->label->font();
    font.setPointSize(14);
    ui->label->setFont(font);
    ui->closeButton->setIconSize(QSize(scaled(64), scaled(64)));
    QString text = tr("Corvid Lite: %1\n").arg(versionText(PanelVersion));
    if (machine)
        text += tr("Server %1: %2\nDSP %3: %4")
                    .arg(machine->type, versionText(quint32(machine->version)), machine->dspName,
                         versionText(quint32(machine->dspVersion)));
    else
        text += tr("Not connected");
    ui->label->setText(text);
    connect(ui->closeButton, &QAbstractButton::clicked, this, &QDialog::accept);
    // The timer has the dialog as its context, so it is dropped if the dialog is destroyed first.
    QTimer::singleShot(AutoCloseMs, this, &QDialog::accept);
}

VersionDialog::~VersionDialog()
{
    delete ui;
}

QString VersionDialog::text() const
{
    return ui->label->text();
}
