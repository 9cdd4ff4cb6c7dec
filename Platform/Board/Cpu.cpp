#include "Cpu.h"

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

Cpu::Cpu(ClockMode mode, Nanos startTime)
    : m_mode(mode), m_hostEpoch(hostSteadyNanos() - startTime), m_virtualNow(startTime) {}

Nanos Cpu::hostNow() const { return hostSteadyNanos() - m_hostEpoch; }

Nanos Cpu::now() const { return m_mode == ClockMode::Real ? hostNow() : m_virtualNow.load(); }

void Cpu::addDevice(TimedDevice* device) { m_devices.push_back(device); }

void Cpu::post(std::function<void()> event) {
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

void Cpu::serviceDeadlinesUpTo(Nanos limit) {
    for (;;) {
        Nanos deadline;
        TimedDevice* device = earliestDevice(deadline);
        if (device == nullptr || deadline > limit) {
            return;
        }
        if (m_mode == ClockMode::Virtual && deadline > m_virtualNow) {
            m_virtualNow = deadline;
        }
        device->onDeadline(deadline);
        dispatch();
    }
}

void Cpu::drainPosted() {
    if (!m_hasPosted.load()) {
        return;
    }
    std::vector<std::function<void()>> events;
    {
        std::lock_guard<std::mutex> lock(m_postMutex);
        events.swap(m_posted);
        m_hasPosted = false;
    }
    for (auto& event : events) {
        event();
        dispatch();
    }
}

bool Cpu::canDispatch() const { return m_activeException == 0 && !m_primask; }

void Cpu::dispatch() {
    while (canDispatch()) {
        auto ready = m_pending & m_enabled;
        if (ready.none()) {
            return;
        }
        int exception = 0;
        while (!ready.test(exception)) {
            ++exception;
        }
        m_pending.reset(exception);
        m_activeException = static_cast<uint32_t>(exception);
        if (m_vector[exception] != nullptr) {
            m_vector[exception]();
        }
        m_activeException = 0;
    }
}

void Cpu::interruptPoint() {
    checkStop();
    serviceDeadlinesUpTo(now());
    drainPosted();
    dispatch();
    if (m_hangRequested && m_activeException == 0) {
        hangForever();
    }
}

void Cpu::unmaskPoint() {
    try {
        dispatch();
    } catch (const CpuStop& stop) {
        m_activeException = 0;
        requestStop(stop.cause);
    }
}

void Cpu::charge(Nanos cost) {
    if (m_mode == ClockMode::Virtual) {
        Nanos target = m_virtualNow + cost;
        serviceDeadlinesUpTo(target);
        m_virtualNow = std::max(target, m_virtualNow.load());
    }
    interruptPoint();
}

void Cpu::delay(Nanos duration) {
    const Nanos target = now() + duration;
    interruptPoint();
    if (m_mode == ClockMode::Virtual) {
        serviceDeadlinesUpTo(target);
        m_virtualNow = std::max(target, m_virtualNow.load());
        interruptPoint();
        return;
    }
    while (now() < target) {
        sleepUntil(std::min(target, wakeTime(kTickSlack)));
        interruptPoint();
    }
}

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
    }
}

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
    if (m_hasPosted) {
        interruptPoint();
        return;
    }
    if (m_mode == ClockMode::Virtual) {
        Nanos deadline;
        earliestDevice(deadline);
        if (deadline != kNever) {
            serviceDeadlinesUpTo(deadline);
            m_virtualNow = std::max(deadline, m_virtualNow.load());
        } else {
            sleepUntil(deadline);
        }
    } else {
        sleepUntil(wakeTime(tickSlack));
    }
    interruptPoint();
}

void Cpu::endOfPass() {
    ++m_passes;
    constexpr Nanos kPassCost = 10 * kMicrosecond;
    charge(kPassCost);
    if (!m_hasPosted) {
        waitForInterrupt(kTickSlack);
    }
}

void Cpu::hangForever() {
    m_hangRequested = false;
    for (;;) {
        waitForInterrupt();
    }
}

void Cpu::setHandler(int exception, Handler handler) { m_vector[exception] = handler; }

void Cpu::setPending(IRQn_Type irq) { m_pending.set(exceptionNumber(irq)); }

void Cpu::clearPending(IRQn_Type irq) { m_pending.reset(exceptionNumber(irq)); }

void Cpu::enable(IRQn_Type irq, bool on) { m_enabled.set(exceptionNumber(irq), on); }

bool Cpu::isEnabled(IRQn_Type irq) const { return m_enabled.test(exceptionNumber(irq)); }

bool Cpu::isPending(IRQn_Type irq) const { return m_pending.test(exceptionNumber(irq)); }

} // namespace sim
