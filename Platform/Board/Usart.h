#pragma once

#include "Cpu.h"
#include "Rcc.h"
#include "stm32f4xx_hal_uart.h"

#include <cstdint>
#include <deque>
#include <functional>

namespace sim {

// A U(S)ART as the firmware sees it: a frame format and a baud rate, a transmitter whose bytes
// go to whatever the board wires to its TX pin, and a receiver fed from its RX pin.
//
// Transmission occupies the wire for one frame time per byte: a blocking transmission waits
// until its last byte has left, an interrupt-driven one raises the interrupt then. Received
// bytes arrive one frame after another; each sets the receive-not-empty flag, and a byte that
// arrives while the previous one is still unread is lost and sets the overrun flag, as on the
// chip. With reception armed, either flag raises the UART's interrupt.
class Usart : public TimedDevice {
public:
    // Bytes put on the TX wire: byte i has arrived at the far end at start + (i + 1) x frame.
    using Sink = std::function<void(const uint8_t*, size_t, Nanos start, Nanos frame)>;

    Usart(Cpu& cpu, int number, SimPeripheralClock clock, const Rcc& rcc, IRQn_Type irq)
        : m_cpu(cpu), m_number(number), m_clock(clock), m_rcc(rcc), m_irq(irq) {}

    int number() const { return m_number; }
    bool configure(const UART_InitTypeDef& init);
    bool configured() const { return m_baud != 0; }
    uint32_t baud() const { return m_baud; }
    // Start bit, data bits (with parity), stop bits.
    unsigned frameBits() const { return m_frameBits; }
    Nanos frameTime() const { return m_baud ? kSecond * m_frameBits / m_baud : 0; }

    void setSink(Sink sink) { m_sink = std::move(sink); }
    // Blocking: returns once the last byte has left.
    bool transmit(const uint8_t* data, size_t size);
    // Interrupt-driven: the transmission-complete flag and interrupt follow the last byte.
    bool startTransmit(const uint8_t* data, size_t size);
    bool transmissionComplete() const { return m_transmitComplete; }
    // Nothing on the TX wire and no completion waiting for its interrupt.
    bool transmitIdle() const { return m_lineFreeAt <= m_cpu.now() && !m_transmitComplete; }
    void clearTransmissionComplete() { m_transmitComplete = false; }

    // The far end of the RX wire sends bytes, each taking frame on the wire.
    void deliver(const uint8_t* data, size_t size, Nanos frame);

    // Receiver registers.
    bool receiveNotEmpty() const { return m_receiveNotEmpty; }
    bool overrun() const { return m_overrun; }
    uint8_t readData();
    void clearOverrun() { m_overrun = false; }
    // Receive and error interrupts, enabled while the HAL receives.
    void enableReceiveInterrupt(bool on);
    // Bytes lost to overruns since power-on.
    uint64_t overrunCount() const { return m_overrunCount; }

    Nanos nextDeadline() const override;
    void onDeadline(Nanos deadline) override;

private:
    struct Arrival {
        Nanos time;
        uint8_t byte;
    };

    Nanos occupyLine(const uint8_t* data, size_t size);
    void receiveByte(uint8_t byte);

    Cpu& m_cpu;
    const int m_number;
    const SimPeripheralClock m_clock;
    const Rcc& m_rcc;
    const IRQn_Type m_irq;
    uint32_t m_baud = 0;
    unsigned m_frameBits = 10;
    Sink m_sink;

    Nanos m_lineFreeAt = 0; // TX wire
    Nanos m_transmitDoneAt = kNever;
    bool m_transmitComplete = false;

    std::deque<Arrival> m_incoming; // RX wire
    Nanos m_lastArrival = 0;
    bool m_receiveNotEmpty = false;
    bool m_overrun = false;
    uint8_t m_data = 0;
    bool m_receiveInterrupt = false;
    uint64_t m_overrunCount = 0;
};

} // namespace sim
