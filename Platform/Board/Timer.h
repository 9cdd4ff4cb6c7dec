#pragma once

#include "Cpu.h"
#include "Rcc.h"

#include <array>
#include <cstdint>

namespace sim {

// A general-purpose timer (TIM3/4/5/13/14): an up-counter clocked by the APB1 timer clock
// through its prescaler, wrapping at the auto-reload value. The prescaler is buffered and takes
// effect at the next update event, as on the chip. An update (overflow or UG) sets the update
// flag and, with the update interrupt enabled, raises the timer's interrupt; in one-pulse mode
// the counter stops at the update. Channels hold compare values and PWM enables.
class Timer : public TimedDevice {
public:
    static constexpr int kChannels = 4;

    Timer(Cpu& cpu, const Rcc& rcc, int number, SimPeripheralClock clock, IRQn_Type irq,
          bool is32Bit);

    int number() const { return m_number; }

    // Writes of the time-base registers; ignored while the timer's clock is gated off.
    void configureBase(uint32_t prescaler, uint32_t autoReload, bool onePulse);
    void setOnePulse(bool onePulse) { m_onePulse = onePulse; }
    void setPrescaler(uint32_t prescaler);
    void setCounter(uint32_t value);
    void generateUpdate();
    void start(bool updateInterrupt);
    void stop(bool updateInterruptOff);

    bool running() const { return m_running; }
    uint32_t counter() const;
    uint32_t prescaler() const { return m_prescaler; }
    uint32_t autoReload() const { return m_autoReload; }
    bool onePulse() const { return m_onePulse; }
    bool updateFlag() const { return m_updateFlag; }
    void clearUpdateFlag() { m_updateFlag = false; }
    bool updateInterruptEnabled() const { return m_updateInterrupt; }
    uint32_t countingHz() const;

    void configureChannel(int channel, uint32_t compare, bool activeHigh);
    void enableChannel(int channel, bool on);
    uint32_t compare(int channel) const { return m_channels[channel].compare; }
    bool channelEnabled(int channel) const { return m_channels[channel].enabled; }
    // The duty cycle the channel's output shows, 0..1.
    double duty(int channel) const;

    Nanos nextDeadline() const override;
    void onDeadline(Nanos deadline) override;

private:
    struct Channel {
        uint32_t compare = 0;
        bool activeHigh = true;
        bool enabled = false;
    };

    bool clocked() const { return m_rcc.clockEnabled(m_clock); }
    uint64_t ticksSince(Nanos from, Nanos to) const;
    void rebase(uint32_t count);
    void update();

    Cpu& m_cpu;
    const Rcc& m_rcc;
    const int m_number;
    const SimPeripheralClock m_clock;
    const IRQn_Type m_irq;
    const uint64_t m_range; // 2^16 or 2^32

    uint32_t m_prescaler = 0;        // active
    uint32_t m_prescalerPreload = 0; // written, loaded at the next update
    uint32_t m_autoReload = 0xFFFF;
    bool m_onePulse = false;
    bool m_running = false;
    bool m_updateInterrupt = false;
    bool m_updateFlag = false;
    Nanos m_baseTime = 0;
    uint32_t m_baseCount = 0;
    std::array<Channel, kChannels> m_channels{};
};

// The core's SysTick: a 1 ms exception once the HAL has started its tick.
class SysTick : public TimedDevice {
public:
    explicit SysTick(Cpu& cpu) : m_cpu(cpu) {}
    void start();
    Nanos nextDeadline() const override { return m_next; }
    void onDeadline(Nanos deadline) override;
    bool isTick() const override { return true; }

private:
    Cpu& m_cpu;
    Nanos m_next = kNever;
};

} // namespace sim
