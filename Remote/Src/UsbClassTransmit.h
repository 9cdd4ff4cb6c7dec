// The transmit side both functions' interface layers share: a class state with a TxState flag,
// read and started from the main loop with interrupts masked, since the USB interrupt ends the
// transfer and may free the state (de-initialisation).
#pragma once

#include "CriticalSection.h"
#include "usbd_def.h"

#include <cstdint>

// state() gives the class state (null while the class is not initialised); setTxBuffer and
// transmitPacket are the class's. USBD_BUSY while a transfer is in flight.
template <typename State, typename SetTxBuffer, typename TransmitPacket>
uint8_t transmitWhenIdle(USBD_HandleTypeDef* pdev, State* (*state)(), SetTxBuffer setTxBuffer,
                         TransmitPacket transmitPacket, const uint8_t* data, uint32_t size) {
    return withInterruptsMasked([&]() -> uint8_t {
        const State* handle = state();
        if (handle == nullptr) {
            return USBD_FAIL;
        }
        if (handle->TxState != 0) {
            return USBD_BUSY;
        }
        setTxBuffer(pdev, data, size);
        return transmitPacket(pdev);
    });
}

template <typename State> bool transferInFlight(State* (*state)()) {
    return withInterruptsMasked([&] {
        const State* handle = state();
        return handle != nullptr && handle->TxState != 0;
    });
}
