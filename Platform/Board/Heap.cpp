#include "Heap.h"

#include "InterruptWork.h"

#include <cstdlib>
#include <execinfo.h>
#include <new>

namespace sim {

std::atomic<size_t> HeapMonitor::s_budget{0};
std::atomic<size_t> HeapMonitor::s_inUse{0};
std::atomic<size_t> HeapMonitor::s_peak{0};
std::atomic<uint64_t> HeapMonitor::s_allocations{0};
std::atomic<bool> HeapMonitor::s_over{false};
std::atomic<bool> HeapMonitor::s_newCrossing{false};
std::atomic<size_t> HeapMonitor::s_crossingInUse{0};
std::atomic<size_t> HeapMonitor::s_crossingSize{0};
HeapMonitor::Crossing HeapMonitor::s_firstCrossing;
thread_local int BoardScope::t_depth = 0;

namespace {

std::atomic<std::thread::id> s_cpuThread{};
// Set while the monitor itself runs, so that what it allocates (a first backtrace loads its
// unwinder) is not counted and does not recurse.
thread_local bool t_inMonitor = false;

// Before any other static constructor: those of the firmware allocate from its heap.
struct MainThreadFirst {
    MainThreadFirst() {
        s_cpuThread = std::this_thread::get_id();
        // The unwinder is loaded now, so that a backtrace at a crossing allocates nothing.
        void* frame[1];
        t_inMonitor = true;
        backtrace(frame, 1);
        t_inMonitor = false;
    }
} const s_mainThreadFirst __attribute__((init_priority(101)));

} // namespace

size_t HeapMonitor::blockBytes(size_t size) {
    if (!kChipSizes) {
        return size;
    }
    constexpr size_t kWord = 4;
    const size_t chunk = (size + kWord - 1) / kWord * kWord + 2 * kWord;
    return chunk < 3 * kWord ? 3 * kWord : chunk;
}

void HeapMonitor::setCpuThread(std::thread::id thread) { s_cpuThread = thread; }

bool HeapMonitor::onCpuThread() { return std::this_thread::get_id() == s_cpuThread.load(); }

// Use that is already above the new budget sets s_over at once, so it is not taken for a crossing;
// one is reported only after use has fallen to the budget and risen past it again.
void HeapMonitor::setBudget(size_t bytes) {
    s_budget = bytes;
    s_over = bytes != 0 && s_inUse.load() > bytes;
}

bool HeapMonitor::takeNewCrossing(size_t& inUse, size_t& size) {
    // The relaxed load keeps the usual "nothing new" case cheap; the exchange then hands a
    // crossing to one caller only. Two crossings between calls are reported as one, with the
    // numbers of the later.
    if (!s_newCrossing.load(std::memory_order_relaxed) || !s_newCrossing.exchange(false)) {
        return false;
    }
    inUse = s_crossingInUse.load();
    size = s_crossingSize.load();
    return true;
}

bool HeapMonitor::counts() { return !t_inMonitor && !BoardScope::active() && onCpuThread(); }

void HeapMonitor::allocated(size_t size) {
    const size_t inUse = s_inUse.fetch_add(size) + size;
    ++s_allocations;
    InterruptWork::allocated();
    size_t peak = s_peak.load();
    while (inUse > peak && !s_peak.compare_exchange_weak(peak, inUse)) {
    }
    const size_t budget = s_budget.load();
    if (budget == 0 || inUse <= budget || s_over.exchange(true)) {
        return;
    }
    s_crossingInUse = inUse;
    s_crossingSize = size;
    s_newCrossing = true;
    if (!s_firstCrossing.happened) {
        t_inMonitor = true;
        Crossing& c = s_firstCrossing;
        c.size = size;
        c.inUse = inUse;
        c.budget = budget;
        c.inHandler = InterruptWork::currentHandler() != 0;
        c.depth = backtrace(c.frames, kFrames);
        c.happened = true;
        t_inMonitor = false;
    }
}

void HeapMonitor::released(size_t size) {
    const size_t inUse = s_inUse.fetch_sub(size) - size;
    const size_t budget = s_budget.load();
    if (budget == 0 || inUse <= budget) {
        s_over = false;
    }
}

} // namespace sim

// ---- The global allocation operators ----
//
// Every block carries a header in front of what the caller gets: the bytes it counts for,
// whether it was counted as the firmware's, and where the block malloc returned begins.

namespace {

struct alignas(16) Header {
    size_t bytes;
    uint32_t offset; // from the start of the malloc block to the caller's pointer
    uint32_t counted;
};
static_assert(sizeof(Header) == 16, "the header keeps the default new alignment");

void* allocate(size_t size, size_t alignment) noexcept {
    const size_t offset = alignment > sizeof(Header) ? alignment : sizeof(Header);
    void* block = nullptr;
    if (alignment > alignof(std::max_align_t)) {
        const size_t total = (offset + size + alignment - 1) / alignment * alignment;
        block = std::aligned_alloc(alignment, total);
    } else {
        block = std::malloc(offset + size);
    }
    if (block == nullptr) {
        return nullptr;
    }
    auto* user = static_cast<unsigned char*>(block) + offset;
    auto* header = reinterpret_cast<Header*>(user) - 1;
    header->bytes = sim::HeapMonitor::blockBytes(size);
    header->offset = static_cast<uint32_t>(offset);
    header->counted = sim::HeapMonitor::counts() ? 1 : 0;
    if (header->counted != 0) {
        sim::HeapMonitor::allocated(header->bytes);
    }
    return user;
}

void* allocateOrThrow(size_t size, size_t alignment) {
    if (void* p = allocate(size, alignment)) {
        return p;
    }
    throw std::bad_alloc();
}

void release(void* p) noexcept {
    if (p == nullptr) {
        return;
    }
    auto* header = static_cast<Header*>(p) - 1;
    if (header->counted != 0) {
        sim::HeapMonitor::released(header->bytes);
    }
    std::free(static_cast<unsigned char*>(p) - header->offset);
}

constexpr size_t kDefaultAlignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

} // namespace

// The operators pair malloc with free, which GCC takes for a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

// All forms, plain, array, aligned and nothrow, are replaced together, because release() reads a
// header in front of any pointer it gets.
void* operator new(size_t size) { return allocateOrThrow(size, kDefaultAlignment); }
void* operator new[](size_t size) { return allocateOrThrow(size, kDefaultAlignment); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return allocate(size, kDefaultAlignment);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return allocate(size, kDefaultAlignment);
}
void* operator new(size_t size, std::align_val_t alignment) {
    return allocateOrThrow(size, static_cast<size_t>(alignment));
}
void* operator new[](size_t size, std::align_val_t alignment) {
    return allocateOrThrow(size, static_cast<size_t>(alignment));
}
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocate(size, static_cast<size_t>(alignment));
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocate(size, static_cast<size_t>(alignment));
}

// The size and alignment arguments are not needed: the header holds the size and the way back to
// the malloc block.
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, size_t) noexcept { release(p); }
void operator delete[](void* p, size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }
