// Instructions on the Cortex-M4 per SCPI line of the mix and per generation pass of the worst-case
// pattern (WorstCasePattern), and how many of the pass's instructions are software double
// arithmetic. Runs on QEMU's mps2-an386 with -icount shift=0 (bench/m4/instructions.sh): every
// instruction then takes 1 ns of virtual time, and SysTick, clocked by the CPU clock, counts that
// time.
//
// Also prints the heap of the chip's C library after bring-up and after the pass, and the stack
// the pass takes below the caller's frame (the stack is painted before it and read after).
//
// The double-precision helpers of the run-time library are wrapped (-Wl,--wrap) to count their
// calls; the instructions of one call of each are measured here, on operands like the pass's.
#include "ScpiMix.h"
#include "SelfTest.h"
#include "WorstCasePattern.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>

extern "C" void initialise_monitor_handles();

namespace {

struct SysTickRegisters {
    volatile uint32_t ctrl;
    volatile uint32_t load;
    volatile uint32_t val;
};
SysTickRegisters& sysTick() { return *reinterpret_cast<SysTickRegisters*>(0xE000E010U); }

constexpr uint32_t kReload = 0xFFFFFF;
double s_instructionsPerTick = 0;

// Counts down from kReload with the CPU clock, no interrupt.
void startSysTick() {
    sysTick().load = kReload;
    sysTick().val = 0;
    sysTick().ctrl = 0x5;
}

// Ticks since start, which must lie less than one reload period back.
uint32_t ticksSince(uint32_t start) { return (start - sysTick().val) & kReload; }

template <typename F> double instructions(F f) {
    const uint32_t start = sysTick().val;
    f();
    return ticksSince(start) * s_instructionsPerTick;
}

// A loop of known length: two instructions (subs, bne) per turn.
void calibrate() {
    constexpr uint32_t kTurns = 1000000;
    const uint32_t start = sysTick().val;
    uint32_t n = kTurns;
    __asm volatile("1: subs %0, %0, #1\n\tbne 1b" : "+r"(n));
    s_instructionsPerTick = 2.0 * kTurns / ticksSince(start);
}

void quiet(const char*) {}

bool discardChunk(const PSTickTransitionlist&) { return true; }

extern "C" uint32_t __stack_limit;
constexpr uint32_t kPaint = 0xA5C3E1F7u;

// Paints the free stack below the caller, leaving a margin for the painting itself; returns the
// stack pointer it started from.
[[gnu::noinline]] uintptr_t paintStack() {
    uintptr_t sp = 0;
    __asm volatile("mov %0, sp" : "=r"(sp));
    for (uint32_t* word = &__stack_limit; reinterpret_cast<uintptr_t>(word) < sp - 64; ++word) {
        *word = kPaint;
    }
    return sp;
}

// Bytes of painted stack used since, counted from the deepest word overwritten.
size_t stackUsedBelow(uintptr_t sp) {
    const uint32_t* word = &__stack_limit;
    while (reinterpret_cast<uintptr_t>(word) < sp && *word == kPaint) {
        ++word;
    }
    return sp - reinterpret_cast<uintptr_t>(word);
}

} // namespace

// The wrapped helpers, in the soft-float calling convention whatever the FPU ABI: name, result,
// parameters, the arguments passed on, and a call on sample operands number k.
#define KELVO_AAPCS __attribute__((pcs("aapcs")))
#define KELVO_HELPERS(X)                                                                           \
    X(dadd, double, (double a, double b), (a, b), (kX[k], kY[k]))                                  \
    X(dsub, double, (double a, double b), (a, b), (kX[k], kY[k]))                                  \
    X(drsub, double, (double a, double b), (a, b), (kX[k], kY[k]))                                 \
    X(dmul, double, (double a, double b), (a, b), (kX[k], kY[k]))                                  \
    X(ddiv, double, (double a, double b), (a, b), (kX[k], kY[k]))                                  \
    X(dcmpeq, int, (double a, double b), (a, b), (kX[k], kY[k]))                                   \
    X(dcmplt, int, (double a, double b), (a, b), (kX[k], kY[k]))                                   \
    X(dcmple, int, (double a, double b), (a, b), (kX[k], kY[k]))                                   \
    X(dcmpge, int, (double a, double b), (a, b), (kX[k], kY[k]))                                   \
    X(dcmpgt, int, (double a, double b), (a, b), (kX[k], kY[k]))                                   \
    X(dcmpun, int, (double a, double b), (a, b), (kX[k], kY[k]))                                   \
    X(i2d, double, (int a), (a), (kI[k]))                                                          \
    X(ui2d, double, (unsigned a), (a), (kU[k]))                                                    \
    X(l2d, double, (long long a), (a), (kL[k]))                                                    \
    X(ul2d, double, (unsigned long long a), (a), (kUL[k]))                                         \
    X(d2iz, int, (double a), (a), (kX[k]))                                                         \
    X(d2uiz, unsigned, (double a), (a), (kX[k]))                                                   \
    X(d2lz, long long, (double a), (a), (kX[k]))                                                   \
    X(d2ulz, unsigned long long, (double a), (a), (kX[k]))                                         \
    X(f2d, double, (float a), (a), (kF[k]))                                                        \
    X(d2f, float, (double a), (a), (kX[k]))

enum Helper {
#define KELVO_ENUM(name, result, params, args, sample) k_##name,
    KELVO_HELPERS(KELVO_ENUM) kHelperCount
};
const char* const kHelperNames[] = {
#define KELVO_NAME(name, result, params, args, sample) #name,
    KELVO_HELPERS(KELVO_NAME)};
unsigned long s_calls[kHelperCount];

extern "C" {
#define KELVO_WRAP(name, result, params, args, sample)                                             \
    KELVO_AAPCS result __real___aeabi_##name params;                                               \
    KELVO_AAPCS result __wrap___aeabi_##name params;                                               \
    KELVO_AAPCS result __wrap___aeabi_##name params {                                              \
        ++s_calls[k_##name];                                                                       \
        return __real___aeabi_##name args;                                                         \
    }
KELVO_HELPERS(KELVO_WRAP)
}

namespace {

// Sample operands of the magnitudes of a pass: durations in seconds, clocks in Hz, ticks.
constexpr double kX[4] = {1.01e-6, 200e6, 274.0, 3.3e-9};
constexpr double kY[4] = {5e-9, 1.0 / 200e6, 2500.0, 0.5};
constexpr int kI[4] = {274, -4000, 7999, 1};
constexpr unsigned kU[4] = {274, 4000, 7999, 16777215};
constexpr long long kL[4] = {274, -4000, 1LL << 40, 1};
constexpr unsigned long long kUL[4] = {274, 4000, 1ULL << 40, 1};
constexpr float kF[4] = {1.5f, 200e6f, 274.0f, 3.3e-9f};

// Stores a result where the optimiser cannot drop the call that made it.
template <typename T> void keep(T value) {
    static volatile T kept;
    kept = value;
    (void)kept;
}

// Instructions of one call of each helper, without the counting wrapper and the loop.
void measureHelpers(double cost[kHelperCount]) {
    constexpr int kCalls = 1000;
    const double loop = instructions([] {
        for (int i = 0; i < kCalls; ++i) {
            const int k = i & 3;
            keep(kI[k]);
        }
    });
#define KELVO_COST(name, result, params, args, sample)                                             \
    cost[k_##name] = (instructions([] {                                                            \
                          for (int i = 0; i < kCalls; ++i) {                                       \
                              const int k = i & 3;                                                 \
                              keep(__real___aeabi_##name sample);                                  \
                          }                                                                        \
                      }) -                                                                         \
                      loop) /                                                                      \
                     kCalls;
    KELVO_HELPERS(KELVO_COST)
}

} // namespace

int main() {
    initialise_monitor_handles();
    startSysTick();
    calibrate();
    SelfTest::bringUp();
    // newlib's arena only grows: it is the heap's high-water mark.
    std::printf("heap after bring-up: %d bytes in use, arena %d bytes\n", mallinfo().uordblks,
                mallinfo().arena);

    std::printf("instructions per SCPI line (second run of the mix):\n");
    for (const char* line : kScpiMix) {
        SelfTest::runLine(line, quiet); // first use of the line's statics out of the count
    }
    double mix = 0;
    for (const char* line : kScpiMix) {
        const double n = instructions([line] { SelfTest::runLine(line, quiet); });
        mix += n;
        std::printf("  %9.0f  %s\n", n, line);
    }
    std::printf("  %9.0f  average\n", mix / kScpiMixLines);

    // The self-test's pass first (it must succeed); the pass measured is the same pattern without
    // the self-test's checksum of each chunk.
    const bool checked = SelfTest::runPass(quiet);
    PSTOOLS::setChunkDownloadFunction(discardChunk);
    WorstCasePattern& pattern = WorstCasePattern::instance();
    pattern.run();
    for (unsigned long& calls : s_calls) {
        calls = 0;
    }
    bool ok = false;
    const uintptr_t sp = paintStack();
    const double pass = instructions([&ok, &pattern] { ok = pattern.run(); });
    ok = ok && checked;
    const size_t stack = stackUsedBelow(sp);
    // The pass's calls, before measuring the helpers adds calls of its own.
    unsigned long passCalls[kHelperCount];
    for (int h = 0; h < kHelperCount; ++h) {
        passCalls[h] = s_calls[h];
    }
    std::printf("heap after the pass: arena %d bytes\n", mallinfo().arena);
    double cost[kHelperCount];
    measureHelpers(cost);
    double arithmetic = 0;
    unsigned long calls = 0;
    std::printf("generation pass, %d transitions: %.0f instructions%s, %u bytes of stack\n",
                static_cast<int>(pattern.transitions()), pass, ok ? "" : " (pass failed)",
                static_cast<unsigned>(stack));
    std::printf("  double helper  calls  instructions/call\n");
    for (int h = 0; h < kHelperCount; ++h) {
        if (passCalls[h] != 0) {
            std::printf("  %-12s %7lu  %5.1f\n", kHelperNames[h], passCalls[h], cost[h]);
            arithmetic += static_cast<double>(passCalls[h]) * cost[h];
            calls += passCalls[h];
        }
    }
    std::printf("  %lu helper calls, about %.0f instructions (%.0f %% of the pass; the counting "
                "adds about 5 per call)\n",
                calls, arithmetic, 100 * arithmetic / pass);
    std::fflush(stdout);
    std::exit(EXIT_SUCCESS);
}
