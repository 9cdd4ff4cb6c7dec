#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>

namespace sim {

// Whether this build's types have the chip's sizes (4-byte pointers, scripts/host-m32.cmake).
constexpr bool kChipSizes = sizeof(void*) == 4;

// The firmware's heap as it would be on the chip: the bytes the firmware has allocated, their
// peak, and a budget.
//
// The board replaces the global operator new and delete. An allocation counts towards the
// firmware when it is made on the CPU thread outside a BoardScope. The board enters one for all
// of its own work on that thread: the deadlines and posted events the CPU serves, the bus
// queues and the devices they deliver to, the host side's reads (Board::inspect), and in
// kelvo-sim everything main() does but the firmware. The firmware enters a FirmwareScope: its
// entry (Board::runProcess, powerOn), its interrupt handlers, a test's Board::call. Threads
// other than the CPU's never count. Sizes are those the build's types ask for: the host's
// (64-bit pointers and long), or in the build with the chip's sizes the chip's, counted as the
// chip's malloc takes them (blockBytes).
class HeapMonitor {
public:
    static constexpr int kFrames = 32;

    // The first allocation that took the firmware over its budget.
    struct Crossing {
        bool happened = false;
        size_t size = 0;   // bytes of the allocation (blockBytes)
        size_t inUse = 0;  // firmware bytes in use with it
        size_t budget = 0; // the budget it crossed
        bool inHandler = false;
        int depth = 0;
        void* frames[kFrames] = {};
    };

    // The thread whose allocations are the firmware's: the main thread from the start of the
    // process (static constructors allocate from the chip's heap too), then the thread the
    // board runs the firmware on.
    static void setCpuThread(std::thread::id thread);
    static bool onCpuThread();

    // What a block of size bytes counts for. With the chip's sizes, what newlib-nano's malloc
    // takes of the chip's heap: the size in whole words, a word of chunk header and a word that
    // keeps the caller's pointer 8-byte aligned, 12 bytes at least (on the emulated Cortex-M4
    // two blocks of 1 to 4 bytes take 24 bytes, of 5 to 8 bytes 32). Otherwise the size.
    static size_t blockBytes(size_t size);

    // 0: no budget.
    static void setBudget(size_t bytes);
    static size_t budget() { return s_budget.load(); }
    static size_t inUse() { return s_inUse.load(); }
    static size_t peak() { return s_peak.load(); }
    // Starts a new peak from what is in use now.
    static void resetPeak() { s_peak = s_inUse.load(); }
    // Firmware allocations since the process started; those of interrupt handlers, which the
    // chip's heap cannot serve safely, are also counted by InterruptWork.
    static uint64_t allocations() { return s_allocations.load(); }

    static const Crossing& firstCrossing() { return s_firstCrossing; }
    // Forgets the first crossing (a test that crosses on purpose).
    static void clearFirstCrossing() { s_firstCrossing = Crossing{}; }
    // True once after each crossing of the budget from below, with the bytes in use and the
    // size of the allocation that crossed it: the caller reports it.
    static bool takeNewCrossing(size_t& inUse, size_t& size);

    // For the operators.
    static bool counts();
    static void allocated(size_t size);
    static void released(size_t size);

private:
    static std::atomic<size_t> s_budget;
    static std::atomic<size_t> s_inUse;
    static std::atomic<size_t> s_peak;
    static std::atomic<uint64_t> s_allocations;
    static std::atomic<bool> s_over;
    static std::atomic<bool> s_newCrossing;
    static std::atomic<size_t> s_crossingInUse;
    static std::atomic<size_t> s_crossingSize;
    static Crossing s_firstCrossing;
};

// Allocations on this thread inside the scope are the board's, not the firmware's.
class BoardScope {
public:
    BoardScope() { ++t_depth; }
    ~BoardScope() { --t_depth; }
    BoardScope(const BoardScope&) = delete;
    BoardScope& operator=(const BoardScope&) = delete;

    static bool active() { return t_depth > 0; }

private:
    friend class FirmwareScope;
    static thread_local int t_depth;
};

// The firmware runs inside the scope even where the board called it (an interrupt handler).
class FirmwareScope {
public:
    FirmwareScope() : m_saved(BoardScope::t_depth) { BoardScope::t_depth = 0; }
    ~FirmwareScope() { BoardScope::t_depth = m_saved; }
    FirmwareScope(const FirmwareScope&) = delete;
    FirmwareScope& operator=(const FirmwareScope&) = delete;

private:
    int m_saved;
};

} // namespace sim
