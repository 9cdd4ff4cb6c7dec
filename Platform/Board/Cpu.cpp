#include "Cpu.h"

#include "Heap.h"
#include "InterruptWork.h"

#include <algorithm>
#include <chrono>
#include <exception>

namespace sim {

namespace {

Nanos hostSteadyNanos() {
    using namespace std::chrono;
    return static_cast<Nanos>(
        duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
}

// The longest a sleep lasts without a deadline, so that stop requests from signal handlers,
// which cannot wake the condition variable, are still seen.
constexpr Nanos kMaxSleep = 10 * kMillisecond;

// A firmware interrupt handler runs as the firmware, also where the board called it.
class HandlerContext {
public:
    explicit HandlerContext(int exception) { InterruptWork::handlerEntered(exception); }
    ~HandlerContext() { InterruptWork::handlerLeft(); }

private:
    // A member is built before the constructor body and destroyed after the destructor body, so
    // the handler flag changes only while the firmware scope is in place.
    FirmwareScope m_firmware;
};

} // namespace

const char* toString(StopCause cause) {
    switch (cause) {
    case StopCause::PowerOff:
        return "power off";
    case StopCause::SoftwareReset:
        return "software reset";
    case StopCause::WatchdogReset:
        return "watchdog reset";
    case StopCause::BootloaderReset:
        return "boot loader requested";
    }
    return "?";
}

// Shifting the epoch back by startTime makes the clock resume there: with startTime at 5 s, the
// first reading is about 5 s, not 0.
Cpu::Cpu(ClockMode mode, Nanos startTime)
    : m_mode(mode), m_hostEpoch(hostSteadyNanos() - startTime), m_lastPoint(startTime),
      m_virtualNow(startTime) {}

Nanos Cpu::hostNow() const { return hostSteadyNanos() - m_hostEpoch; }

Nanos Cpu::now() const {
    return m_mode == ClockMode::Real ? hostNow() - m_stalled.load() : m_virtualNow.load();
}

// Keeps at most the allowance of an overshoot. With expected at 10 ms and now() at 13 ms, 2.5 ms
// goes into m_stalled and the time reads 10.5 ms; an overshoot of 0.3 ms is left alone.
void Cpu::absorbStall(Nanos expected) {
    const Nanos current = now();
    if (current > expected + kOversleepAllowance) {
        m_stalled += current - expected - kOversleepAllowance;
    }
    m_lastPoint = now();
}

void Cpu::addDevice(TimedDevice* device) { m_devices.push_back(device); }

void Cpu::post(std::function<void()> event) {
    BoardScope board;
    {
        std::lock_guard<std::mutex> lock(m_postMutex);
        m_posted.push_back(std::move(event));
        m_hasPosted = true;
    }
    m_postSignal.notify_one();
}

void Cpu::requestStop(StopCause cause) { m_stopRequest = static_cast<int>(cause); }

// While the CPU thread unwinds, a destructor of the firmware that reaches an interrupt point must
// not throw once more.
void Cpu::checkStop() {
    int request = m_stopRequest.load();
    if (request >= 0 && std::uncaught_exceptions() == 0) {
        throw CpuStop{static_cast<StopCause>(request)};
    }
}

// On equal deadlines the device added first wins. The result is null exactly when deadline comes
// back as kNever.
TimedDevice* Cpu::earliestDevice(Nanos& deadline) const {
    TimedDevice* earliest = nullptr;
    deadline = kNever;
    for (TimedDevice* device : m_devices) {
        Nanos d = device->nextDeadline();
        if (d < deadline) {
            deadline = d;
            earliest = device;
        }
    }
    return earliest;
}

// A held-back interrupt is delivered before time moves past a further deadline.
void Cpu::serviceDeadlinesUpTo(Nanos limit, bool mayHoldBack) {
    if (!mayHoldBack) {
        dispatch();
    }
    // The earliest deadline is looked up afresh each round, since a device or a handler may have
    // moved one. A device therefore has to consume its deadline in onDeadline(), or this loop
    // would serve it forever.
    for (;;) {
        Nanos deadline;
        TimedDevice* device = earliestDevice(deadline);
        if (device == nullptr || deadline > limit) {
            return;
        }
        dispatch();
        // An overdue deadline must not turn the clock back, so it is served at the current time.
        if (m_mode == ClockMode::Virtual && deadline > m_virtualNow) {
            m_virtualNow = deadline;
        }
        {
            BoardScope board;
            device->onDeadline(deadline);
        }
        dispatch(mayHoldBack);
    }
}

void Cpu::postFirmwareCall(std::function<void()> call) {
    {
        std::lock_guard<std::mutex> lock(m_postMutex);
        m_firmwareCalls.push_back(std::move(call));
        m_hasPosted = true;
    }
    m_postSignal.notify_one();
}

void Cpu::runFirmwareCalls() {
    std::vector<std::function<void()>> calls;
    {
        std::lock_guard<std::mutex> lock(m_postMutex);
        if (m_firmwareCalls.empty() || !canDispatch()) {
            return;
        }
        calls.swap(m_firmwareCalls);
    }
    for (auto& call : calls) {
        ++m_activity;
        ++m_events;
        call();
        dispatch();
    }
}

void Cpu::drainPosted() {
    if (!m_hasPosted.load()) {
        return;
    }
    BoardScope board;
    std::vector<std::function<void()>> events;
    {
        std::lock_guard<std::mutex> lock(m_postMutex);
        events.swap(m_posted);
        // A firmware call that cannot run yet is no reason to wake again: it runs at the next
        // point where interrupts are unmasked.
        m_hasPosted = false;
    }
    // An event from outside never finds an interrupt held back by the stress mode.
    dispatch();
    for (auto& event : events) {
        ++m_activity;
        ++m_events;
        event();
        dispatch();
    }
}

// m_activeException stays non-zero while a handler runs, which is what prevents nesting.
bool Cpu::canDispatch() const { return m_activeException == 0 && !m_primask; }

void Cpu::enableInterruptStress(uint64_t seed) {
    m_stress = true;
    m_stressRandom.seed(seed);
    m_heldPoints = 0;
}

// Each call holds back with a chance of one half. After three in a row the next call lets the
// interrupt through and restarts the count.
bool Cpu::holdBack() {
    constexpr int kMaxHeldPoints = 3;
    if (m_heldPoints >= kMaxHeldPoints || (m_stressRandom() & 1) == 0) {
        m_heldPoints = 0;
        return false;
    }
    ++m_heldPoints;
    return true;
}

void Cpu::dispatch(bool mayHoldBack) {
    while (canDispatch()) {
        auto ready = m_pending & m_enabled;
        if (ready.none() || (mayHoldBack && m_stress && holdBack())) {
            return;
        }
        int exception = 0;
        while (!ready.test(exception)) {
            ++exception;
        }
        m_pending.reset(exception);
        m_activeException = static_cast<uint32_t>(exception);
        if (m_vector[exception] != nullptr) {
            HandlerContext context(exception);
            ++m_activity;
            ++m_events;
            m_vector[exception]();
        }
        m_activeException = 0;
    }
}

void Cpu::interruptPoint() {
    // The CPU thread is unwinding already (a reset, a power-off): a destructor on the way out
    // that unmasks interrupts neither stops it again nor runs handlers.
    if (std::uncaught_exceptions() > 0) {
        return;
    }
    checkStop();
    reportHeapCrossing();
    // The stall must come out before deadlines are compared with now(). After a gap of 7 ms, 6.5
    // ms is removed and devices see only 0.5 ms gone by.
    if (m_mode == ClockMode::Real && now() > m_lastPoint + kRunningStall) {
        absorbStall(m_lastPoint);
    }
    m_lastPoint = now();
    serviceDeadlinesUpTo(now(), true);
    drainPosted();
    dispatch(true);
    runFirmwareCalls();
    // Hanging inside a handler would block every further interrupt, so the request waits for
    // thread mode.
    if (m_hangRequested && m_activeException == 0) {
        hangForever();
    }
}

void Cpu::unmaskPoint() {
    try {
        dispatch();
    } catch (const CpuStop& stop) {
        // The exception left dispatch() before its own reset of this field. Without this line
        // canDispatch() would stay false and no interrupt would run again.
        m_activeException = 0;
        requestStop(stop.cause);
    }
}

void Cpu::advance(Nanos cost) {
    if (m_mode == ClockMode::Virtual) {
        // A polling read may be passed by a held interrupt; longer work may not.
        constexpr Nanos kMaxHoldBackCost = 2 * kMicrosecond;
        Nanos target = m_virtualNow + cost;
        serviceDeadlinesUpTo(target, cost <= kMaxHoldBackCost);
        // Handlers served on the way may have charged time themselves and passed target, so the
        // later of the two times stands.
        m_virtualNow = std::max(target, m_virtualNow.load());
    }
    interruptPoint();
}

void Cpu::charge(Nanos cost) {
    ++m_activity;
    advance(cost);
}

// Counts tick reads with no activity between them. From the 16th on, a read costing 1 µs with the
// next deadline 700 µs away is charged 700 µs instead.
void Cpu::chargeTickRead(Nanos cost) {
    m_idleTickReads = m_activity == m_activityAtTickRead ? m_idleTickReads + 1 : 0;
    if (m_mode == ClockMode::Virtual && m_idleTickReads >= kTickPollRun) {
        Nanos deadline;
        earliestDevice(deadline);
        if (deadline != kNever && deadline > m_virtualNow + cost) {
            cost = deadline - m_virtualNow;
        }
    }
    advance(cost);
    // Taken after advance(), so handlers that ran within this read do not end the run of idle
    // reads; only activity between two reads does.
    m_activityAtTickRead = m_activity;
}

void Cpu::delay(Nanos duration) {
    // The target is fixed first, so time spent in interrupts counts towards the delay instead of
    // lengthening it.
    const Nanos target = now() + duration;
    interruptPoint();
    if (m_mode == ClockMode::Virtual) {
        serviceDeadlinesUpTo(target, false);
        m_virtualNow = std::max(target, m_virtualNow.load());
        interruptPoint();
        return;
    }
    while (now() < target) {
        // An interrupt held back by the stress mode must not wait through the sleep.
        dispatch();
        sleepUntil(std::min(target, wakeTime(kTickSlack)));
        interruptPoint();
    }
}

// The flag is checked and the wait begun under m_postMutex, so a post in between cannot be missed.
// Under the virtual clock one wait is enough, since host time does not move the simulated time;
// the caller has to check again.
void Cpu::sleepUntil(Nanos wakeTime) {
    std::unique_lock<std::mutex> lock(m_postMutex);
    for (;;) {
        if (m_hasPosted || m_stopRequest >= 0) {
            return;
        }
        Nanos current = now();
        if (m_mode == ClockMode::Real && current >= wakeTime) {
            return;
        }
        Nanos sleep =
            m_mode == ClockMode::Real ? std::min(wakeTime - current, kMaxSleep) : kMaxSleep;
        m_postSignal.wait_for(lock, std::chrono::nanoseconds(sleep));
        if (m_mode == ClockMode::Virtual) {
            return;
        }
        absorbStall(std::min(wakeTime, current + sleep));
    }
}

// Only tick devices get the slack. With 8 ms of slack, a tick due at 101 ms and another device due
// at 104 ms give a wake-up at 104 ms, not 109 ms.
Nanos Cpu::wakeTime(Nanos tickSlack) const {
    Nanos wake = kNever;
    for (TimedDevice* device : m_devices) {
        Nanos deadline = device->nextDeadline();
        if (device->isTick() && deadline != kNever) {
            deadline += tickSlack;
        }
        wake = std::min(wake, deadline);
    }
    return wake;
}

void Cpu::waitForInterrupt(Nanos tickSlack) {
    interruptPoint();
    dispatch();
    // Something posted since the interrupt point is served at once, without moving time on to the
    // next deadline.
    if (m_hasPosted) {
        interruptPoint();
        return;
    }
    if (m_mode == ClockMode::Virtual) {
        Nanos deadline;
        earliestDevice(deadline);
        if (deadline != kNever) {
            serviceDeadlinesUpTo(deadline, false);
            m_virtualNow = std::max(deadline, m_virtualNow.load());
        } else {
            // With no deadline to jump to, only another thread can bring news, so the host thread
            // really sleeps.
            sleepUntil(deadline);
        }
    } else {
        sleepUntil(wakeTime(tickSlack));
    }
    interruptPoint();
}

// The chip's main loop never sleeps. The board lets it wait for the next interrupt only after a
// pass in which nothing happened: a handler that ran during the pass may have left work that the
// pass had looked for already (a USB packet queued behind the command service), and the next
// pass must find it at once, not a tick slack later.
void Cpu::endOfPass() {
    ++m_passes;
    constexpr Nanos kPassCost = 10 * kMicrosecond;
    charge(kPassCost);
    const bool eventful = m_events != m_eventsAtPassEnd;
    m_eventsAtPassEnd = m_events;
    if (!m_hasPosted && !eventful) {
        waitForInterrupt(kTickSlack);
    }
}

void Cpu::hangForever() {
    // waitForInterrupt() passes through interruptPoint(), which would enter this function again if
    // the request were still set.
    m_hangRequested = false;
    for (;;) {
        waitForInterrupt();
    }
}

void Cpu::reportHeapCrossing() {
    size_t inUse = 0;
    size_t size = 0;
    if (HeapMonitor::takeNewCrossing(inUse, size) && m_heapCrossingReporter) {
        BoardScope board;
        m_heapCrossingReporter(inUse, size);
    }
}

void Cpu::setHandler(int exception, Handler handler) { m_vector[exception] = handler; }

// Only marks the interrupt; it runs at a later dispatch. Both bit sets are indexed by exception
// number, so IRQ 5 is bit 21, and the mark outlasts a time in which the interrupt is disabled.
void Cpu::setPending(IRQn_Type irq) { m_pending.set(exceptionNumber(irq)); }

void Cpu::clearPending(IRQn_Type irq) { m_pending.reset(exceptionNumber(irq)); }

void Cpu::enable(IRQn_Type irq, bool on) { m_enabled.set(exceptionNumber(irq), on); }

bool Cpu::isEnabled(IRQn_Type irq) const { return m_enabled.test(exceptionNumber(irq)); }

bool Cpu::isPending(IRQn_Type irq) const { return m_pending.test(exceptionNumber(irq)); }

} // namespace sim
