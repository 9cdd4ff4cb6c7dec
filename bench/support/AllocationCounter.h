// Counts the heap allocations of the whole process: linking this file replaces the global
// operator new and delete with counting ones over malloc and free. Besides the number of
// allocations it keeps the bytes in use (as malloc hands them out) and their peak.
#pragma once

#include <cstddef>

unsigned long heapAllocations();
size_t heapBytesInUse();
// The most bytes in use since the last resetHeapPeak() (or the start).
size_t heapPeakBytes();
// Starts a new peak at the bytes in use now.
void resetHeapPeak();
