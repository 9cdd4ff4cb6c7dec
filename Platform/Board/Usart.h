#pragma once

#include "Cpu.h"
#include "Rcc.h"
#include "stm32f4xx_hal_uart.h"

#include <cstdint>
#include <functional>

namespace sim {

// A U(S)ART as the firmware sees it: a frame format and a baud rate, and a transmitter whose
// bytes go to whatever the board wires to its TX pin. Transmission occupies the wire for one
// frame time per byte, which the CPU spends while it waits.
class Usart {
public:
    using Sink = std::function<void(const uint8_t*, size_t)>;

    Usart(Cpu& cpu, int number, SimPeripheralClock clock, const Rcc& rcc)
        : m_cpu(cpu), m_number(number), m_clock(clock), m_rcc(rcc) {}

    int number() const { return m_number; }
    bool configure(const UART_InitTypeDef& init);
    bool configured() const { return m_baud != 0; }
    uint32_t baud() const { return m_baud; }
    // Start bit, data bits (with parity), stop bits.
    unsigned frameBits() const { return m_frameBits; }
    Nanos frameTime() const { return m_baud ? kSecond * m_frameBits / m_baud : 0; }

    void setSink(Sink sink) { m_sink = std::move(sink); }
    bool transmit(const uint8_t* data, size_t size);

private:
    Cpu& m_cpu;
    const int m_number;
    const SimPeripheralClock m_clock;
    const Rcc& m_rcc;
    uint32_t m_baud = 0;
    unsigned m_frameBits = 10;
    Sink m_sink;
};

} // namespace sim
