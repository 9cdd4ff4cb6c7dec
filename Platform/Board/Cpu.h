#pragma once

#include "SimTime.h"
#include "TimedDevice.h"
#include "stm32f4xx.h"

#include <atomic>
#include <bitset>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <random>
#include <vector>

namespace sim {

// The simulated Cortex-M core: simulated time, the interrupt controller with one priority and no
// nesting, and the interrupt points at which the outside world reaches the firmware.
//
// Everything that happens outside the CPU is either a TimedDevice deadline or an event posted
// from another thread. Both are handled only on the CPU thread, inside interrupt points, so the
// firmware and the models never race.
class Cpu {
public:
    using Handler = void (*)();
    static constexpr int kExceptionCount = 16 + 82;
    // Under the real clock, a CPU that waits (an idle main loop, a delay) wakes every few ticks
    // rather than every tick: waking the host costs far more than the tick itself. The ticks
    // come late, all of them and in order; anything posted wakes the CPU at once.
    static constexpr Nanos kTickSlack = 8 * kMillisecond;
    // Under the real clock a busy host can stall the CPU thread (a late wake-up, a preemption).
    // Time the firmware did not get to run is taken out of the simulated time, as if the host
    // had not stalled: an oversleep beyond kOversleepAllowance, and a gap between two interrupt
    // points longer than kRunningStall (down to the allowance). So a delay lasts what it asked
    // for, as on the chip, and simulated time runs a little behind the host's under load.
    static constexpr Nanos kOversleepAllowance = 500 * kMicrosecond;
    static constexpr Nanos kRunningStall = 5 * kMillisecond;

    Cpu(ClockMode mode, Nanos startTime);

    ClockMode mode() const { return m_mode; }
    Nanos now() const;

    void addDevice(TimedDevice* device);

    // Any thread: run event on the CPU thread at its next interrupt point. Events are the
    // models' work; they may run inside the firmware's critical sections and handlers.
    void post(std::function<void()> event);
    // Any thread: run call on the CPU thread as firmware code, at the next interrupt point where
    // an interrupt could run (thread mode, interrupts not masked), so that it never lands inside
    // a critical section of the firmware.
    void postFirmwareCall(std::function<void()> call);
    // Any thread, also a signal handler: unwind the CPU thread with cause at its next interrupt
    // point.
    void requestStop(StopCause cause);

    // CPU thread. Runs due deadlines and posted events, then the pending interrupts that may run.
    void interruptPoint();
    // CPU thread, after interrupts were unmasked: runs the interrupts that became ready. A reset
    // or power-off raised meanwhile is taken at the next interrupt point instead, since the
    // firmware may unmask in a destructor, where the CPU thread cannot unwind.
    void unmaskPoint();
    // Virtual clock: the CPU spends cost of simulated time (polling, a pass of the main loop).
    void charge(Nanos cost);
    // A read of the millisecond tick, which costs cost. Under the virtual clock a loop that
    // does nothing but read the tick (kTickPollRun reads with no interrupt, event or other
    // peripheral access in between) cannot see anything new before the next deadline, so time
    // moves straight to it: such a loop costs a few dozen reads per millisecond, not a thousand.
    void chargeTickRead(Nanos cost);
    static constexpr int kTickPollRun = 16;
    // Waits duration of simulated time while interrupts keep being served.
    void delay(Nanos duration);
    // Sleeps until something happens: the next deadline, a posted event or a pending interrupt.
    // With the real clock, tickSlack lets the tick's deadlines come that much late, so that an
    // idle host wakes less often; they are then served one after the other.
    void waitForInterrupt(Nanos tickSlack = 0);
    // End of a main-loop pass (the firmware's PLATFORM_EndOfMainLoopPass): charges the pass and
    // sleeps when nothing is pending.
    void endOfPass();
    // After a peripheral read: an interrupt point in interrupt-stress mode, so that a handler
    // can run between the read and what the firmware does with the value.
    void afterRead() {
        if (m_stress) {
            interruptPoint();
        }
    }

    // Interrupt stress: besides the points after peripheral reads, a pending interrupt is held
    // back at pseudo-random interrupt points (drawn from seed) for at most a few of them, so
    // that it lands at different places of the firmware's code. It is never held across a
    // wait, a sleep, a further deadline or an event posted from outside, so no interrupt is
    // later than the chip would allow by more than a few polling reads.
    void enableInterruptStress(uint64_t seed);
    bool interruptStress() const { return m_stress; }
    // From the next thread-mode interrupt point on, the firmware never gets control back
    // (a hung main loop); interrupts and deadlines keep being served.
    void hang() { m_hangRequested = true; }

    // Interrupt controller.
    void setHandler(int exception, Handler handler);
    void setPending(IRQn_Type irq);
    void clearPending(IRQn_Type irq);
    void enable(IRQn_Type irq, bool on);
    bool isEnabled(IRQn_Type irq) const;
    bool isPending(IRQn_Type irq) const;
    void setPrimask(bool masked) { m_primask = masked; }
    bool primask() const { return m_primask; }
    uint32_t ipsr() const { return m_activeException; }

    // Called at the next interrupt point after the firmware's heap crossed its budget, with the
    // bytes in use and the size of the allocation that crossed it.
    void setHeapCrossingReporter(std::function<void(size_t inUse, size_t size)> reporter) {
        m_heapCrossingReporter = std::move(reporter);
    }

    // Counts kept for tests and benchmarks.
    uint64_t passCount() const { return m_passes; }

private:
    static int exceptionNumber(IRQn_Type irq) { return 16 + static_cast<int>(irq); }
    Nanos hostNow() const;
    // Real clock, CPU thread: takes a host stall out of the simulated time.
    void absorbStall(Nanos expected);
    void checkStop();
    void serviceDeadlinesUpTo(Nanos limit, bool mayHoldBack);
    TimedDevice* earliestDevice(Nanos& deadline) const;
    Nanos wakeTime(Nanos tickSlack) const;
    void drainPosted();
    void runFirmwareCalls();
    void advance(Nanos cost);
    bool canDispatch() const;
    void dispatch(bool mayHoldBack = false);
    bool holdBack();
    void sleepUntil(Nanos wakeTime);
    void hangForever();
    void reportHeapCrossing();

    const ClockMode m_mode;
    Nanos m_hostEpoch;               // real clock: host time of power-on
    std::atomic<Nanos> m_stalled{0}; // real clock: host stalls taken out of the simulated time
    Nanos m_lastPoint;               // real clock: simulated time of the last interrupt point
    std::atomic<Nanos> m_virtualNow;

    std::vector<TimedDevice*> m_devices;

    std::mutex m_postMutex;
    std::condition_variable m_postSignal;
    std::vector<std::function<void()>> m_posted;
    std::vector<std::function<void()>> m_firmwareCalls; // posted, or waiting for an unmasked point
    std::atomic<bool> m_hasPosted{false};
    std::atomic<int> m_stopRequest{-1};

    Handler m_vector[kExceptionCount] = {};
    std::bitset<kExceptionCount> m_pending;
    std::bitset<kExceptionCount> m_enabled;
    bool m_primask = false;
    uint32_t m_activeException = 0;
    bool m_hangRequested = false;
    std::atomic<uint64_t> m_passes{0};
    // Counts what the firmware can observe happening (handlers, events, peripheral accesses);
    // a tick read compares it with its value at the previous tick read.
    uint64_t m_activity = 0;
    // Interrupt handlers run, events and firmware calls taken, and how many at the last pass's
    // end.
    uint64_t m_events = 0;
    uint64_t m_eventsAtPassEnd = 0;
    uint64_t m_activityAtTickRead = ~uint64_t{0};
    int m_idleTickReads = 0; // tick reads in a row with nothing else in between
    std::function<void(size_t, size_t)> m_heapCrossingReporter;

    bool m_stress = false;
    std::mt19937_64 m_stressRandom;
    int m_heldPoints = 0;
};

} // namespace sim
