// The exception and interrupt handlers the firmware may define, each with its exception or
// interrupt number. The vector table of the simulated board and that of the chip's start-up code
// are both made from this list, so a new handler is one line here.
#pragma once

#include "stm32f4xx.h"

#define KELVO_FIRMWARE_VECTORS(X)                                                                  \
    X(NMI_Handler, NonMaskableInt_IRQn)                                                            \
    X(HardFault_Handler, HardFault_IRQn)                                                           \
    X(MemManage_Handler, MemoryManagement_IRQn)                                                    \
    X(BusFault_Handler, BusFault_IRQn)                                                             \
    X(UsageFault_Handler, UsageFault_IRQn)                                                         \
    X(SVC_Handler, SVCall_IRQn)                                                                    \
    X(DebugMon_Handler, DebugMonitor_IRQn)                                                         \
    X(PendSV_Handler, PendSV_IRQn)                                                                 \
    X(SysTick_Handler, SysTick_IRQn)                                                               \
    X(DMA1_Stream4_IRQHandler, DMA1_Stream4_IRQn)                                                  \
    X(EXTI9_5_IRQHandler, EXTI9_5_IRQn)                                                            \
    X(TIM3_IRQHandler, TIM3_IRQn)                                                                  \
    X(TIM4_IRQHandler, TIM4_IRQn)                                                                  \
    X(RTC_Alarm_IRQHandler, RTC_Alarm_IRQn)                                                        \
    X(TIM8_UP_TIM13_IRQHandler, TIM8_UP_TIM13_IRQn)                                                \
    X(TIM8_TRG_COM_TIM14_IRQHandler, TIM8_TRG_COM_TIM14_IRQn)                                      \
    X(TIM5_IRQHandler, TIM5_IRQn)                                                                  \
    X(USART3_IRQHandler, USART3_IRQn)                                                              \
    X(UART4_IRQHandler, UART4_IRQn)                                                                \
    X(OTG_FS_IRQHandler, OTG_FS_IRQn)
