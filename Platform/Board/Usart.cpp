#include "Usart.h"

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

bool Usart::transmit(const uint8_t* data, size_t size) {
    if (!configured()) {
        return false;
    }
    // Byte by byte, as the transmitter takes them: interrupts may run between two bytes.
    for (size_t i = 0; i < size; ++i) {
        if (m_sink) {
            m_sink(data + i, 1);
        }
        m_cpu.charge(frameTime());
    }
    return true;
}

} // namespace sim
