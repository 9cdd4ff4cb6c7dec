#include "VectorTable.h"

#include "Board.h"

extern "C" {

// A vector the firmware leaves unset: like the start-up code of the chip, it never returns.
void Default_Handler();

void Default_Handler() { sim::Board::instance().cpu().hang(); }

#define KELVO_WEAK_HANDLER(name) void name() __attribute__((weak, alias("Default_Handler")))

KELVO_WEAK_HANDLER(NMI_Handler);
KELVO_WEAK_HANDLER(HardFault_Handler);
KELVO_WEAK_HANDLER(MemManage_Handler);
KELVO_WEAK_HANDLER(BusFault_Handler);
KELVO_WEAK_HANDLER(UsageFault_Handler);
KELVO_WEAK_HANDLER(SVC_Handler);
KELVO_WEAK_HANDLER(DebugMon_Handler);
KELVO_WEAK_HANDLER(PendSV_Handler);
KELVO_WEAK_HANDLER(SysTick_Handler);
KELVO_WEAK_HANDLER(DMA1_Stream4_IRQHandler);
KELVO_WEAK_HANDLER(EXTI9_5_IRQHandler);
KELVO_WEAK_HANDLER(TIM3_IRQHandler);
KELVO_WEAK_HANDLER(TIM4_IRQHandler);
KELVO_WEAK_HANDLER(RTC_Alarm_IRQHandler);
KELVO_WEAK_HANDLER(TIM8_UP_TIM13_IRQHandler);
KELVO_WEAK_HANDLER(TIM8_TRG_COM_TIM14_IRQHandler);
KELVO_WEAK_HANDLER(TIM5_IRQHandler);
KELVO_WEAK_HANDLER(UART4_IRQHandler);
KELVO_WEAK_HANDLER(OTG_FS_IRQHandler);
}

namespace sim {

void installVectorTable(Cpu& cpu) {
    struct Entry {
        int exception;
        Cpu::Handler handler;
    };
    auto irq = [](IRQn_Type n) { return 16 + static_cast<int>(n); };
    const Entry table[] = {
        {irq(NonMaskableInt_IRQn), NMI_Handler},
        {irq(HardFault_IRQn), HardFault_Handler},
        {irq(MemoryManagement_IRQn), MemManage_Handler},
        {irq(BusFault_IRQn), BusFault_Handler},
        {irq(UsageFault_IRQn), UsageFault_Handler},
        {irq(SVCall_IRQn), SVC_Handler},
        {irq(DebugMonitor_IRQn), DebugMon_Handler},
        {irq(PendSV_IRQn), PendSV_Handler},
        {irq(SysTick_IRQn), SysTick_Handler},
        {irq(DMA1_Stream4_IRQn), DMA1_Stream4_IRQHandler},
        {irq(EXTI9_5_IRQn), EXTI9_5_IRQHandler},
        {irq(TIM3_IRQn), TIM3_IRQHandler},
        {irq(TIM4_IRQn), TIM4_IRQHandler},
        {irq(RTC_Alarm_IRQn), RTC_Alarm_IRQHandler},
        {irq(TIM8_UP_TIM13_IRQn), TIM8_UP_TIM13_IRQHandler},
        {irq(TIM8_TRG_COM_TIM14_IRQn), TIM8_TRG_COM_TIM14_IRQHandler},
        {irq(TIM5_IRQn), TIM5_IRQHandler},
        {irq(UART4_IRQn), UART4_IRQHandler},
        {irq(OTG_FS_IRQn), OTG_FS_IRQHandler},
    };
    for (const Entry& entry : table) {
        cpu.setHandler(entry.exception, entry.handler);
    }
}

} // namespace sim
