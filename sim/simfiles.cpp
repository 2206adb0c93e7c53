// Commands 2 and 3: reading and writing files of the data folder in blocks.  Names are
// confined to the folder; a name that would leave it is answered like a missing file.

#include "link/confinedfolder.h"
#include "sim/simmachine.h"
#include "sim/simregistry.h"

class SimFiles : public SimCommandSet {
public:
    explicit SimFiles(SimMachine* m) : SimCommandSet(m)
    {
        m->handle(2, [this](const RpcHeader&, const QByteArray& p, QByteArray& r) {
            r = m_machine->folder().readBlock(p);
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
};

SIM_COMMAND_SET(SimFiles)
