#pragma once
// A folder served to peers over the link: file blocks are read and written, and programs
// run, only inside it.  Names that leave the folder (absolute names, "..", links that point
// outside) are refused, and commands never pass through a shell.  What a peer writes can
// never be run: a runnable file is not written to, and files written carry no run bit.
// Protected files (the panel's own settings) are never reached, whatever the name or link.
// The panel serves its resource folder this way, the simulator its data folder.

#include <QByteArray>
#include <QString>
#include <QStringList>

class ConfinedFolder {
public:
    // The most bytes one read block answers: with size, position and the array's length
    // the reply still fits in one frame.
    static constexpr int MaxReadCount = 0xFFFF - 8 - 8 - 4;

    explicit ConfinedFolder(const QString& root = QString());
    void setRoot(const QString& root);
    QString root() const { return m_root; }
    // A file of the machine that no name may reach (compared as the file itself, so hard
    // and symbolic links to it are refused too).
    void protect(const QString& path);

    // The absolute path of name when it names something inside the folder, else a null string.
    // For writing, the file may be missing but its folder must exist inside the root.
    QString resolve(const QString& name, bool forWriting = false) const;

    // Read block request (name; 64-bit position; 16-bit count) -> reply (64-bit size;
    // 64-bit position; byte array of at most MaxReadCount bytes).  Empty reply when
    // refused, unreadable or out of reach.
    QByteArray readBlock(const QByteArray& request) const;
    // Write block request (name; append flag; 64-bit position; byte array) -> reply (64-bit
    // size after writing; 64-bit position; 64-bit bytes written).  Empty when refused
    // (runnable file, position out of reach) or unwritable; a refused write leaves the file
    // as it was.  *name receives the file name of a successful write.
    QByteArray writeBlock(const QByteArray& request, QString* name = nullptr) const;

    // Runs "program arg ..." where program is a file inside the folder, with the arguments
    // split the way a shell splits words but never interpreted by one.  Returns its exit
    // status; 127 when the program is refused or missing, -1 when it crashed or timed out.
    int run(const QString& commandText, int timeoutMs = 60000) const;

private:
    bool isProtected(const QString& path) const;

    QString m_root;  // canonical, ends without "/"
    QStringList m_protected;
};
