#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace sim {

// What the firmware's interrupt handlers did beyond recording what happened: the heap
// allocations they made and the trace lines they asked for, by the handler's exception number
// and the line's level. On the chip a handler should store the event in a fixed buffer and leave
// formatting, tracing and allocation to the main loop; the tests fail on whatever is not on
// their list of expected work (tests/harness/InterruptWorkReport.h). A trace line counts
// whether or not the trace level lets it out: the handler formats it at a higher level setting.
class InterruptWork {
public:
    static constexpr int kExceptions = 16 + 82;
    static constexpr int kLevels = 8;

    // The Cpu, around each handler it runs (exception number, 16 + IRQ number).
    static void handlerEntered(int exception) { t_exception = exception; }
    static void handlerLeft() { t_exception = 0; }
    // The running handler's exception number on this thread; 0 in thread mode.
    static int currentHandler() { return t_exception; }

    // The heap monitor, for each firmware allocation; the platform, for each trace line asked
    // for (PLATFORM_Traced). Both count only inside a handler.
    static void allocated();
    static void traced(uint8_t level);

    static uint64_t allocations(int exception) { return s_allocations[index(exception)].load(); }
    static uint64_t traces(int exception, int level);
    // Handler allocations and traces of all handlers and levels.
    static uint64_t allocations();
    static uint64_t traces();
    // Forgets what was counted (a test that makes a handler work on purpose).
    static void clear();

private:
    static size_t index(int exception) { return static_cast<size_t>(exception) % kExceptions; }

    static std::array<std::atomic<uint64_t>, kExceptions> s_allocations;
    static std::array<std::atomic<uint64_t>, kExceptions * kLevels> s_traces;
    static thread_local int t_exception;
};

} // namespace sim
