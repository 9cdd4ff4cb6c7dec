#pragma once

#include "stm32f4xx_hal_def.h"
#include "stm32f4xx_hal_dma.h"

struct SPI_InitTypeDef {
    uint32_t Mode;
    uint32_t Direction;
    uint32_t DataSize;
    uint32_t CLKPolarity;
    uint32_t CLKPhase;
    uint32_t NSS;
    uint32_t BaudRatePrescaler;
    uint32_t FirstBit;
    uint32_t TIMode;
    uint32_t CRCCalculation;
    uint32_t CRCPolynomial;
};

struct SPI_HandleTypeDef {
    SPI_TypeDef* Instance;
    SPI_InitTypeDef Init;
    DMA_HandleTypeDef* hdmatx;
    HAL_LockTypeDef Lock;
    volatile uint32_t ErrorCode;
};

#define SPI_MODE_MASTER 0x0104U
#define SPI_DIRECTION_2LINES 0x00U
#define SPI_DATASIZE_8BIT 0x00U
#define SPI_POLARITY_LOW 0x00U
#define SPI_PHASE_1EDGE 0x00U
#define SPI_NSS_SOFT 0x0200U
#define SPI_BAUDRATEPRESCALER_2 0x00U
#define SPI_FIRSTBIT_MSB 0x00U
#define SPI_TIMODE_DISABLE 0x00U
#define SPI_CRCCALCULATION_DISABLE 0x00U

HAL_StatusTypeDef HAL_SPI_Init(SPI_HandleTypeDef* hspi);
void HAL_SPI_MspInit(SPI_HandleTypeDef* hspi); // weak
