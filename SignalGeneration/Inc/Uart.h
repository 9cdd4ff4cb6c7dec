// Routes the interrupt callbacks of a UART handle to the object that owns the UART.
#pragma once

#include "stm32f4xx_hal.h"

#include <cstdint>
#include <functional>
#include <map>

class Uart {
public:
    // Receives each byte as a one-character, NUL-terminated string; runs in interrupt context.
    using ReceiveFunction = std::function<void(const char*)>;
    // Asked for the next bytes to send when a transmission completes: returns them and sets
    // the count; a count of 0 ends the transmission.
    using TransmitFunction = std::function<const uint8_t*(uint32_t*)>;

    explicit Uart(UART_HandleTypeDef* handle) : m_handle(handle) {}

    // Stores both functions (either may be empty), starts reception of one byte and registers
    // the object for its handle's callbacks.
    void init(ReceiveFunction receiveFunction, TransmitFunction transmitFunction);
    static Uart* getObject(UART_HandleTypeDef* handle);
    UART_HandleTypeDef* handle() const { return m_handle; }

    // Receive-complete callback: re-arms reception, then passes the byte on.
    void HandleReceive();
    // Transmit-complete callback: sends the next bytes, if a transmit function gives any.
    void HandleTransmit();
    // Error callback: the HAL ends reception after an overrun, so it is started again.
    void HandleError();

private:
    static constexpr uint32_t kBufferSize = 32;

    void startReception();

    static std::map<UART_HandleTypeDef*, Uart*> hdlmap;

    UART_HandleTypeDef* m_handle;
    ReceiveFunction m_receive;
    TransmitFunction m_transmit;
    uint8_t m_buffer[kBufferSize] = {};
    char m_received[kBufferSize] = {};
    uint32_t m_receivedCount = 0;
};
