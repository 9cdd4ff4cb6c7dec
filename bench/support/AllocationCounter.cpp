/*
 * Passes each call straight to the simulated board's heap monitor; no figure is stored or adjusted
 * here.
 */
#include "AllocationCounter.h"

#include "Board/Heap.h"

unsigned long heapAllocations() {
    return static_cast<unsigned long>(sim::HeapMonitor::allocations());
}

size_t heapBytesInUse() { return sim::HeapMonitor::inUse(); }

size_t heapPeakBytes() { return sim::HeapMonitor::peak(); }

void resetHeapPeak() { sim::HeapMonitor::resetPeak(); }
