#include "waitdialog.h"
#include "ui_waitdialog.h"

#include "link/machinecontext.h"
#include "link/rpcservice.h"

#include <QDataStream>

WaitDialog::WaitDialog(const QString& text, quint16 code, QWidget* parent)
    : QDialog(parent), ui(new Ui::WaitDialog), m_code(code)
{
    ui->setupUi(this);
    ui->label->setText(text);
    // Code 0 is a box without progress reports: it shows until its owner deletes it.  (Its
    // notification field would be the reply field of every call.)
    if (code == 0)
        m_released = true;
    else if (MachineContext* context = MachineContext::instance()) {
        if (RpcService* rpc = context->rpcService()) {
            rpc->registerNotify(code, this, [this](const RpcHeader&, const QByteArray& payload, QByteArray&) {
                QDataStream in(payload);
                in.setVersion(16);
                in.setByteOrder(QDataStream::BigEndian);
                qint32 done = 0;
                qint32 total = 0;
                in >> done >> total;
                progress(done, total);
                return false;
            });
        }
    }
    show();
}

WaitDialog::~WaitDialog()
{
    // A finished dialog already gave up its code, which a newer dialog may have taken since.
    releaseCode();
    delete ui;
}

void WaitDialog::releaseCode()
{
    if (m_released)
        return;
    m_released = true;
    if (MachineContext* context = MachineContext::instance()) {
        if (RpcService* rpc = context->rpcService())
            rpc->unregisterNotify(m_code);
    }
}

int WaitDialog::value() const
{
    return ui->progressBar->value();
}

int WaitDialog::maximum() const
{
    return ui->progressBar->maximum();
}

bool WaitDialog::progress(int done, int total)
{
    ui->progressBar->setMaximum(total);
    ui->progressBar->setValue(done);
    if (done < total)
        return false;
    if (!m_finished) {
        m_finished = true;
        releaseCode();
        hide();
        deleteLater();
    }
    return true;
}
