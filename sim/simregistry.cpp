/*
 * Keeps both factory lists as function-local statics, built on first use by whichever registration
 * runs first.
 */
#include "simregistry.h"

std::vector<SimCommandSetFactory>& simCommandSets()
{
    static std::vector<SimCommandSetFactory> sets;
    return sets;
}

std::vector<SimCommandSetFactory>& simStreamerCommandSets()
{
    static std::vector<SimCommandSetFactory> sets;
    return sets;
}
