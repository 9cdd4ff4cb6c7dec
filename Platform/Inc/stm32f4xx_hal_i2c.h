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

struct I2C_HandleTypeDef {
    I2C_TypeDef* Instance;
    I2C_InitTypeDef Init;
    HAL_LockTypeDef Lock;
    volatile uint32_t ErrorCode;
};

#define I2C_DUTYCYCLE_2 0x00U
#define I2C_ADDRESSINGMODE_7BIT 0x4000U
#define I2C_DUALADDRESS_DISABLE 0x00U
#define I2C_GENERALCALL_DISABLE 0x00U
#define I2C_NOSTRETCH_DISABLE 0x00U

HAL_StatusTypeDef HAL_I2C_Init(I2C_HandleTypeDef* hi2c);
void HAL_I2C_MspInit(I2C_HandleTypeDef* hi2c); // weak
