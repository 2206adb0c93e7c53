// Commands 2 and 3: reading and writing files of the data folder in blocks.  Names are
// confined to the folder; a name that would leave it is answered like a missing file.
// The USB stick is mounted beside the machine's folder: names under "../mnt/sd/" are read
// from the stick while it is plugged in.

#include "link/confinedfolder.h"
#include "link/payload.h"
#include "sim/simmachine.h"
#include "sim/simmedia.h"
#include "sim/simregistry.h"

class SimFiles : public SimCommandSet {
public:
    explicit SimFiles(SimMachine* m) : SimCommandSet(m)
    {
        m->handle(2, [this](const RpcHeader&, const QByteArray& p, QByteArray& r) {
            r = readBlock(p);
            return true;
        });
        m->handle(3, [this](const RpcHeader&, const QByteArray& p, QByteArray& r) {
            QString name;
            r = m_machine->folder().writeBlock(p, &name);
            if (!r.isEmpty())
                m_machine->fileChanged(m_machine->dataDir().relativeFilePath(m_machine->folder().resolve(name)));
            return true;
        });
    }

private:
    QByteArray readBlock(const QByteArray& request) const
    {
        static const QString mount = QStringLiteral("../mnt/sd/");
        Payload::Reader in(request);
        QString name;
        in >> name;
        if (!in.ok() || !name.startsWith(mount))
            return m_machine->folder().readBlock(request);
        const QString stick = SimMedia::of(m_machine)->usbFolder();
        if (stick.isNull())
            return QByteArray();  // no stick: no such file
        // The same request, named inside the stick.
        const QByteArray rest = request.mid(int(in.device()->pos()));
        return ConfinedFolder(stick).readBlock(Payload::make(name.mid(mount.size())) + rest);
    }
};

SIM_COMMAND_SET(SimFiles)
