/*
 * Plays queued finger gestures on simulated time and shows them to the MCU as a touch chip would,
 * through registers read over I2C and pulses on an interrupt line. onDeadline drives it: due steps
 * change the finger state, then report latches that state into the registers and starts a pulse.
 * Register reads see the last latched report, not the live finger. The reset line clears the
 * registers and stops reporting, while the finger state carries on underneath.
 */
#include "Ft6336.h"

#include <algorithm>

namespace sim {

namespace {

constexpr int kInterruptPort = 2; // PC6
constexpr int kInterruptPin = 6;
constexpr uint16_t kCoordinateMask = 0x0FFF;

constexpr uint8_t kStatus = 0x02;
constexpr uint8_t kXHigh = 0x03;
constexpr uint8_t kXLow = 0x04;
constexpr uint8_t kYHigh = 0x05;
constexpr uint8_t kYLow = 0x06;

} // namespace

TouchGesture tapGesture(int x, int y, Nanos hold) {
    return {{TouchAction::Press, x, y, 0}, {TouchAction::Release, x, y, hold}};
}

Ft6336::Point Ft6336::toPanel(int x, int y) {
    // Screen point (100, 50) becomes panel point (50, 380).
    return {static_cast<uint16_t>(y & kCoordinateMask),
            static_cast<uint16_t>((kPanelHeight - x) & kCoordinateMask)};
}

Ft6336::Ft6336(Cpu& cpu, Gpio& gpio, bool absent) : m_cpu(cpu), m_gpio(gpio), m_absent(absent) {}

void Ft6336::play(const TouchGesture& gesture) {
    // Delays count from the last waiting step, or from now if none waits, which keeps the queue in
    // time order; onDeadline looks only at its front.
    Nanos at = m_steps.empty() ? m_cpu.now() : std::max(m_cpu.now(), m_steps.back().at);
    for (const TouchStep& step : gesture) {
        if (m_steps.size() >= kStepCapacity) {
            return;
        }
        at += step.after;
        m_steps.push_back({step, at});
    }
}

void Ft6336::setReset(bool high) {
    const bool inReset = !high;
    // A repeated level is ignored, so a reset is counted once per falling edge.
    if (inReset == m_inReset) {
        return;
    }
    m_inReset = inReset;
    if (m_inReset) {
        ++m_resets;
        clearRegisters();
        m_nextReport = kNever;
        // Reset cuts a running pulse short, so the line must be released here; with m_pulseEnd
        // cleared, onDeadline would not do it.
        if (m_pulseEnd != kNever) {
            m_gpio.drive(kInterruptPort, kInterruptPin, std::nullopt);
            m_pulseEnd = kNever;
        }
    } else if (m_fingerDown) {
        m_event = PressDown; // new to the chip after its reset
        m_nextReport = m_cpu.now() + kReportPeriod;
    }
}

void Ft6336::clearRegisters() { m_registers.fill(0); }

void Ft6336::place(const TouchStep& step) {
    m_point = toPanel(step.x, step.y);
    m_fingers = std::clamp<uint8_t>(step.fingers, 1, 2);
}

void Ft6336::apply(const TouchStep& step, Nanos now) {
    switch (step.action) {
    case TouchAction::Press:
        // A press while the finger is already down only moves the point and leaves the report
        // rhythm alone.
        if (!m_fingerDown) {
            m_fingerDown = true;
            m_event = PressDown;
            m_nextReport = now;
        }
        place(step);
        break;
    case TouchAction::Move:
        if (m_fingerDown) {
            place(step);
        }
        break;
    case TouchAction::Release:
        if (m_fingerDown) {
            m_fingerDown = false;
            m_event = LiftUp;
            m_nextReport = now;
        }
        break;
    }
    // The finger is tracked even in reset, so that setReset can resume its reports; only the
    // report scheduled above is cancelled.
    if (m_absent || m_inReset) {
        m_nextReport = kNever;
    }
}

void Ft6336::report(Nanos now) {
    m_registers[kStatus] = m_fingerDown ? m_fingers : 0;
    // The event shares this byte with the top x bits: contact at x 300 gives 0x80 | 0x01 = 0x81,
    // and 0x2C goes in the low byte.
    m_registers[kXHigh] = static_cast<uint8_t>(m_event << 6 | m_point.x >> 8);
    m_registers[kXLow] = static_cast<uint8_t>(m_point.x);
    m_registers[kYHigh] = static_cast<uint8_t>(m_point.y >> 8); // touch id 0
    m_registers[kYLow] = static_cast<uint8_t>(m_point.y);
    // Press down is reported once; later reports of the same touch say contact.
    if (m_event == PressDown) {
        m_event = Contact;
    }
    m_gpio.drive(kInterruptPort, kInterruptPin, false);
    m_pulseEnd = now + kPulseWidth;
    m_nextReport = m_fingerDown ? now + kReportPeriod : kNever;
    ++m_reports;
}

Nanos Ft6336::nextDeadline() const {
    // While the line is low only the end of the pulse counts, since a report due earlier has to
    // wait for it. The comparisons need kNever to be later than any real time.
    Nanos next = m_pulseEnd != kNever ? m_pulseEnd : m_nextReport;
    return m_steps.empty() ? next : std::min(next, m_steps.front().at);
}

void Ft6336::onDeadline(Nanos deadline) {
    // The pulse ends first, so a report due at the same deadline can start a new one.
    if (m_pulseEnd <= deadline) {
        m_gpio.drive(kInterruptPort, kInterruptPin, std::nullopt);
        m_pulseEnd = kNever;
    }
    // Steps due together are all applied before the single report below, which shows only their
    // final state.
    while (!m_steps.empty() && m_steps.front().at <= deadline) {
        apply(m_steps.front().step, deadline);
        m_steps.pop_front();
    }
    // A report that falls due while the line is still low waits for the end of the pulse.
    if (m_nextReport <= deadline && m_pulseEnd == kNever) {
        report(deadline);
    }
}

bool Ft6336::select(bool read) {
    if (m_absent || m_inReset) {
        return false;
    }
    if (read && m_failingReads > 0) {
        --m_failingReads;
        return false;
    }
    // A read leaves the pointer as it is, so it continues from the register chosen by an earlier
    // write.
    m_addressed = read; // a write transaction starts with the register pointer
    return true;
}

bool Ft6336::receive(uint8_t byte) {
    if (!m_addressed) {
        m_pointer = byte;
        m_addressed = true;
    }
    return true;
}

uint8_t Ft6336::transmit() {
    ++m_registerReads;
    // Past the 16 stored registers reads give 0, and the 8-bit pointer wraps from 255 to 0.
    const uint8_t value = m_pointer < m_registers.size() ? m_registers[m_pointer] : 0;
    ++m_pointer;
    return value;
}

} // namespace sim
