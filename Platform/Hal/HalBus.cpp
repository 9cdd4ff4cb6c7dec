// I2C, SPI and DMA as far as board bring-up configures them.
#include "Board/Board.h"
#include "stm32f4xx_hal.h"

HAL_StatusTypeDef HAL_I2C_Init(I2C_HandleTypeDef* hi2c) {
    if (hi2c == nullptr || hi2c->Instance != I2C1) {
        return HAL_ERROR;
    }
    HAL_I2C_MspInit(hi2c);
    bool valid = hi2c->Init.ClockSpeed > 0 && hi2c->Init.ClockSpeed <= 400000;
    return valid ? HAL_OK : HAL_ERROR;
}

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

__weak void HAL_I2C_MspInit(I2C_HandleTypeDef*) {}
__weak void HAL_SPI_MspInit(SPI_HandleTypeDef*) {}
