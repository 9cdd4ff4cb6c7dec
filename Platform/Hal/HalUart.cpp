/*
 * Runs UART transfers on the board's USART models, blocking or by interrupt. The transmit and
 * receive sides keep separate states in the handle, so both can be active at once. The interrupt
 * calls record the buffer and mark their side busy; HAL_UART_IRQHandler then stores received
 * bytes, returns a finished side to ready and calls the matching callback. A new transfer on a
 * side is refused with HAL_BUSY until that has happened or, for reception, until it is aborted.
 */
#include "Board/Board.h"
#include "stm32f4xx_hal.h"

#include <algorithm>

namespace {

sim::Board& board() { return sim::Board::instance(); }

sim::Usart* model(UART_HandleTypeDef* huart) {
    return huart && huart->Instance ? board().usart(huart->Instance) : nullptr;
}

} // namespace

HAL_StatusTypeDef HAL_UART_Init(UART_HandleTypeDef* huart) {
    sim::Usart* usart = model(huart);
    if (usart == nullptr) {
        return HAL_ERROR;
    }
    if (huart->gState == HAL_UART_STATE_RESET) {
        huart->Lock = HAL_UNLOCKED;
        HAL_UART_MspInit(huart);
    }
    // A refused configuration returns before the states are set. After a first init gState is then
    // still the reset state, so a retry runs the MSP hook again.
    if (!usart->configure(huart->Init)) {
        return HAL_ERROR;
    }
    huart->ErrorCode = 0;
    huart->gState = HAL_UART_STATE_READY;
    huart->RxState = HAL_UART_STATE_READY;
    return HAL_OK;
}

HAL_StatusTypeDef HAL_UART_Transmit(UART_HandleTypeDef* huart, const uint8_t* data, uint16_t size,
                                    uint32_t timeout) {
    sim::Usart* usart = model(huart);
    if (usart == nullptr || data == nullptr || size == 0) {
        return HAL_ERROR;
    }
    if (huart->gState != HAL_UART_STATE_READY) {
        return HAL_BUSY;
    }
    // Bytes that cannot leave within the time-out are not sent.
    sim::Nanos frame = usart->frameTime();
    // At 86806 ns per frame a timeout of 10 ms fits 10000000 / 86806 = 115 bytes. The 64-bit
    // arithmetic keeps long timeouts from overflowing, and a frame time of 0 puts no limit on the
    // size.
    uint64_t fitting = frame == 0 ? size : uint64_t{timeout} * sim::kMillisecond / frame;
    uint16_t sent = static_cast<uint16_t>(std::min<uint64_t>(size, fitting));
    if (sent > 0 && !usart->transmit(data, sent)) {
        return HAL_ERROR;
    }
    // A partial send also counts as a timeout, although the first bytes have gone out.
    return sent == size ? HAL_OK : HAL_TIMEOUT;
}

HAL_StatusTypeDef HAL_UART_Transmit_IT(UART_HandleTypeDef* huart, const uint8_t* data,
                                       uint16_t size) {
    sim::Usart* usart = model(huart);
    if (usart == nullptr || data == nullptr || size == 0) {
        return HAL_ERROR;
    }
    if (huart->gState != HAL_UART_STATE_READY) {
        return HAL_BUSY;
    }
    huart->pTxBuffPtr = data;
    huart->TxXferSize = size;
    huart->TxXferCount = 0;
    // Marked busy before the start, because the interrupt handler ignores a completion in any
    // other state. A failed start takes it back.
    huart->gState = HAL_UART_STATE_BUSY_TX;
    if (!usart->startTransmit(data, size)) {
        huart->gState = HAL_UART_STATE_READY;
        return HAL_ERROR;
    }
    return HAL_OK;
}

HAL_StatusTypeDef HAL_UART_Receive_IT(UART_HandleTypeDef* huart, uint8_t* data, uint16_t size) {
    sim::Usart* usart = model(huart);
    if (usart == nullptr || data == nullptr || size == 0) {
        return HAL_ERROR;
    }
    if (huart->RxState != HAL_UART_STATE_READY) {
        return HAL_BUSY;
    }
    huart->pRxBuffPtr = data;
    huart->RxXferSize = size;
    huart->RxXferCount = size;
    huart->ErrorCode = HAL_UART_ERROR_NONE;
    huart->RxState = HAL_UART_STATE_BUSY_RX;
    // Comes last: once enabled, a byte may arrive at any interrupt point, and the handler needs
    // the buffer, count and state in place.
    usart->enableReceiveInterrupt(true);
    return HAL_OK;
}

HAL_StatusTypeDef HAL_UART_AbortReceive(UART_HandleTypeDef* huart) {
    sim::Usart* usart = model(huart);
    if (usart == nullptr) {
        return HAL_ERROR;
    }
    // The interrupt goes off before the handle is reset. Bytes already stored stay in the buffer,
    // and no callback is made.
    usart->enableReceiveInterrupt(false);
    huart->RxXferCount = 0;
    huart->RxState = HAL_UART_STATE_READY;
    return HAL_OK;
}

namespace {

// Runs before the callbacks, so that they find the receiver ready and can arm the next reception.
void endReception(UART_HandleTypeDef* huart, sim::Usart& usart) {
    usart.enableReceiveInterrupt(false);
    huart->RxState = HAL_UART_STATE_READY;
}

} // namespace

// As on the chip: a received byte completes the reception first; an overrun then ends the
// reception and reports the error.
void HAL_UART_IRQHandler(UART_HandleTypeDef* huart) {
    sim::Usart* usart = model(huart);
    if (usart == nullptr) {
        return;
    }
    if (usart->receiveNotEmpty() && huart->RxState == HAL_UART_STATE_BUSY_RX) {
        *huart->pRxBuffPtr++ = usart->readData();
        if (--huart->RxXferCount == 0) {
            endReception(huart, *usart);
            HAL_UART_RxCpltCallback(huart);
        }
    }
    // The state is tested again because the code above may have ended the reception. The overrun
    // is then left pending unless the callback has armed a new one.
    if (usart->overrun() && huart->RxState == HAL_UART_STATE_BUSY_RX) {
        usart->clearOverrun();
        huart->ErrorCode |= HAL_UART_ERROR_ORE;
        endReception(huart, *usart);
        HAL_UART_ErrorCallback(huart);
    }
    if (usart->transmissionComplete() && huart->gState == HAL_UART_STATE_BUSY_TX) {
        usart->clearTransmissionComplete();
        // Ready before the callback, so that it can start the next transmission.
        huart->gState = HAL_UART_STATE_READY;
        HAL_UART_TxCpltCallback(huart);
    }
}

__weak void HAL_UART_MspInit(UART_HandleTypeDef*) {}
__weak void HAL_UART_RxCpltCallback(UART_HandleTypeDef*) {}
__weak void HAL_UART_TxCpltCallback(UART_HandleTypeDef*) {}
__weak void HAL_UART_ErrorCallback(UART_HandleTypeDef*) {}
