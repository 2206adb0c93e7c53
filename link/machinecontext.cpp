/*
 * Keeps the process-wide context pointer and the default whole-file write; a destroyed context
 * clears the pointer only while it is still the installed one.
 */
#include "machinecontext.h"

#include "link/remcmd.h"

static MachineContext* g_context = nullptr;

MachineContext::~MachineContext()
{
    if (g_context == this)
        g_context = nullptr;
}

MachineContext* MachineContext::instance()
{
    return g_context;
}

void MachineContext::setInstance(MachineContext* context)
{
    g_context = context;
}

bool MachineContext::writeFile(const QString& name, const QByteArray& data)
{
    QIODevice* socket = machineSocket();
    return socket && RemCmd::writeFileChecked(socket, rpcService(), name, data);
}

BasicMachineContext::BasicMachineContext() = default;
BasicMachineContext::~BasicMachineContext() = default;
