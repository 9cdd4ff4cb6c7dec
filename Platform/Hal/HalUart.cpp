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
    if (usart == nullptr || huart->gState != HAL_UART_STATE_READY || data == nullptr || size == 0) {
        return HAL_ERROR;
    }
    // Bytes that cannot leave within the time-out are not sent.
    sim::Nanos frame = usart->frameTime();
    uint64_t fitting = frame == 0 ? size : uint64_t{timeout} * sim::kMillisecond / frame;
    uint16_t sent = static_cast<uint16_t>(std::min<uint64_t>(size, fitting));
    if (sent > 0 && !usart->transmit(data, sent)) {
        return HAL_ERROR;
    }
    return sent == size ? HAL_OK : HAL_TIMEOUT;
}

__weak void HAL_UART_MspInit(UART_HandleTypeDef*) {}
__weak void HAL_UART_RxCpltCallback(UART_HandleTypeDef*) {}
__weak void HAL_UART_ErrorCallback(UART_HandleTypeDef*) {}
