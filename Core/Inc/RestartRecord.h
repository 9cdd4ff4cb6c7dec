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

const RestartRecord& lastRestart();
