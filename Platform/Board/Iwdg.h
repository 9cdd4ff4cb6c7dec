#pragma once

#include "Cpu.h"

#include <functional>

namespace sim {

// The independent watchdog: counts down from the reload value at LSI / (4 << prescaler code);
// a refresh reloads it; at zero it resets the MCU. Once started it runs until the next reset.
class Iwdg : public TimedDevice {
public:
    static constexpr double kLsiHz = 32000.0;

    Iwdg(Cpu& cpu, std::function<void()> expire) : m_cpu(cpu), m_expire(std::move(expire)) {}

    bool start(uint32_t prescalerCode, uint32_t reload);
    void refresh();
    bool running() const { return m_running; }
    Nanos timeout() const { return m_timeout; }
    void freezeInDebug() { m_frozenInDebug = true; }
    bool frozenInDebug() const { return m_frozenInDebug; }

    Nanos nextDeadline() const override { return m_running ? m_expiry : kNever; }
    void onDeadline(Nanos deadline) override;

private:
    Cpu& m_cpu;
    std::function<void()> m_expire;
    bool m_running = false;
    bool m_frozenInDebug = false;
    Nanos m_timeout = 0;
    Nanos m_expiry = kNever;
};

} // namespace sim
