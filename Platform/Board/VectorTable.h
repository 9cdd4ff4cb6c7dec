#pragma once

#include "Cpu.h"

namespace sim {

// Fills the CPU's vector table with the firmware's handlers; a vector the firmware does not
// define keeps the default handler, which never returns (the watchdog ends it).
void installVectorTable(Cpu& cpu);

} // namespace sim
