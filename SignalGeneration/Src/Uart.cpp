#include "Uart.h"

std::map<UART_HandleTypeDef*, Uart*> Uart::hdlmap;

void Uart::init(ReceiveFunction receiveFunction, TransmitFunction transmitFunction) {
    m_receive = std::move(receiveFunction);
    m_transmit = std::move(transmitFunction);
    for (uint32_t i = 0; i < kBufferSize; ++i) {
        m_buffer[i] = 0;
        m_received[i] = 0;
    }
    m_receivedCount = 0;
    hdlmap[m_handle] = this;
    startReception();
}

Uart* Uart::getObject(UART_HandleTypeDef* handle) {
    auto found = hdlmap.find(handle);
    return found == hdlmap.end() ? nullptr : found->second;
}

void Uart::startReception() { HAL_UART_Receive_IT(m_handle, m_buffer, 1); }

void Uart::HandleReceive() {
    const uint8_t byte = m_buffer[0];
    startReception();
    m_received[0] = static_cast<char>(byte);
    m_received[1] = '\0';
    m_receivedCount = 1;
    if (m_receive) {
        m_receive(m_received);
    }
    m_receivedCount = 0;
}

void Uart::HandleTransmit() {
    if (!m_transmit) {
        return;
    }
    uint32_t count = 0;
    const uint8_t* bytes = m_transmit(&count);
    if (bytes != nullptr && count > 0) {
        HAL_UART_Transmit_IT(m_handle, bytes,
                             static_cast<uint16_t>(count > 0xFFFF ? 0xFFFF : count));
    }
}

void Uart::HandleError() { startReception(); }
