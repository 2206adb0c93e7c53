#include "machinecontext.h"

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

BasicMachineContext::BasicMachineContext() = default;
BasicMachineContext::~BasicMachineContext() = default;
