#pragma once

#include "stm32f4xx_hal_def.h"

struct DMA_InitTypeDef {
    uint32_t Channel;
    uint32_t Direction;
    uint32_t PeriphInc;
    uint32_t MemInc;
    uint32_t PeriphDataAlignment;
    uint32_t MemDataAlignment;
    uint32_t Mode;
    uint32_t Priority;
    uint32_t FIFOMode;
};

struct DMA_HandleTypeDef {
    DMA_Stream_TypeDef* Instance;
    DMA_InitTypeDef Init;
    HAL_LockTypeDef Lock;
    void* Parent;
    // Set by the peripheral's HAL when it starts a transfer; called from HAL_DMA_IRQHandler.
    void (*XferCpltCallback)(DMA_HandleTypeDef* hdma);
};

HAL_StatusTypeDef HAL_DMA_Init(DMA_HandleTypeDef* hdma);
// The stream's interrupt: a finished transfer clears the stream's flag and calls
// XferCpltCallback.
void HAL_DMA_IRQHandler(DMA_HandleTypeDef* hdma);
