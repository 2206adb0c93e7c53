#pragma once
// The machine's presets as operations, for the commands (256, 257) and the control channel.

#include <QString>

class SimMachine;

namespace SimPresetOps {
// Only names of preset files inside the data folder are accepted ("*.vexa", not the saved
// state), so a preset never overwrites another file.
bool validName(const QString& name);
// Writes the present DSP state to the preset file; false when refused or not written.
bool store(SimMachine* machine, const QString& name);
// Applies the preset file (with flag not 0 also its ".d.vexa" companion, when there is one),
// notifies 264 for each changed block and 259 with the name to every panel; false when the
// preset does not exist or is refused.
bool recall(SimMachine* machine, const QString& name, int flag);
}  // namespace SimPresetOps
