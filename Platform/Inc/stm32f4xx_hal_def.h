/*
 * Gives the HAL headers their common status codes, handle lock states and weak-symbol macro.
 */
#pragma once

#include "stm32f4xx.h"
#include <cstddef>
#include <cstdint>

enum HAL_StatusTypeDef { HAL_OK = 0x00U, HAL_ERROR = 0x01U, HAL_BUSY = 0x02U, HAL_TIMEOUT = 0x03U };

enum HAL_LockTypeDef { HAL_UNLOCKED = 0x00U, HAL_LOCKED = 0x01U };

#define HAL_MAX_DELAY 0xFFFFFFFFU

#define __weak __attribute__((weak))
