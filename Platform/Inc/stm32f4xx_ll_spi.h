// Register-level access to an SPI peripheral, for code that sends single bytes without the HAL's
// per-call overhead. Each call is an interrupt point.
#pragma once

#include "stm32f4xx.h"

// Sets the peripheral-enable bit (SPE).
void LL_SPI_Enable(SPI_TypeDef* SPIx);
// Status flags: transmit buffer empty, receive buffer not empty, busy shifting.
uint32_t LL_SPI_IsActiveFlag_TXE(SPI_TypeDef* SPIx);
uint32_t LL_SPI_IsActiveFlag_RXNE(SPI_TypeDef* SPIx);
uint32_t LL_SPI_IsActiveFlag_BSY(SPI_TypeDef* SPIx);
// The data register: writing sends a byte, reading takes the byte received and clears RXNE.
void LL_SPI_TransmitData8(SPI_TypeDef* SPIx, uint8_t TxData);
uint8_t LL_SPI_ReceiveData8(SPI_TypeDef* SPIx);
