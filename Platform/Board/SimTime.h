#pragma once

#include <cstdint>
#include <limits>

namespace sim {

// Simulated time in nanoseconds since the board was powered on.
using Nanos = uint64_t;
constexpr Nanos kNever = std::numeric_limits<Nanos>::max();
constexpr Nanos kMicrosecond = 1000;
constexpr Nanos kMillisecond = 1000 * kMicrosecond;
constexpr Nanos kSecond = 1000 * kMillisecond;

enum class ClockMode {
    Real,    // simulated time follows the host's monotonic clock
    Virtual, // simulated time advances only through the simulation
};

// What ends a run of the firmware: the CPU thread unwinds with this as the exception object.
enum class StopCause {
    PowerOff,
    SoftwareReset,
    WatchdogReset,
    BootloaderReset, // a reset taken with PB9 held high
};

struct CpuStop {
    StopCause cause;
};

const char* toString(StopCause cause);

} // namespace sim
