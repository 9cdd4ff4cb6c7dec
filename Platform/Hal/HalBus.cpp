// SPI and DMA as far as board bring-up configures them.
#include "Board/Board.h"
#include "stm32f4xx_hal.h"

HAL_StatusTypeDef HAL_SPI_Init(SPI_HandleTypeDef* hspi) {
    if (hspi == nullptr || hspi->Instance != SPI2) {
        return HAL_ERROR;
    }
    HAL_SPI_MspInit(hspi);
    return HAL_OK;
}

HAL_StatusTypeDef HAL_DMA_Init(DMA_HandleTypeDef* hdma) {
    return hdma && hdma->Instance == DMA1_Stream4 ? HAL_OK : HAL_ERROR;
}

void HAL_DMA_IRQHandler(DMA_HandleTypeDef*) {}

__weak void HAL_SPI_MspInit(SPI_HandleTypeDef*) {}
