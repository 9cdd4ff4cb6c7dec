/*
 * Models the pins of the GPIO ports: what level each one reads, who hears about it and when it
 * raises an interrupt. A level is not stored but worked out by levelOf from the mode, pull, output
 * latch and external drive. Code that changes one of these therefore reads the level first, makes
 * the change and passes the old level to detectEdge.
 */
#include "Gpio.h"

#include "Heap.h"

namespace sim {

namespace {

constexpr uint32_t kExtiFlag = 0x10000000U;
constexpr uint32_t kRisingFlag = 0x00100000U;
constexpr uint32_t kFallingFlag = 0x00200000U;

bool isOutputMode(uint32_t mode) {
    return mode == GPIO_MODE_OUTPUT_PP || mode == GPIO_MODE_OUTPUT_OD;
}

} // namespace

void Gpio::configure(int port, uint16_t pins, const GPIO_InitTypeDef& init) {
    for (int pin = 0; pin < kPins; ++pin) {
        if (pins & (1U << pin)) {
            // Changing mode or pull can itself move the level: an output at low turned into a
            // rising-edge input with pull-up goes from low to high and raises its interrupt.
            bool before = read(port, pin);
            Pin& p = m_ports[port].pins[pin];
            p.mode = init.Mode;
            p.pull = init.Pull;
            detectEdge(port, pin, before);
            notifyWatchers(port, pin);
        }
    }
}

bool Gpio::isOutput(int port, int pin) const { return isOutputMode(m_ports[port].pins[pin].mode); }

bool Gpio::levelOf(const Pin& pin) const {
    // An external drive wins over the MCU's own output and pull; without one, an input reads high
    // only with a pull-up.
    if (pin.external) {
        return *pin.external;
    }
    if (isOutputMode(pin.mode)) {
        // An open-drain output released high floats to its pull-up.
        return pin.mode == GPIO_MODE_OUTPUT_OD ? pin.latch && pin.pull != GPIO_PULLDOWN : pin.latch;
    }
    return pin.pull == GPIO_PULLUP;
}

bool Gpio::read(int port, int pin) const { return levelOf(m_ports[port].pins[pin]); }

void Gpio::write(int port, uint16_t pins, bool high) {
    for (int pin = 0; pin < kPins; ++pin) {
        if (pins & (1U << pin)) {
            bool before = read(port, pin);
            m_ports[port].pins[pin].latch = high;
            detectEdge(port, pin, before);
            BoardScope board; // the chip models wired to the pin
            notifyWatchers(port, pin);
        }
    }
}

void Gpio::toggle(int port, uint16_t pins) {
    for (int pin = 0; pin < kPins; ++pin) {
        if (pins & (1U << pin)) {
            // Flips the latch rather than the level read, so a pin held by an external drive still
            // toggles underneath.
            write(port, static_cast<uint16_t>(1U << pin), !m_ports[port].pins[pin].latch);
        }
    }
}

void Gpio::watchOutput(int port, int pin, std::function<void(bool)> observer) {
    m_watches.push_back({port, pin, std::move(observer)});
}

void Gpio::notifyWatchers(int port, int pin) const {
    for (const Watch& watch : m_watches) {
        if (watch.port == port && watch.pin == pin) {
            // Observers get the resulting level, which can differ from the value written if the
            // pin is driven externally.
            watch.observer(read(port, pin));
        }
    }
}

// An empty level releases the pin to its latch or pull. Watchers are not told; they follow
// configure and write.
void Gpio::drive(int port, int pin, std::optional<bool> level) {
    bool before = read(port, pin);
    m_ports[port].pins[pin].external = level;
    detectEdge(port, pin, before);
}

void Gpio::detectEdge(int port, int pin, bool before) {
    const Pin& p = m_ports[port].pins[pin];
    if ((p.mode & kExtiFlag) == 0) {
        return;
    }
    bool after = levelOf(p);
    bool edge = (!before && after && (p.mode & kRisingFlag)) ||
                (before && !after && (p.mode & kFallingFlag));
    if (edge) {
        // Pending bits go by pin number alone, so equal pins of different ports share one. A
        // falling edge on PC6 sets bit 6 and pends the shared vector.
        m_extiPending |= 1U << pin;
        // Only the shared vector of lines 5..9 is used on this board.
        if (pin >= 5 && pin <= 9) {
            m_cpu.setPending(EXTI9_5_IRQn);
        }
    }
}

} // namespace sim
