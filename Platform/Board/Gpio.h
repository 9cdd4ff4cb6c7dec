#pragma once

#include "Cpu.h"
#include "stm32f4xx_hal_gpio.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace sim {

// GPIO ports A..H with the EXTI lines. A pin reads the level driven from outside when there is
// one, otherwise its output latch (outputs) or its pull (inputs). Edges on a pin configured for
// an interrupt set the EXTI line pending and raise the line's interrupt.
class Gpio {
public:
    static constexpr int kPorts = 8;
    static constexpr int kPins = 16;

    explicit Gpio(Cpu& cpu) : m_cpu(cpu) {}

    void configure(int port, uint16_t pins, const GPIO_InitTypeDef& init);
    void write(int port, uint16_t pins, bool high);
    void toggle(int port, uint16_t pins);
    bool read(int port, int pin) const;
    bool outputLatch(int port, int pin) const { return m_ports[port].pins[pin].latch; }
    bool isOutput(int port, int pin) const;

    // CPU thread: the board's wiring drives a pin, or releases it (std::nullopt).
    void drive(int port, int pin, std::optional<bool> level);

    bool extiPending(int line) const { return (m_extiPending >> line) & 1U; }
    void clearExti(int line) { m_extiPending &= ~(1U << line); }

    // Called with (port, pin, level) whenever the firmware changes an output latch.
    void setOutputObserver(std::function<void(int, int, bool)> observer) {
        m_outputObserver = std::move(observer);
    }

private:
    struct Pin {
        uint32_t mode = GPIO_MODE_INPUT;
        uint32_t pull = GPIO_NOPULL;
        bool latch = false;
        std::optional<bool> external;
    };
    struct Port {
        std::array<Pin, kPins> pins{};
    };

    bool levelOf(const Pin& pin) const;
    void detectEdge(int port, int pin, bool before);

    Cpu& m_cpu;
    std::array<Port, kPorts> m_ports{};
    uint32_t m_extiPending = 0;
    std::function<void(int, int, bool)> m_outputObserver;
};

} // namespace sim
