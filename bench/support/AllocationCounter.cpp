#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {
std::atomic<unsigned long> allocations{0};
std::atomic<size_t> inUse{0};
std::atomic<size_t> peak{0};

void count(void* p) {
    const size_t now =
        inUse.fetch_add(malloc_usable_size(p), std::memory_order_relaxed) + malloc_usable_size(p);
    size_t highest = peak.load(std::memory_order_relaxed);
    while (now > highest && !peak.compare_exchange_weak(highest, now)) {
    }
}

void release(void* p) {
    if (p != nullptr) {
        inUse.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
        std::free(p);
    }
}
} // namespace

unsigned long heapAllocations() { return allocations.load(std::memory_order_relaxed); }
size_t heapBytesInUse() { return inUse.load(std::memory_order_relaxed); }
size_t heapPeakBytes() { return peak.load(std::memory_order_relaxed); }
void resetHeapPeak() { peak.store(heapBytesInUse(), std::memory_order_relaxed); }

// The operators pair malloc with free, which GCC takes for a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        count(p);
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
