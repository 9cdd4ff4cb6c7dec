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

enum HAL_SPI_StateTypeDef {
    HAL_SPI_STATE_RESET = 0x00U,
    HAL_SPI_STATE_READY = 0x01U,
    HAL_SPI_STATE_BUSY = 0x02U,
    HAL_SPI_STATE_BUSY_TX = 0x03U,
    HAL_SPI_STATE_ERROR = 0x06U,
};

struct SPI_HandleTypeDef {
    SPI_TypeDef* Instance;
    SPI_InitTypeDef Init;
    DMA_HandleTypeDef* hdmatx;
    HAL_LockTypeDef Lock;
    volatile HAL_SPI_StateTypeDef State;
    volatile uint32_t ErrorCode;
};

#define SPI_MODE_MASTER 0x0104U
#define SPI_DIRECTION_2LINES 0x00U
#define SPI_DATASIZE_8BIT 0x00U
#define SPI_POLARITY_LOW 0x00U
#define SPI_PHASE_1EDGE 0x00U
#define SPI_NSS_SOFT 0x0200U
#define SPI_DATASIZE_16BIT 0x0800U
#define SPI_BAUDRATEPRESCALER_2 0x00U
#define SPI_BAUDRATEPRESCALER_4 0x08U
#define SPI_BAUDRATEPRESCALER_8 0x10U
#define SPI_BAUDRATEPRESCALER_16 0x18U
#define SPI_BAUDRATEPRESCALER_32 0x20U
#define SPI_BAUDRATEPRESCALER_64 0x28U
#define SPI_BAUDRATEPRESCALER_128 0x30U
#define SPI_BAUDRATEPRESCALER_256 0x38U
#define SPI_FIRSTBIT_MSB 0x00U
#define SPI_TIMODE_DISABLE 0x00U
#define SPI_CRCCALCULATION_DISABLE 0x00U

// Master with 8-bit frames; the bus clock is APB1 over the prescaler. Leaves the peripheral
// disabled, as the chip's HAL does; both transmit calls enable it.
HAL_StatusTypeDef HAL_SPI_Init(SPI_HandleTypeDef* hspi);
void HAL_SPI_MspInit(SPI_HandleTypeDef* hspi); // weak

// Blocking transmit of size bytes; interrupts keep being served meanwhile. HAL_TIMEOUT when the
// bus did not take them all within timeout ms, HAL_BUSY while a DMA transfer is in flight,
// HAL_ERROR for no data.
HAL_StatusTypeDef HAL_SPI_Transmit(SPI_HandleTypeDef* hspi, uint8_t* pData, uint16_t size,
                                   uint32_t timeout);
// Starts a transmit of size bytes by the handle's transmit DMA stream; its completion interrupt
// (the stream's IRQ handler calling HAL_DMA_IRQHandler) ends in HAL_SPI_TxCpltCallback. The
// bytes are read from pData while the transfer runs. HAL_BUSY while a transfer is in flight.
// A loop waiting for the completion waits with __WFI(), which sleeps until the interrupt.
HAL_StatusTypeDef HAL_SPI_Transmit_DMA(SPI_HandleTypeDef* hspi, uint8_t* pData, uint16_t size);
// Stops a DMA transfer in flight: disables the transmit stream and waits until it has stopped,
// so that the buffer is no longer read when it returns; no completion callback follows. The
// handle is ready for the next transfer.
HAL_StatusTypeDef HAL_SPI_DMAStop(SPI_HandleTypeDef* hspi);
void HAL_SPI_TxCpltCallback(SPI_HandleTypeDef* hspi); // weak; the firmware overrides it
