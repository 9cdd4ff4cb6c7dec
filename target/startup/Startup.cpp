// Start-up code of the images for the chip: the vector table at the start of flash, and the
// reset handler, which enables the FPU, initialises .data and .bss, runs the constructors of
// static objects and calls main().
#include "stm32f4xx.h"

#include <array>
#include <cstdint>
#include <cstring>

extern "C" {

// Defined by the linker script.
extern uint32_t __stack_top;
extern uint32_t __data_start, __data_end, __data_load;
extern uint32_t __bss_start, __bss_end;
using Constructor = void (*)();
extern Constructor __preinit_array_start[], __preinit_array_end[];
extern Constructor __init_array_start[], __init_array_end[];

int main();

[[noreturn]] void Reset_Handler();

// An exception or interrupt without a handler of the firmware: halt, and let the watchdog end it.
void Default_Handler();
void Default_Handler() {
    for (;;) {
    }
}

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

// Static objects are never destroyed: main() does not return on the chip, so their destructors
// are not registered, which saves the exit-handler table.
int __cxa_atexit(void (*)(void*), void*, void*);
int __cxa_atexit(void (*)(void*), void*, void*) { return 0; }
void* __dso_handle = nullptr;
}

namespace {

using Handler = void (*)();

constexpr size_t kExceptionCount = 16; // the initial stack pointer and 15 exceptions
constexpr size_t kIrqCount = 82;       // STM32F405/407: IRQ 0 .. 81 (the FPU)

struct VectorTable {
    const void* initialStack;
    std::array<Handler, kExceptionCount - 1> exceptions;
    std::array<Handler, kIrqCount> irqs;
};

constexpr std::array<Handler, kExceptionCount - 1> exceptionHandlers() {
    std::array<Handler, kExceptionCount - 1> table{}; // reserved entries stay zero
    auto set = [&table](IRQn_Type n, Handler handler) {
        table[static_cast<size_t>(static_cast<int>(kExceptionCount) + n - 1)] = handler;
    };
    table[0] = Reset_Handler;
    set(NonMaskableInt_IRQn, NMI_Handler);
    set(HardFault_IRQn, HardFault_Handler);
    set(MemoryManagement_IRQn, MemManage_Handler);
    set(BusFault_IRQn, BusFault_Handler);
    set(UsageFault_IRQn, UsageFault_Handler);
    set(SVCall_IRQn, SVC_Handler);
    set(DebugMonitor_IRQn, DebugMon_Handler);
    set(PendSV_IRQn, PendSV_Handler);
    set(SysTick_IRQn, SysTick_Handler);
    return table;
}

constexpr std::array<Handler, kIrqCount> irqHandlers() {
    std::array<Handler, kIrqCount> table{};
    for (Handler& handler : table) {
        handler = Default_Handler;
    }
    auto set = [&table](IRQn_Type n, Handler handler) { table[static_cast<size_t>(n)] = handler; };
    set(DMA1_Stream4_IRQn, DMA1_Stream4_IRQHandler);
    set(EXTI9_5_IRQn, EXTI9_5_IRQHandler);
    set(TIM3_IRQn, TIM3_IRQHandler);
    set(TIM4_IRQn, TIM4_IRQHandler);
    set(RTC_Alarm_IRQn, RTC_Alarm_IRQHandler);
    set(TIM8_UP_TIM13_IRQn, TIM8_UP_TIM13_IRQHandler);
    set(TIM8_TRG_COM_TIM14_IRQn, TIM8_TRG_COM_TIM14_IRQHandler);
    set(TIM5_IRQn, TIM5_IRQHandler);
    set(UART4_IRQn, UART4_IRQHandler);
    set(OTG_FS_IRQn, OTG_FS_IRQHandler);
    return table;
}

__attribute__((section(".isr_vector"), used))
const VectorTable g_vectorTable = {&__stack_top, exceptionHandlers(), irqHandlers()};

// Coprocessor access control register: full access to CP10 and CP11, the FPU.
volatile uint32_t& cpacr() { return *reinterpret_cast<volatile uint32_t*>(0xE000ED88U); }

void runConstructors(Constructor* begin, Constructor* end) {
    for (Constructor* c = begin; c != end; ++c) {
        (*c)();
    }
}

// Not inlined into the reset handler, so that no floating-point instruction precedes the
// enabling of the FPU.
__attribute__((noinline)) void initialiseAndRun() {
    std::memcpy(&__data_start, &__data_load,
                static_cast<size_t>(&__data_end - &__data_start) * sizeof(uint32_t));
    std::memset(&__bss_start, 0, static_cast<size_t>(&__bss_end - &__bss_start) * sizeof(uint32_t));
    runConstructors(__preinit_array_start, __preinit_array_end);
    runConstructors(__init_array_start, __init_array_end);
    main();
}

} // namespace

void Reset_Handler() {
    cpacr() |= 0xFU << 20;
    __asm volatile("dsb\n\tisb" ::: "memory");
    initialiseAndRun();
    for (;;) {
    }
}
