#pragma once

#include "stm32f4xx_hal_def.h"

struct I2C_InitTypeDef {
    uint32_t ClockSpeed;
    uint32_t DutyCycle;
    uint32_t OwnAddress1;
    uint32_t AddressingMode;
    uint32_t DualAddressMode;
    uint32_t OwnAddress2;
    uint32_t GeneralCallMode;
    uint32_t NoStretchMode;
};

enum HAL_I2C_StateTypeDef {
    HAL_I2C_STATE_RESET = 0x00U,
    HAL_I2C_STATE_READY = 0x20U,
    HAL_I2C_STATE_BUSY = 0x24U,
    HAL_I2C_STATE_BUSY_TX = 0x21U,
    HAL_I2C_STATE_BUSY_RX = 0x22U,
};

struct I2C_HandleTypeDef {
    I2C_TypeDef* Instance;
    I2C_InitTypeDef Init;
    HAL_LockTypeDef Lock;
    volatile HAL_I2C_StateTypeDef State;
    volatile uint32_t ErrorCode;
};

#define I2C_DUTYCYCLE_2 0x00U
#define I2C_ADDRESSINGMODE_7BIT 0x4000U
#define I2C_DUALADDRESS_DISABLE 0x00U
#define I2C_GENERALCALL_DISABLE 0x00U
#define I2C_NOSTRETCH_DISABLE 0x00U

#define I2C_MEMADD_SIZE_8BIT 0x01U
#define I2C_MEMADD_SIZE_16BIT 0x10U

#define HAL_I2C_ERROR_NONE 0x00U
#define HAL_I2C_ERROR_AF 0x04U // a byte or the address was not acknowledged
#define HAL_I2C_ERROR_TIMEOUT 0x20U

HAL_StatusTypeDef HAL_I2C_Init(I2C_HandleTypeDef* hi2c);
void HAL_I2C_MspInit(I2C_HandleTypeDef* hi2c); // weak

// Blocking master transfers. DevAddress is the 8-bit form (7-bit address shifted left). Each
// call takes the handle for its duration: a call on a handle that is busy (an interrupt
// handler reaching in during a transfer) returns HAL_BUSY and leaves the transfer undisturbed.
// HAL_ERROR: not acknowledged (ErrorCode HAL_I2C_ERROR_AF) or bad arguments; HAL_TIMEOUT: the
// transfer had not finished Timeout ms after the call began.
HAL_StatusTypeDef HAL_I2C_Mem_Write(I2C_HandleTypeDef* hi2c, uint16_t DevAddress,
                                    uint16_t MemAddress, uint16_t MemAddSize, uint8_t* pData,
                                    uint16_t Size, uint32_t Timeout);
HAL_StatusTypeDef HAL_I2C_Mem_Read(I2C_HandleTypeDef* hi2c, uint16_t DevAddress,
                                   uint16_t MemAddress, uint16_t MemAddSize, uint8_t* pData,
                                   uint16_t Size, uint32_t Timeout);
// Addresses the device up to Trials times; HAL_OK at the first acknowledge.
HAL_StatusTypeDef HAL_I2C_IsDeviceReady(I2C_HandleTypeDef* hi2c, uint16_t DevAddress,
                                        uint32_t Trials, uint32_t Timeout);
