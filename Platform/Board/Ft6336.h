#pragma once

#include "Cpu.h"
#include "Gpio.h"
#include "I2cBus.h"

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

namespace sim {

// What a finger does on the touch panel.
enum class TouchAction { Press, Move, Release };

// One step of a touch gesture: the finger goes down at, or moves to, a point in screen
// coordinates (column 0..479, row 0..319; ignored for a release), after the gesture's previous
// step, or after the gesture's start for its first step. fingers (1 or 2) is the number of
// fingers on the panel from a press or a move on; the point is the first finger's.
struct TouchStep {
    TouchAction action;
    int x = 0;
    int y = 0;
    Nanos after = 0;
    uint8_t fingers = 1;
};
using TouchGesture = std::vector<TouchStep>;

// A finger put down at (x, y) and lifted hold later.
TouchGesture tapGesture(int x, int y, Nanos hold);

// The FT6336 capacitive touch controller behind the 480 x 320 panel, at 7-bit address 0x38 on
// I2C1, its interrupt output on PC6 and its reset input on PB12.
//
// The panel is a portrait one mounted turned: its own x axis (0..319) runs down the screen's
// rows and its y axis counts the screen's columns from the right, so that a point at screen
// column x, row y reads as panel (y, 480 - x).
//
// While a finger is on the panel the chip reports every kReportPeriod, the first report at the
// moment the finger goes down, and one more report when it is lifted. Each report latches the
// point registers and pulses the interrupt line low for kPulseWidth (open drain: released, the
// line floats to its pull-up). The registers, read with the address auto-incremented:
//   0x02 number of touch points (0, 1 or 2)
//   0x03 event flag in bits 7..6 (0 press down, 1 lift up, 2 contact) and x bits 11..8
//   0x04 x bits 7..0
//   0x05 touch id in bits 7..4 (0 for the first finger) and y bits 11..8
//   0x06 y bits 7..0
// every other register reads 0 and writes to registers are ignored. A lift-up report keeps the
// last point. Holding the reset line low clears the registers and silences the chip (no
// acknowledge, no reports); once it is released the reports of a finger still down resume.
class Ft6336 : public I2cDevice, public TimedDevice {
public:
    static constexpr uint8_t kAddress = 0x38;
    static constexpr Nanos kReportPeriod = 10 * kMillisecond;
    static constexpr Nanos kPulseWidth = 100 * kMicrosecond;
    static constexpr int kPanelWidth = 320;
    static constexpr int kPanelHeight = 480;
    // Gesture steps waiting to play; further steps are dropped.
    static constexpr size_t kStepCapacity = 4096;

    struct Point {
        uint16_t x;
        uint16_t y;
    };
    // The panel's point under a screen point; parts beyond 12 bits are cut, as the chip's
    // registers would.
    static Point toPanel(int x, int y);

    // absent: the chip is not fitted (it never drives its interrupt line).
    Ft6336(Cpu& cpu, Gpio& gpio, bool absent);

    // CPU thread: plays a gesture, its first step after the steps still waiting.
    void play(const TouchGesture& gesture);
    // CPU thread, test hook: the next count register reads fail (the chip does not acknowledge
    // its address for reading).
    void failReads(unsigned count) { m_failingReads = count; }

    // The reset line from the MCU (low: in reset).
    void setReset(bool high);

    bool touching() const { return m_fingerDown; }
    // No step waiting and no finger on the panel.
    bool idle() const { return m_steps.empty() && !m_fingerDown; }
    // Counts since power-on.
    uint64_t reports() const { return m_reports; }
    uint64_t registerReads() const { return m_registerReads; }
    uint64_t resets() const { return m_resets; }

    bool select(bool read) override;
    bool receive(uint8_t byte) override;
    uint8_t transmit() override;
    void stop() override {}

    Nanos nextDeadline() const override;
    void onDeadline(Nanos deadline) override;

private:
    enum Event : uint8_t { PressDown = 0, LiftUp = 1, Contact = 2 };
    struct Scheduled {
        TouchStep step;
        Nanos at;
    };

    void apply(const TouchStep& step, Nanos now);
    void place(const TouchStep& step);
    void report(Nanos now);
    void clearRegisters();

    Cpu& m_cpu;
    Gpio& m_gpio;
    const bool m_absent;

    std::deque<Scheduled> m_steps;
    bool m_fingerDown = false;
    uint8_t m_fingers = 1;
    Point m_point{};
    Event m_event = PressDown;

    bool m_inReset = false;
    Nanos m_nextReport = kNever;
    Nanos m_pulseEnd = kNever;
    std::array<uint8_t, 16> m_registers{};

    bool m_addressed = false; // the register pointer was written in this transaction
    uint8_t m_pointer = 0;
    unsigned m_failingReads = 0;

    uint64_t m_reports = 0;
    uint64_t m_registerReads = 0;
    uint64_t m_resets = 0;
};

} // namespace sim
