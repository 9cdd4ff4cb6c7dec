#pragma once

#include "stm32f4xx_hal_def.h"

#define NVIC_PRIORITYGROUP_0 0x07U
#define NVIC_PRIORITYGROUP_4 0x03U

void HAL_NVIC_SetPriorityGrouping(uint32_t group);
void HAL_NVIC_SetPriority(IRQn_Type irq, uint32_t preemptPriority, uint32_t subPriority);
void HAL_NVIC_EnableIRQ(IRQn_Type irq);
void HAL_NVIC_DisableIRQ(IRQn_Type irq);
[[noreturn]] void HAL_NVIC_SystemReset();

// Debug support: stop the independent watchdog while a debugger halts the core.
void sim_dbgmcu_freeze_iwdg();
#define __HAL_DBGMCU_FREEZE_IWDG() sim_dbgmcu_freeze_iwdg()
