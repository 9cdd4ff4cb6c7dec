// The 64-bit time base: the 84 MHz count of the 32-bit timer TIM5, extended across its wraps.
#pragma once

#include <cstdint>

constexpr double kTimerClockHz = 8.4e7;

void clockInit();
// Must run at least once per counter wrap (51 s); the main loop calls it every pass.
void clockUpdate();
uint64_t clockGetCurrentTime();
int64_t clockDeltaClock(uint64_t a, uint64_t b);
double clockGetDifftimeMs(uint64_t a, uint64_t b);
int64_t clockSecondsToTimerClocks(double seconds);
