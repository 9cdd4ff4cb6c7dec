#include "Usart.h"

#include "Heap.h"

#include <algorithm>

namespace sim {

bool Usart::configure(const UART_InitTypeDef& init) {
    if (!m_rcc.clockEnabled(m_clock) || init.BaudRate == 0) {
        return false;
    }
    m_baud = init.BaudRate;
    unsigned dataBits = init.WordLength == UART_WORDLENGTH_9B ? 9 : 8;
    unsigned stopBits = init.StopBits == UART_STOPBITS_2 ? 2 : 1;
    m_frameBits = 1 + dataBits + stopBits;
    return true;
}

Nanos Usart::occupyLine(const uint8_t* data, size_t size) {
    const Nanos start = std::max(m_cpu.now(), m_lineFreeAt);
    m_lineFreeAt = start + frameTime() * size;
    if (m_sink) {
        BoardScope board; // the far end (console, FPGA) keeps what it receives
        m_sink(data, size, start, frameTime());
    }
    return m_lineFreeAt;
}

bool Usart::transmit(const uint8_t* data, size_t size) {
    if (!configured()) {
        return false;
    }
    // Byte by byte, as the transmitter takes them: interrupts may run between two bytes.
    for (size_t i = 0; i < size; ++i) {
        occupyLine(data + i, 1);
        m_cpu.charge(frameTime());
    }
    // The real clock does not advance by charges: wait until the last byte has left.
    const Nanos now = m_cpu.now();
    if (m_lineFreeAt > now) {
        m_cpu.delay(m_lineFreeAt - now);
    }
    return true;
}

bool Usart::startTransmit(const uint8_t* data, size_t size) {
    if (!configured()) {
        return false;
    }
    m_transmitComplete = false;
    m_transmitDoneAt = occupyLine(data, size);
    return true;
}

void Usart::deliver(const uint8_t* data, size_t size, Nanos frame) {
    Nanos time = std::max(m_cpu.now(), m_lastArrival);
    for (size_t i = 0; i < size; ++i) {
        time += frame;
        m_incoming.push_back({time, data[i]});
    }
    m_lastArrival = time;
}

uint8_t Usart::readData() {
    m_receiveNotEmpty = false;
    return m_data;
}

void Usart::enableReceiveInterrupt(bool on) {
    m_receiveInterrupt = on;
    if (on && (m_receiveNotEmpty || m_overrun)) {
        m_cpu.setPending(m_irq);
    }
}

void Usart::receiveByte(uint8_t byte) {
    if (!configured()) {
        return;
    }
    if (m_receiveNotEmpty) {
        // The unread byte stays; the new one is lost.
        m_overrun = true;
        ++m_overrunCount;
    } else {
        m_data = byte;
        m_receiveNotEmpty = true;
    }
    if (m_receiveInterrupt) {
        m_cpu.setPending(m_irq);
    }
}

Nanos Usart::nextDeadline() const {
    const Nanos arrival = m_incoming.empty() ? kNever : m_incoming.front().time;
    return std::min(arrival, m_transmitDoneAt);
}

void Usart::onDeadline(Nanos deadline) {
    if (m_transmitDoneAt <= deadline) {
        m_transmitDoneAt = kNever;
        m_transmitComplete = true;
        m_cpu.setPending(m_irq);
        return;
    }
    // One byte per deadline, so that the interrupt can read each before the next arrives.
    if (!m_incoming.empty() && m_incoming.front().time <= deadline) {
        const uint8_t byte = m_incoming.front().byte;
        m_incoming.pop_front();
        receiveByte(byte);
    }
}

} // namespace sim
