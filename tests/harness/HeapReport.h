#pragma once

#include "Board/Heap.h"

#include <string>

// The first crossing of the firmware's heap budget, for a failure message: the budget, the peak,
// the allocation that crossed it and where it was made.
std::string describeHeapCrossing(const sim::HeapMonitor::Crossing& crossing);
