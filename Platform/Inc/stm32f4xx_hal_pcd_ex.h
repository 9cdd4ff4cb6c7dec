// HAL of the USB OTG FS core, FIFO set-up. The receive FIFO and the transmit FIFOs share the
// core's PCD_FIFO_RAM_WORDS words of FIFO RAM.
#pragma once

#include "stm32f4xx_hal_pcd.h"

// Receive FIFO, shared by all OUT endpoints and setup packets: size in 32-bit words (at least
// 16). Fails when it and the transmit FIFOs set so far exceed the FIFO RAM.
HAL_StatusTypeDef HAL_PCDEx_SetRxFiFo(PCD_HandleTypeDef* hpcd, uint16_t size);
// Transmit FIFO of IN endpoint fifo (0 .. dev_endpoints - 1): size in words, at least
// PCD_MIN_TX_FIFO_WORDS. Fails when the FIFOs set so far exceed the FIFO RAM.
HAL_StatusTypeDef HAL_PCDEx_SetTxFiFo(PCD_HandleTypeDef* hpcd, uint8_t fifo, uint16_t size);
