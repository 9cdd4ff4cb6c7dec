// The heap figures of the benchmarks, as the simulated board counts them (sim::HeapMonitor): the
// firmware's allocations and the bytes it asked for, the board's own and other threads' left out.
#pragma once

#include <cstddef>

unsigned long heapAllocations();
size_t heapBytesInUse();
// The most bytes in use since the last resetHeapPeak() (or the start).
size_t heapPeakBytes();
// Starts a new peak at the bytes in use now.
void resetHeapPeak();
