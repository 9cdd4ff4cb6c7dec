#pragma once

#include "SimTime.h"

namespace sim {

// A model that has something to do at a point of simulated time (a timer expiring, a byte
// arriving). The CPU asks every device for its next deadline at each interrupt point and calls
// onDeadline on the CPU thread once that time has come.
class TimedDevice {
public:
    virtual ~TimedDevice() = default;
    virtual Nanos nextDeadline() const = 0; // kNever when nothing is due
    virtual void onDeadline(Nanos deadline) = 0;
    // A periodic tick whose deadlines an idle CPU may take late, several at once.
    virtual bool isTick() const { return false; }
};

} // namespace sim
