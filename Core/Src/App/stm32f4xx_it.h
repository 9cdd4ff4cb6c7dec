// Interrupt and fault handlers. All interrupts share one priority, so none preempts another.
#pragma once

extern "C" {
void NMI_Handler();
void HardFault_Handler();
void MemManage_Handler();
void BusFault_Handler();
void UsageFault_Handler();
void SysTick_Handler();
void TIM4_IRQHandler();
void TIM8_UP_TIM13_IRQHandler();
void TIM8_TRG_COM_TIM14_IRQHandler();
void RTC_Alarm_IRQHandler();
void USART3_IRQHandler();
void OTG_FS_IRQHandler();
void DMA1_Stream4_IRQHandler();
void EXTI9_5_IRQHandler();
}
