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

// Blocking transmit of size bytes; HAL_TIMEOUT when the bus did not take them within timeout ms.
HAL_StatusTypeDef HAL_SPI_Transmit(SPI_HandleTypeDef* hspi, uint8_t* pData, uint16_t size,
                                   uint32_t timeout);
// Starts a transmit of size bytes by the handle's transmit DMA stream; its completion interrupt
// (the stream's IRQ handler calling HAL_DMA_IRQHandler) ends in HAL_SPI_TxCpltCallback. The
// bytes are read from pData while the transfer runs. HAL_BUSY while a transfer is in flight.
HAL_StatusTypeDef HAL_SPI_Transmit_DMA(SPI_HandleTypeDef* hspi, uint8_t* pData, uint16_t size);
void HAL_SPI_TxCpltCallback(SPI_HandleTypeDef* hspi); // weak; the firmware overrides it
