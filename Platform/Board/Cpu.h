#pragma once

#include "SimTime.h"
#include "TimedDevice.h"
#include "stm32f4xx.h"

#include <atomic>
#include <bitset>
#include <condition_variable>
#include <functional>
#include <mutex>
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

    Cpu(ClockMode mode, Nanos startTime);

    ClockMode mode() const { return m_mode; }
    Nanos now() const;

    void addDevice(TimedDevice* device);

    // Any thread: run event on the CPU thread at its next interrupt point.
    void post(std::function<void()> event);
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
    // Waits duration of simulated time while interrupts keep being served.
    void delay(Nanos duration);
    // Sleeps until something happens: the next deadline, a posted event or a pending interrupt.
    // With the real clock, tickSlack lets the tick's deadlines come that much late, so that an
    // idle host wakes less often; they are then served one after the other.
    void waitForInterrupt(Nanos tickSlack = 0);
    // End of a main-loop pass: charges the pass and sleeps when nothing is pending.
    void endOfPass();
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

    // Counts kept for tests and benchmarks.
    uint64_t passCount() const { return m_passes; }

private:
    static int exceptionNumber(IRQn_Type irq) { return 16 + static_cast<int>(irq); }
    Nanos hostNow() const;
    void checkStop();
    void serviceDeadlinesUpTo(Nanos limit);
    TimedDevice* earliestDevice(Nanos& deadline) const;
    Nanos wakeTime(Nanos tickSlack) const;
    void drainPosted();
    bool canDispatch() const;
    void dispatch();
    void sleepUntil(Nanos wakeTime);
    void hangForever();

    const ClockMode m_mode;
    Nanos m_hostEpoch; // real clock: host time of power-on
    std::atomic<Nanos> m_virtualNow;

    std::vector<TimedDevice*> m_devices;

    std::mutex m_postMutex;
    std::condition_variable m_postSignal;
    std::vector<std::function<void()>> m_posted;
    std::atomic<bool> m_hasPosted{false};
    std::atomic<int> m_stopRequest{-1};

    Handler m_vector[kExceptionCount] = {};
    std::bitset<kExceptionCount> m_pending;
    std::bitset<kExceptionCount> m_enabled;
    bool m_primask = false;
    uint32_t m_activeException = 0;
    bool m_hangRequested = false;
    std::atomic<uint64_t> m_passes{0};
};

} // namespace sim
