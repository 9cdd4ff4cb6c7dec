#include "Timer.h"

#include "MulDiv.h"

#include <algorithm>

namespace sim {

Timer::Timer(Cpu& cpu, const Rcc& rcc, int number, SimPeripheralClock clock, IRQn_Type irq,
             bool is32Bit)
    : m_cpu(cpu), m_rcc(rcc), m_number(number), m_clock(clock), m_irq(irq),
      m_range(is32Bit ? (1ULL << 32) : (1ULL << 16)) {}

uint32_t Timer::countingHz() const { return m_rcc.apb1TimerHz() / (m_prescaler + 1); }

uint64_t Timer::ticksSince(Nanos from, Nanos to) const {
    return mulDiv(static_cast<uint64_t>(to - from), countingHz(), kSecond).whole;
}

uint32_t Timer::counter() const {
    if (!m_running) {
        return m_baseCount;
    }
    // An auto-reload of 999 gives a period of 1000 ticks. The sum is 64-bit, so a full 32-bit
    // reload value does not wrap to a period of 0.
    uint64_t period = std::min<uint64_t>(m_autoReload, m_range - 1) + 1;
    return static_cast<uint32_t>((m_baseCount + ticksSince(m_baseTime, m_cpu.now())) % period);
}

void Timer::rebase(uint32_t count) {
    m_baseCount = count;
    m_baseTime = m_cpu.now();
}

void Timer::configureBase(uint32_t prescaler, uint32_t autoReload, bool onePulse) {
    if (!clocked()) {
        return;
    }
    m_prescalerPreload = prescaler & 0xFFFF;
    m_autoReload = static_cast<uint32_t>(autoReload & (m_range - 1));
    m_onePulse = onePulse;
    // Loads the new prescaler at once and restarts the count from 0.
    generateUpdate();
}

void Timer::setPrescaler(uint32_t prescaler) {
    if (clocked()) {
        m_prescalerPreload = prescaler & 0xFFFF;
    }
}

void Timer::setCounter(uint32_t value) {
    if (clocked()) {
        rebase(static_cast<uint32_t>(value & (m_range - 1)));
    }
}

void Timer::generateUpdate() {
    if (!clocked()) {
        return;
    }
    // A software update reinitialises the counter and loads the prescaler; it does not raise
    // the update interrupt (the HAL's time-base set-up leaves no flag pending).
    m_prescaler = m_prescalerPreload;
    rebase(0);
}

void Timer::start(bool updateInterrupt) {
    if (!clocked()) {
        return;
    }
    if (updateInterrupt) {
        m_updateInterrupt = true;
    }
    if (!m_running) {
        // Counting resumes from the kept count, leaving out the time spent stopped. A timer
        // already running keeps its base.
        m_baseTime = m_cpu.now();
        m_running = true;
    }
}

void Timer::stop(bool updateInterruptOff) {
    if (!clocked()) {
        return;
    }
    if (m_running) {
        // Must come before m_running is cleared, since a stopped timer's counter() returns only
        // the old base count.
        m_baseCount = counter();
        m_running = false;
    }
    if (updateInterruptOff) {
        m_updateInterrupt = false;
    }
}

Nanos Timer::nextDeadline() const {
    if (!m_running || (!m_updateInterrupt && !m_onePulse)) {
        return kNever;
    }
    uint64_t period = std::min<uint64_t>(m_autoReload, m_range - 1) + 1;
    uint64_t remaining = period - m_baseCount % period;
    // At most 2^32 counts: their nanoseconds fit 64 bits.
    const uint64_t span = remaining * kSecond;
    const uint64_t hz = countingHz();
    return m_baseTime + static_cast<Nanos>((span + hz - 1) / hz);
}

void Timer::onDeadline(Nanos deadline) {
    // Based on the deadline, not the current time, so a late call does not delay later periods.
    m_baseTime = deadline;
    m_baseCount = 0;
    update();
}

void Timer::update() {
    m_prescaler = m_prescalerPreload;
    m_updateFlag = true;
    if (m_onePulse) {
        m_running = false;
    }
    if (m_updateInterrupt) {
        m_cpu.setPending(m_irq);
    }
}

// The channel is a zero-based index and must be below kChannels; it is not checked.
void Timer::configureChannel(int channel, uint32_t compare, bool activeHigh) {
    if (clocked()) {
        m_channels[channel].compare = static_cast<uint32_t>(compare & (m_range - 1));
        m_channels[channel].activeHigh = activeHigh;
    }
}

void Timer::enableChannel(int channel, bool on) {
    if (clocked()) {
        m_channels[channel].enabled = on;
    }
}

double Timer::duty(int channel) const {
    const Channel& c = m_channels[channel];
    if (!c.enabled || !m_running) {
        return 0.0;
    }
    // Compare 250 with auto-reload 999 gives 0.25; a compare value beyond the period is capped at
    // 1.
    double high = std::min<double>(c.compare, m_autoReload + 1.0) / (m_autoReload + 1.0);
    return c.activeHigh ? high : 1.0 - high;
}

void SysTick::start() {
    m_cpu.enable(SysTick_IRQn, true);
    m_next = m_cpu.now() + kMillisecond;
}

void SysTick::onDeadline(Nanos deadline) {
    // Counted from the deadline, so ticks taken late are made up one by one and none is skipped.
    m_next = deadline + kMillisecond;
    m_cpu.setPending(SysTick_IRQn);
}

} // namespace sim
