// The footprint HAL: every function of the platform headers, defined with an empty body, so
// that the firmware links for the chip and its flash and RAM can be measured. It exists only
// for that. It drives no hardware and is no board support package: on the instrument the
// vendor's HAL takes its place.
//
// Where the vendor's HAL calls back into the firmware (MSP initialisation from the Init
// functions, the completion callbacks from the interrupt handlers), the functions here make the
// same calls, so that the firmware's callbacks are linked and counted.
//
// A new platform function is one line here: its declaration with an empty body returning the
// zero value of its type (HAL_OK, GPIO_PIN_RESET, 0). The peripheral instances are those of the
// platform layer (Platform/Hal/Instances.cpp). The functions marked weak have a machine behind
// them in the images for QEMU's mps2-an386 (target/selftest/Mps2Board.cpp).
#include "platform_hooks.h"
#include "stm32f4xx_hal.h"
#include "stm32f4xx_ll_spi.h"

// Core (stm32f4xx.h, stm32f4xx_hal.h, stm32f4xx_hal_cortex.h, stm32f4xx_hal_pwr.h).
void __disable_irq() {}
void __enable_irq() {}
uint32_t __get_PRIMASK() { return 0; }
void __set_PRIMASK(uint32_t) {}
uint32_t __get_IPSR() { return 0; }
void __DSB() {}
void __ISB() {}
void __NOP() {}
void __WFI() {}
void PLATFORM_EndOfMainLoopPass() {}
void PLATFORM_Traced(uint8_t) {}
void NVIC_SystemReset() {
    for (;;) {
    }
}

// The call is what matters: it makes the linker keep the firmware's HAL_MspInit and everything
// that function reaches. HAL_InitTick is not called from here.
HAL_StatusTypeDef HAL_Init() {
    HAL_MspInit();
    return HAL_OK;
}
HAL_StatusTypeDef HAL_InitTick(uint32_t) { return HAL_OK; }
// Weak: a definition in the firmware replaces this one at link time, and a firmware without one
// still links. Being replaceable also keeps the compiler from inlining the empty body into
// HAL_Init, which would drop the call. The same holds for the other weak callbacks below.
__weak void HAL_MspInit() {}
void HAL_IncTick() {}
// Time stands still here: a loop waiting for this tick to advance would not end if it were run.
uint32_t HAL_GetTick() { return 0; }
void HAL_Delay(uint32_t) {}
uint32_t HAL_GetUIDw0() { return 0; }
uint32_t HAL_GetUIDw1() { return 0; }
uint32_t HAL_GetUIDw2() { return 0; }

void HAL_NVIC_SetPriorityGrouping(uint32_t) {}
void HAL_NVIC_SetPriority(IRQn_Type, uint32_t, uint32_t) {}
void HAL_NVIC_EnableIRQ(IRQn_Type) {}
void HAL_NVIC_DisableIRQ(IRQn_Type) {}
void HAL_NVIC_SystemReset() { NVIC_SystemReset(); }
void sim_dbgmcu_freeze_iwdg() {}

void sim_pwr_voltage_scaling(uint32_t) {}
void HAL_PWR_EnableBkUpAccess() {}
void HAL_PWR_DisableBkUpAccess() {}

// Clock tree (stm32f4xx_hal_rcc.h).
HAL_StatusTypeDef HAL_RCC_OscConfig(RCC_OscInitTypeDef*) { return HAL_OK; }
HAL_StatusTypeDef HAL_RCC_ClockConfig(RCC_ClkInitTypeDef*, uint32_t) { return HAL_OK; }
HAL_StatusTypeDef HAL_RCCEx_PeriphCLKConfig(RCC_PeriphCLKInitTypeDef*) { return HAL_OK; }
// All four frequencies read as 0, so a baud rate or timer period derived from them means nothing;
// only the code that computes it counts.
uint32_t HAL_RCC_GetSysClockFreq() { return 0; }
uint32_t HAL_RCC_GetHCLKFreq() { return 0; }
uint32_t HAL_RCC_GetPCLK1Freq() { return 0; }
uint32_t HAL_RCC_GetPCLK2Freq() { return 0; }
void sim_rcc_enable_clock(SimPeripheralClock, bool) {}
bool sim_rcc_get_reset_flag(uint32_t) { return false; }
void sim_rcc_clear_reset_flags() {}

// GPIO and EXTI (stm32f4xx_hal_gpio.h).
void HAL_GPIO_Init(GPIO_TypeDef*, GPIO_InitTypeDef*) {}
void HAL_GPIO_DeInit(GPIO_TypeDef*, uint32_t) {}
GPIO_PinState HAL_GPIO_ReadPin(GPIO_TypeDef*, uint16_t) { return GPIO_PIN_RESET; }
void HAL_GPIO_WritePin(GPIO_TypeDef*, uint16_t, GPIO_PinState) {}
void HAL_GPIO_TogglePin(GPIO_TypeDef*, uint16_t) {}
// Hands the pin on at once, without looking at or clearing a pending flag.
void HAL_GPIO_EXTI_IRQHandler(uint16_t pin) { HAL_GPIO_EXTI_Callback(pin); }
__weak void HAL_GPIO_EXTI_Callback(uint16_t) {}

// DMA (stm32f4xx_hal_dma.h): the only stream in use carries SPI2's transmissions.
HAL_StatusTypeDef HAL_DMA_Init(DMA_HandleTypeDef*) { return HAL_OK; }
// Parent must point to the SPI handle that owns the stream, since the cast is unchecked. A second
// DMA user, such as a UART, would need a way to tell the handles apart here before its own
// completion callback could be called.
void HAL_DMA_IRQHandler(DMA_HandleTypeDef* hdma) {
    HAL_SPI_TxCpltCallback(static_cast<SPI_HandleTypeDef*>(hdma->Parent));
}

// I2C (stm32f4xx_hal_i2c.h).
HAL_StatusTypeDef HAL_I2C_Init(I2C_HandleTypeDef* hi2c) {
    HAL_I2C_MspInit(hi2c);
    return HAL_OK;
}
__weak void HAL_I2C_MspInit(I2C_HandleTypeDef*) {}
__weak HAL_StatusTypeDef HAL_I2C_Mem_Write(I2C_HandleTypeDef*, uint16_t, uint16_t, uint16_t,
                                           uint8_t*, uint16_t, uint32_t) {
    return HAL_OK;
}
__weak HAL_StatusTypeDef HAL_I2C_Mem_Read(I2C_HandleTypeDef*, uint16_t, uint16_t, uint16_t,
                                          uint8_t*, uint16_t, uint32_t) {
    return HAL_OK;
}
__weak HAL_StatusTypeDef HAL_I2C_IsDeviceReady(I2C_HandleTypeDef*, uint16_t, uint32_t, uint32_t) {
    return HAL_OK;
}

// Independent watchdog (stm32f4xx_hal_iwdg.h).
__weak HAL_StatusTypeDef HAL_IWDG_Init(IWDG_HandleTypeDef*) { return HAL_OK; }
__weak HAL_StatusTypeDef HAL_IWDG_Refresh(IWDG_HandleTypeDef*) { return HAL_OK; }

// USB OTG FS core (stm32f4xx_hal_pcd.h, stm32f4xx_hal_pcd_ex.h).
HAL_StatusTypeDef HAL_PCD_Init(PCD_HandleTypeDef* hpcd) {
    HAL_PCD_MspInit(hpcd);
    return HAL_OK;
}
HAL_StatusTypeDef HAL_PCD_DeInit(PCD_HandleTypeDef* hpcd) {
    HAL_PCD_MspDeInit(hpcd);
    return HAL_OK;
}
__weak void HAL_PCD_MspInit(PCD_HandleTypeDef*) {}
__weak void HAL_PCD_MspDeInit(PCD_HandleTypeDef*) {}
HAL_StatusTypeDef HAL_PCD_Start(PCD_HandleTypeDef*) { return HAL_OK; }
HAL_StatusTypeDef HAL_PCD_Stop(PCD_HandleTypeDef*) { return HAL_OK; }
HAL_StatusTypeDef HAL_PCD_DevConnect(PCD_HandleTypeDef*) { return HAL_OK; }
HAL_StatusTypeDef HAL_PCD_DevDisconnect(PCD_HandleTypeDef*) { return HAL_OK; }
HAL_StatusTypeDef HAL_PCD_SetAddress(PCD_HandleTypeDef*, uint8_t) { return HAL_OK; }
HAL_StatusTypeDef HAL_PCD_EP_Open(PCD_HandleTypeDef*, uint8_t, uint16_t, uint8_t) { return HAL_OK; }
HAL_StatusTypeDef HAL_PCD_EP_Close(PCD_HandleTypeDef*, uint8_t) { return HAL_OK; }
// Nothing is armed and the buffer is not kept; the data stage callbacks are reached only from
// HAL_PCD_IRQHandler.
HAL_StatusTypeDef HAL_PCD_EP_Receive(PCD_HandleTypeDef*, uint8_t, uint8_t*, uint32_t) {
    return HAL_OK;
}
HAL_StatusTypeDef HAL_PCD_EP_Transmit(PCD_HandleTypeDef*, uint8_t, const uint8_t*, uint32_t) {
    return HAL_OK;
}
uint32_t HAL_PCD_EP_GetRxCount(PCD_HandleTypeDef*, uint8_t) { return 0; }
HAL_StatusTypeDef HAL_PCD_EP_SetStall(PCD_HandleTypeDef*, uint8_t) { return HAL_OK; }
HAL_StatusTypeDef HAL_PCD_EP_ClrStall(PCD_HandleTypeDef*, uint8_t) { return HAL_OK; }
HAL_StatusTypeDef HAL_PCD_EP_Flush(PCD_HandleTypeDef*, uint8_t) { return HAL_OK; }
// Calls all eleven callbacks once each, with no interrupt flag deciding between them, because one
// reachable call is enough to get each linked. The order carries no meaning as a USB event
// sequence, and endpoint 0 is just a valid argument. A further callback needs a call here as well
// as a weak definition below; without the call, the firmware's version may be left out of the
// count.
void HAL_PCD_IRQHandler(PCD_HandleTypeDef* hpcd) {
    HAL_PCD_ResetCallback(hpcd);
    HAL_PCD_SetupStageCallback(hpcd);
    HAL_PCD_DataOutStageCallback(hpcd, 0);
    HAL_PCD_DataInStageCallback(hpcd, 0);
    HAL_PCD_SOFCallback(hpcd);
    HAL_PCD_SuspendCallback(hpcd);
    HAL_PCD_ResumeCallback(hpcd);
    HAL_PCD_ISOOUTIncompleteCallback(hpcd, 0);
    HAL_PCD_ISOINIncompleteCallback(hpcd, 0);
    HAL_PCD_ConnectCallback(hpcd);
    HAL_PCD_DisconnectCallback(hpcd);
}
// One weak definition for each callback the handler calls; a firmware that leaves out, say, the
// isochronous pair falls back to these.
__weak void HAL_PCD_SetupStageCallback(PCD_HandleTypeDef*) {}
__weak void HAL_PCD_DataOutStageCallback(PCD_HandleTypeDef*, uint8_t) {}
__weak void HAL_PCD_DataInStageCallback(PCD_HandleTypeDef*, uint8_t) {}
__weak void HAL_PCD_SOFCallback(PCD_HandleTypeDef*) {}
__weak void HAL_PCD_ResetCallback(PCD_HandleTypeDef*) {}
__weak void HAL_PCD_SuspendCallback(PCD_HandleTypeDef*) {}
__weak void HAL_PCD_ResumeCallback(PCD_HandleTypeDef*) {}
__weak void HAL_PCD_ISOOUTIncompleteCallback(PCD_HandleTypeDef*, uint8_t) {}
__weak void HAL_PCD_ISOINIncompleteCallback(PCD_HandleTypeDef*, uint8_t) {}
__weak void HAL_PCD_ConnectCallback(PCD_HandleTypeDef*) {}
__weak void HAL_PCD_DisconnectCallback(PCD_HandleTypeDef*) {}
HAL_StatusTypeDef HAL_PCDEx_SetRxFiFo(PCD_HandleTypeDef*, uint16_t) { return HAL_OK; }
HAL_StatusTypeDef HAL_PCDEx_SetTxFiFo(PCD_HandleTypeDef*, uint8_t, uint16_t) { return HAL_OK; }

// RTC and backup registers (stm32f4xx_hal_rtc.h).
HAL_StatusTypeDef HAL_RTC_Init(RTC_HandleTypeDef* hrtc) {
    HAL_RTC_MspInit(hrtc);
    return HAL_OK;
}
HAL_StatusTypeDef HAL_RTC_GetTime(RTC_HandleTypeDef*, RTC_TimeTypeDef*, uint32_t) { return HAL_OK; }
HAL_StatusTypeDef HAL_RTC_GetDate(RTC_HandleTypeDef*, RTC_DateTypeDef*, uint32_t) { return HAL_OK; }
__weak uint32_t HAL_RTCEx_BKUPRead(RTC_HandleTypeDef*, uint32_t) { return 0; }
__weak void HAL_RTCEx_BKUPWrite(RTC_HandleTypeDef*, uint32_t, uint32_t) {}
void HAL_RTC_AlarmIRQHandler(RTC_HandleTypeDef* hrtc) {
    HAL_RTC_AlarmAEventCallback(hrtc);
    HAL_RTCEx_AlarmBEventCallback(hrtc);
}
__weak void HAL_RTC_MspInit(RTC_HandleTypeDef*) {}
__weak void HAL_RTC_AlarmAEventCallback(RTC_HandleTypeDef*) {}
__weak void HAL_RTCEx_AlarmBEventCallback(RTC_HandleTypeDef*) {}

// SPI (stm32f4xx_hal_spi.h).
HAL_StatusTypeDef HAL_SPI_Init(SPI_HandleTypeDef* hspi) {
    HAL_SPI_MspInit(hspi);
    return HAL_OK;
}
__weak void HAL_SPI_MspInit(SPI_HandleTypeDef*) {}
HAL_StatusTypeDef HAL_SPI_Transmit(SPI_HandleTypeDef*, uint8_t*, uint16_t, uint32_t) {
    return HAL_OK;
}
HAL_StatusTypeDef HAL_SPI_Transmit_DMA(SPI_HandleTypeDef*, uint8_t*, uint16_t) { return HAL_OK; }
HAL_StatusTypeDef HAL_SPI_DMAStop(SPI_HandleTypeDef*) { return HAL_OK; }
__weak void HAL_SPI_TxCpltCallback(SPI_HandleTypeDef*) {}

// SPI registers (stm32f4xx_ll_spi.h).
void LL_SPI_Enable(SPI_TypeDef*) {}
// The three flags read 0, which for BSY means idle but for TXE and RXNE means not ready. If run, a
// loop waiting for BSY to clear would pass at once and one waiting for TXE would never end.
uint32_t LL_SPI_IsActiveFlag_TXE(SPI_TypeDef*) { return 0; }
uint32_t LL_SPI_IsActiveFlag_RXNE(SPI_TypeDef*) { return 0; }
uint32_t LL_SPI_IsActiveFlag_BSY(SPI_TypeDef*) { return 0; }
void LL_SPI_TransmitData8(SPI_TypeDef*, uint8_t) {}
uint8_t LL_SPI_ReceiveData8(SPI_TypeDef*) { return 0; }

// Timers (stm32f4xx_hal_tim.h).
HAL_StatusTypeDef HAL_TIM_Base_Init(TIM_HandleTypeDef* htim) {
    HAL_TIM_Base_MspInit(htim);
    return HAL_OK;
}
HAL_StatusTypeDef HAL_TIM_Base_DeInit(TIM_HandleTypeDef*) { return HAL_OK; }
HAL_StatusTypeDef HAL_TIM_Base_Start(TIM_HandleTypeDef*) { return HAL_OK; }
HAL_StatusTypeDef HAL_TIM_Base_Stop(TIM_HandleTypeDef*) { return HAL_OK; }
HAL_StatusTypeDef HAL_TIM_Base_Start_IT(TIM_HandleTypeDef*) { return HAL_OK; }
HAL_StatusTypeDef HAL_TIM_Base_Stop_IT(TIM_HandleTypeDef*) { return HAL_OK; }
// Shares the base timer's MSP callback; no separate one exists here for one-pulse mode.
HAL_StatusTypeDef HAL_TIM_OnePulse_Init(TIM_HandleTypeDef* htim, uint32_t) {
    HAL_TIM_Base_MspInit(htim);
    return HAL_OK;
}
HAL_StatusTypeDef HAL_TIM_PWM_Init(TIM_HandleTypeDef* htim) {
    HAL_TIM_PWM_MspInit(htim);
    return HAL_OK;
}
HAL_StatusTypeDef HAL_TIM_PWM_ConfigChannel(TIM_HandleTypeDef*, TIM_OC_InitTypeDef*, uint32_t) {
    return HAL_OK;
}
HAL_StatusTypeDef HAL_TIM_PWM_Start(TIM_HandleTypeDef*, uint32_t) { return HAL_OK; }
HAL_StatusTypeDef HAL_TIM_PWM_Stop(TIM_HandleTypeDef*, uint32_t) { return HAL_OK; }
HAL_StatusTypeDef HAL_TIM_ConfigClockSource(TIM_HandleTypeDef*, TIM_ClockConfigTypeDef*) {
    return HAL_OK;
}
HAL_StatusTypeDef HAL_TIMEx_MasterConfigSynchronization(TIM_HandleTypeDef*,
                                                        TIM_MasterConfigTypeDef*) {
    return HAL_OK;
}
HAL_StatusTypeDef HAL_TIM_GenerateEvent(TIM_HandleTypeDef*, uint32_t) { return HAL_OK; }
// One callback serves all timers, so the firmware has to tell them apart by the handle it is
// given.
void HAL_TIM_IRQHandler(TIM_HandleTypeDef* htim) { HAL_TIM_PeriodElapsedCallback(htim); }
__weak void HAL_TIM_Base_MspInit(TIM_HandleTypeDef*) {}
__weak void HAL_TIM_PWM_MspInit(TIM_HandleTypeDef*) {}
__weak void HAL_TIM_PeriodElapsedCallback(TIM_HandleTypeDef*) {}
uint32_t sim_tim_get_counter(const TIM_TypeDef*) { return 0; }
void sim_tim_set_counter(TIM_TypeDef*, uint32_t) {}
void sim_tim_set_prescaler(TIM_TypeDef*, uint32_t) {}

// UART (stm32f4xx_hal_uart.h).
HAL_StatusTypeDef HAL_UART_Init(UART_HandleTypeDef* huart) {
    HAL_UART_MspInit(huart);
    return HAL_OK;
}
HAL_StatusTypeDef HAL_UART_Transmit(UART_HandleTypeDef*, const uint8_t*, uint16_t, uint32_t) {
    return HAL_OK;
}
// Returns without calling HAL_UART_TxCpltCallback, so a transmission never completes inside the
// call that starts it.
HAL_StatusTypeDef HAL_UART_Transmit_IT(UART_HandleTypeDef*, const uint8_t*, uint16_t) {
    return HAL_OK;
}
HAL_StatusTypeDef HAL_UART_Receive_IT(UART_HandleTypeDef*, uint8_t*, uint16_t) { return HAL_OK; }
HAL_StatusTypeDef HAL_UART_AbortReceive(UART_HandleTypeDef*) { return HAL_OK; }
// Reception, transmission and error callbacks are all called, one after another, whatever
// happened. That would make no sense on a live port but references all three, so their code and
// the data they use enter the measured size.
void HAL_UART_IRQHandler(UART_HandleTypeDef* huart) {
    HAL_UART_RxCpltCallback(huart);
    HAL_UART_TxCpltCallback(huart);
    HAL_UART_ErrorCallback(huart);
}
__weak void HAL_UART_MspInit(UART_HandleTypeDef*) {}
__weak void HAL_UART_RxCpltCallback(UART_HandleTypeDef*) {}
__weak void HAL_UART_TxCpltCallback(UART_HandleTypeDef*) {}
__weak void HAL_UART_ErrorCallback(UART_HandleTypeDef*) {}
