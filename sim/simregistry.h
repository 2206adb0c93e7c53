#pragma once
// Command sets join the simulator by registering a factory from their own file:
//     SIM_COMMAND_SET(SimFiles)
// so adding a set of commands is one new file.

#include <functional>
#include <vector>

class SimMachine;
class SimCommandSet;

using SimCommandSetFactory = std::function<SimCommandSet*(SimMachine*)>;

// The mixer's command sets, and the Orvo streamer's (SIM_STREAMER_COMMAND_SET).
std::vector<SimCommandSetFactory>& simCommandSets();
std::vector<SimCommandSetFactory>& simStreamerCommandSets();

struct SimCommandSetRegistration {
    explicit SimCommandSetRegistration(SimCommandSetFactory factory) { simCommandSets().push_back(std::move(factory)); }
};

#define SIM_COMMAND_SET(Class) \
    static const SimCommandSetRegistration registration##Class([](SimMachine* m) -> SimCommandSet* { return new Class(m); });

struct SimStreamerCommandSetRegistration {
    explicit SimStreamerCommandSetRegistration(SimCommandSetFactory factory)
    {
        simStreamerCommandSets().push_back(std::move(factory));
    }
};

#define SIM_STREAMER_COMMAND_SET(Class) \
    static const SimStreamerCommandSetRegistration registration##Class([](SimMachine* m) -> SimCommandSet* { return new Class(m); });
