// A byte link over a UART: blocking transmission, and a receive buffer that the UART interrupt
// fills and the main loop takes.
#pragma once

#include "Uart.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class UartIO {
public:
    static constexpr uint32_t kBufferSize = 100; // characters, with the terminating NUL
    static constexpr uint16_t kBlockSize = 100;  // bytes per blocking transmission
    static constexpr uint32_t kBlockTimeoutMs = 100;

    explicit UartIO(UART_HandleTypeDef* handle);

    // Binds irqreceive to the UART and starts reception.
    void init();
    // Interrupt context: appends text while the buffer keeps room for the NUL; a text that
    // does not fit is dropped. Sets the data-received flag either way.
    void irqreceive(const char* text);

    // One blocking transmission; true when every byte went out in time.
    bool write(const uint8_t* bytes, uint16_t length, uint32_t timeout);
    // Sends every byte, in blocks of kBlockSize. A failed block is not reported.
    void transmit(const std::string& text);
    void transmit(const std::vector<uint8_t>& bytes);
    void transmit(const uint8_t* bytes, size_t length);

    // Waits until the buffer holds at least n characters or the timeout has passed since the
    // call. False when nothing was received; otherwise moves the whole buffer to out.
    bool receive(std::string& out, unsigned n);
    // Waits until the buffer holds at least n characters, at most timeoutMs; true when it does.
    // Takes nothing.
    bool waitFor(unsigned n, uint32_t timeoutMs) const;
    // Empties the buffer at once, without waiting for more.
    void discard();

private:
    Uart m_uart;
    volatile char m_buffer[kBufferSize] = {};
    volatile uint32_t m_count = 0;
    volatile uint8_t m_dataReceived = 0;
    uint32_t m_timeoutMs = 10;
};
