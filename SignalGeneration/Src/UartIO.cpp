#include "UartIO.h"

#include "CriticalSection.h"

#include <cstring>

UartIO::UartIO(UART_HandleTypeDef* handle) : m_uart(handle) {}

void UartIO::init() {
    m_uart.init([this](const char* text) { irqreceive(text); }, nullptr);
}

void UartIO::irqreceive(const char* text) {
    const size_t length = std::strlen(text);
    uint32_t count = m_count;
    if (count + length < kBufferSize) {
        for (size_t i = 0; i < length; ++i) {
            m_buffer[count + i] = text[i];
        }
        count += static_cast<uint32_t>(length);
        m_buffer[count] = '\0';
        m_count = count;
    }
    m_dataReceived = 1;
}

bool UartIO::write(const uint8_t* bytes, uint16_t length, uint32_t timeout) {
    return HAL_UART_Transmit(m_uart.handle(), bytes, length, timeout) == HAL_OK;
}

void UartIO::transmit(const uint8_t* bytes, size_t length) {
    while (length > 0) {
        const uint16_t block = length < kBlockSize ? static_cast<uint16_t>(length) : kBlockSize;
        write(bytes, block, kBlockTimeoutMs);
        bytes += block;
        length -= block;
    }
}

void UartIO::transmit(const std::string& text) {
    transmit(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void UartIO::transmit(const std::vector<uint8_t>& bytes) { transmit(bytes.data(), bytes.size()); }

bool UartIO::waitFor(unsigned n, uint32_t timeoutMs) const {
    const uint32_t start = HAL_GetTick();
    while (m_count < n) {
        if (HAL_GetTick() - start >= timeoutMs) {
            return false;
        }
    }
    return true;
}

void UartIO::discard() {
    withInterruptsMasked([&] {
        m_count = 0;
        m_buffer[0] = '\0';
        m_dataReceived = 0;
    });
}

bool UartIO::receive(std::string& out, unsigned n) {
    waitFor(n, m_timeoutMs);
    // The interrupt is held off while the buffer is taken, so that no byte arriving between
    // the copy and the reset is lost.
    char taken[kBufferSize];
    const uint32_t count = withInterruptsMasked([&] {
        const uint32_t copied = m_count < kBufferSize ? m_count : kBufferSize - 1;
        for (uint32_t i = 0; i < copied; ++i) {
            taken[i] = m_buffer[i];
        }
        m_count = 0;
        m_buffer[0] = '\0';
        m_dataReceived = 0;
        return copied;
    });
    out.assign(taken, count);
    return count > 0;
}
