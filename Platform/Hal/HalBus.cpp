// DMA1 stream 4, the SPI2 transmit stream: its transfers run in the SPI model.
#include "Board/Board.h"
#include "stm32f4xx_hal.h"

HAL_StatusTypeDef HAL_DMA_Init(DMA_HandleTypeDef* hdma) {
    return hdma && hdma->Instance == DMA1_Stream4 ? HAL_OK : HAL_ERROR;
}

void HAL_DMA_IRQHandler(DMA_HandleTypeDef* hdma) {
    if (hdma == nullptr || hdma->Instance != DMA1_Stream4) {
        return;
    }
    if (sim::Board::instance().spi2().takeDmaComplete() && hdma->XferCpltCallback != nullptr) {
        hdma->XferCpltCallback(hdma);
    }
}
