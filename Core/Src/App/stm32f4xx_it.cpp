#include "stm32f4xx_it.h"

#include "BusyTimer.h"
#include "FT6336.h"
#include "SntpTime.h"
#include "Trace.h"
#include "Uart.h"
#include "main.h"

namespace {

// A fault leaves the core in an unknown state: stop here and let the watchdog restart.
[[noreturn]] void haltOnFault() {
    for (;;) {
        __WFI();
    }
}

} // namespace

extern "C" {

void NMI_Handler() { haltOnFault(); }
void HardFault_Handler() { haltOnFault(); }
void MemManage_Handler() { haltOnFault(); }
void BusFault_Handler() { haltOnFault(); }
void UsageFault_Handler() { haltOnFault(); }

void SysTick_Handler() { HAL_IncTick(); }

void TIM4_IRQHandler() { HAL_TIM_IRQHandler(&htim4); }

void TIM8_UP_TIM13_IRQHandler() { HAL_TIM_IRQHandler(&htim13); }

void TIM8_TRG_COM_TIM14_IRQHandler() { HAL_TIM_IRQHandler(&htim14); }

void RTC_Alarm_IRQHandler() { HAL_RTC_AlarmIRQHandler(&hrtc); }

void USART3_IRQHandler() { HAL_UART_IRQHandler(&huart3); }

void UART4_IRQHandler() { HAL_UART_IRQHandler(&huart4); }

void DMA1_Stream4_IRQHandler() { HAL_DMA_IRQHandler(&hdma_spi2_tx); }

void EXTI9_5_IRQHandler() { HAL_GPIO_EXTI_IRQHandler(TOUCH_INT_Pin); }
}

void HAL_GPIO_EXTI_Callback(uint16_t pin) {
    if (pin == TOUCH_INT_Pin) {
        FT6336handleIrq();
    }
}

void HAL_TIM_PeriodElapsedCallback(TIM_HandleTypeDef* htim) {
    if (htim->Instance == TIM13) {
        handleBusyTimer();
    }
}

void HAL_RTC_AlarmAEventCallback(RTC_HandleTypeDef*) { SNTPTIME::alarm(1); }

void HAL_RTCEx_AlarmBEventCallback(RTC_HandleTypeDef*) { SNTPTIME::alarm(2); }

// The UART callbacks go to the object registered for the handle, if there is one.
void HAL_UART_RxCpltCallback(UART_HandleTypeDef* huart) {
    if (Uart* uart = Uart::getObject(huart)) {
        uart->HandleReceive();
    }
}

void HAL_UART_TxCpltCallback(UART_HandleTypeDef* huart) {
    if (huart == &huart3) {
        TraceConsoleTransmitted();
    } else if (Uart* uart = Uart::getObject(huart)) {
        uart->HandleTransmit();
    }
}

void HAL_UART_ErrorCallback(UART_HandleTypeDef* huart) {
    if (Uart* uart = Uart::getObject(huart)) {
        uart->HandleError();
    }
}
