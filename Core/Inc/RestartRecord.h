#pragma once

#include <cstdint>

// What start-up learned about the reset that preceded it.
struct RestartRecord {
    int32_t count = 0;                     // watchdog restarts so far
    int32_t fatalCode = 0;                 // the fatal code the previous run recorded; 0 = none
    bool watchdogReset = false;            // Device status bit 2
    bool startupFlag = false;              // scratchpad bit 3: Device status bit 3
    bool serialInterfaceRequested = false; // scratchpad bit 5
};

// Start-up's restart bookkeeping, once: counts watchdog restarts, shows the fatal code of the
// previous run once, collects the flags left for this start and keeps what it learned.
const RestartRecord& bookkeepRestart();
// What bookkeepRestart() learned.
const RestartRecord& lastRestart();
