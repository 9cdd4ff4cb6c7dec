#pragma once

#include "Cpu.h"
#include "stm32f4xx_hal_gpio.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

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

    // Wiring of a chip to a pin the firmware drives: observer gets the pin's level each time the
    // firmware writes its latch or sets its mode. Any number of observers, on any pins.
    void watchOutput(int port, int pin, std::function<void(bool level)> observer);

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

    struct Watch {
        int port;
        int pin;
        std::function<void(bool)> observer;
    };

    bool levelOf(const Pin& pin) const;
    void detectEdge(int port, int pin, bool before);
    void notifyWatchers(int port, int pin) const;

    Cpu& m_cpu;
    std::array<Port, kPorts> m_ports{};
    uint32_t m_extiPending = 0;
    std::vector<Watch> m_watches;
};

} // namespace sim
