/*
 * Selects the core regulator's voltage scale and opens or closes write access to the backup
 * domain.
 */
#pragma once

#include "stm32f4xx_hal_def.h"

#define PWR_REGULATOR_VOLTAGE_SCALE1 0x03U
#define PWR_REGULATOR_VOLTAGE_SCALE2 0x02U

void sim_pwr_voltage_scaling(uint32_t scale);
#define __HAL_PWR_VOLTAGESCALING_CONFIG(scale) sim_pwr_voltage_scaling(scale)

void HAL_PWR_EnableBkUpAccess();
void HAL_PWR_DisableBkUpAccess();
