/*
 * Fills the label either as left-aligned plain text or as centred rich text, then takes one of two
 * paths. With WaitForBack, the dialog is left for the caller to run and the back button accepts
 * it. Otherwise it hides the back button, shows itself non-modally, and deletes itself on close or
 * after SelfCloseMs.
 */
#include "alertdialog.h"
#include "ui_alertdialog.h"

#include "panel/panelenv.h"

#include <QTimer>

AlertDialog::AlertDialog(const QString& text, QWidget* parent, int flags) : QDialog(parent), ui(new Ui::AlertDialog)
{
    ui->setupUi(this);
    ui->backButton->setMinimumSize(scaled(160), scaled(64));
    if (flags & PlainText) {
        ui->label->setTextFormat(Qt::PlainText);
        ui->label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        ui->label->setText(text);
    } else {
        ui->label->setTextFormat(Qt::RichText);
        ui->label->setText(QStringLiteral("<center>") + text + QStringLiteral("</center>"));
    }
    if (flags & NoBackButton)
        ui->backButton->hide();
    if (flags & WaitForBack) {
        connect(ui->backButton, &QPushButton::clicked, this, &QDialog::accept);
        return;
    }
    setAttribute(Qt::WA_DeleteOnClose);
    ui->backButton->hide();
    show();
    // With this as the context object, the timer does nothing if the dialog was already closed and
    // deleted.
    QTimer::singleShot(SelfCloseMs, this, &QObject::deleteLater);
}

AlertDialog::~AlertDialog()
{
    delete ui;
}

QString AlertDialog::text() const
{
    return ui->label->text();
}
