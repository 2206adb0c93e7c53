#include "simregistry.h"

std::vector<SimCommandSetFactory>& simCommandSets()
{
    static std::vector<SimCommandSetFactory> sets;
    return sets;
}
