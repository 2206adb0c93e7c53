#pragma once
// Backup of the whole machine into a local file, and its restore.  The machine does the real
// work with its own scripts ("backup.sh", "restore.sh"); the panel moves the archive between
// the machine and the local disk.  Both are guarded by the backup password (lcdBkPwd of the
// presets settings) when one is set.

#include <QCoreApplication>
#include <QString>
#include <functional>

class QWidget;

class MachineBackup {
    Q_DECLARE_TR_FUNCTIONS(MachineBackup)
public:
    enum class Outcome { NotStarted, Failed, Completed };

    // Asks for a file, runs the machine's backup and stores its archive there.  The file is
    // replaced only by a complete archive; an earlier backup under that name survives a failure.
    static Outcome backup(QWidget* parent);
    // Asks for a backup file, sends it to the machine and runs its restore.  reload runs once
    // the machine has been asked (the machine may hold other presets now).
    static Outcome restore(QWidget* parent, const std::function<void()>& reload);

    // The file dialogs' filter and start folder.
    static QString fileFilter();
    static QString startFolder();

private:
    // The connection and the backup password; false (after saying why) when the operation
    // must not go on.
    static bool mayProceed(QWidget* parent, const QString& title);
};
