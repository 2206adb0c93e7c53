/*
 * Moves an archive of the machine's whole state between the machine and a local file. Both backup
 * and restore first pass mayProceed, which checks for a connection and then the lcdBkPwd value of
 * the machine settings. They then ask for a file and keep a Busy box up across the blocking remote
 * calls. They end with a message and an Outcome. Backup runs the machine's script, reads the
 * archive back and commits it through QSaveFile. Restore uploads the local file, runs the restore
 * script, re-reads presets.ini into the settings table and then calls reload. The connection and
 * the RPC service are looked up again through MachineContext on each call.
 */
#include "presets/machinebackup.h"

#include "link/machinecontext.h"
#include "link/remcmd.h"
#include "link/streamsettings.h"
#include "panel/panelenv.h"
#include "panel/prompter.h"
#include "panel/virtualinput.h"
#include "panel/waitdialog.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QSaveFile>

namespace {

// Relative names on the machine: the backup script is told to write the first and it is then read
// back; the local file is uploaded as the second and handed to the restore script.
const char* const MachineArchive = "backup.vxbkp";
const char* const UploadArchive = "restore.vxbkp";

// Both lookups return null when no MachineContext exists, so callers can test machine() for a
// connection.
QIODevice* machine()
{
    MachineContext* c = MachineContext::instance();
    return c ? c->machineSocket() : nullptr;
}

RpcService* service()
{
    MachineContext* c = MachineContext::instance();
    return c ? c->rpcService() : nullptr;
}

// The busy box while the machine works; gone with the scope.
struct Busy {
    Busy(const QString& text, QWidget* parent) : box(new WaitDialog(text, 0, parent))
    {
        QCoreApplication::processEvents();  // let it paint before the calls block
    }
    // The QPointer is null once the box has been destroyed elsewhere, for example with its parent,
    // and deleting null does nothing.
    ~Busy() { delete box.data(); }
    void hide()
    {
        if (box)
            box->hide();
    }
    QPointer<WaitDialog> box;
};

}  // namespace

bool MachineBackup::mayProceed(QWidget* parent, const QString& title)
{
    if (!machine()) {
        Prompter::information(parent, title, tr("Not connected"));
        return false;
    }
    MachineContext* c = MachineContext::instance();
    // Without machine settings the password reads as empty and the operation goes on unasked.
    const QString password =
        c->machineSettings() ? c->machineSettings()->value(QStringLiteral("lcdBkPwd"), QString()).toString() : QString();
    if (password.isEmpty())
        return true;
    // Only an exact match passes; any other answer, including an empty one, is refused.
    if (VirtualInput::getPassword(parent, tr("Password"), tr("LCD Backup/Restore password:")) == password)
        return true;
    Prompter::information(parent, title, tr("Invalid password"));
    return false;
}

QString MachineBackup::fileFilter()
{
    return tr("Backup file(*.vxbkp)");
}

QString MachineBackup::startFolder()
{
    return resourcePath();
}

MachineBackup::Outcome MachineBackup::backup(QWidget* parent)
{
    const QString title = tr("Backup");
    if (!mayProceed(parent, title))
        return Outcome::NotStarted;
    const QString target = Prompter::saveFileName(parent, tr("Save backup file"), startFolder(), fileFilter());
    // An empty name means the dialog was cancelled; the machine is not touched.
    if (target.isEmpty())
        return Outcome::NotStarted;

    Busy busy(tr("Performing backup..."), parent);
    RemCmd::runCommand(machine(), service(), QStringLiteral("backup.sh %1").arg(QLatin1String(MachineArchive)));
    // Success rests on the archive read back, not on the script's status: an empty read counts as
    // failure.
    const QByteArray data = RemCmd::readFile(machine(), service(), QLatin1String(MachineArchive));
    // Written beside the target and put in its place only when complete.
    QSaveFile file(target);
    // The chain stops at the first failing step. An empty archive never opens the file. A short
    // write skips commit, so QSaveFile discards its temporary file.
    const bool done = !data.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
    // Hidden before the closing message so it does not cover it; the box itself is deleted when
    // the scope ends.
    busy.hide();
    if (!done) {
        Prompter::information(parent, title, tr("File creation failed"));
        return Outcome::Failed;
    }
    Prompter::information(parent, title, tr("Backup complete!"));
    return Outcome::Completed;
}

MachineBackup::Outcome MachineBackup::restore(QWidget* parent, const std::function<void()>& reload)
{
    const QString title = tr("Restore");
    if (!mayProceed(parent, title))
        return Outcome::NotStarted;
    const QString source = Prompter::openFileName(parent, tr("Load backup file"), startFolder(), fileFilter());
    if (source.isEmpty())
        return Outcome::NotStarted;
    QFile file(source);
    // An unreadable file and an empty one both give empty data and end here, before the machine is
    // asked anything.
    const QByteArray data = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (data.isEmpty()) {
        Prompter::information(parent, title, tr("File is invalid"));
        return Outcome::NotStarted;
    }

    Busy busy(tr("Performing restore..."), parent);
    // Non-null here, because mayProceed found a machine socket and machine() yields one only
    // through a context.
    MachineContext* c = MachineContext::instance();
    // The script runs only on an archive that arrived whole, and its status is the verdict.
    bool done = c->writeFile(QLatin1String(UploadArchive), data);
    if (done)
        done = RemCmd::runCommand(machine(), service(), QStringLiteral("restore.sh %1").arg(QLatin1String(UploadArchive))) == 0;
    if (done && machine() && c->machineSettings()) {
        // The restored presets.ini replaces the table at once, so nothing written from the
        // screens later brings back the names and passwords the restore replaced.
        const QByteArray presets = RemCmd::readFile(machine(), service(), QStringLiteral("presets.ini"), RemCmd::MaxSettingsFile);
        // An empty read leaves the table as it was.
        if (!presets.isEmpty())
            c->machineSettings()->parse(presets);
    }
    // Runs whether or not the restore succeeded, while the busy box is still shown.
    if (reload)
        reload();
    busy.hide();
    if (!done) {
        Prompter::information(parent, title, tr("Restore failed!"));
        return Outcome::Failed;
    }
    Prompter::information(parent, title, tr("Restore complete!"));
    return Outcome::Completed;
}
