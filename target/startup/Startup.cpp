// Start-up code of the images for the chip: the vector table at the start of flash, and the
// reset handler, which enables the FPU, initialises .data and .bss, runs the constructors of
// static objects and calls main().
#include "StackGuard.h"
#include "stm32f4xx_vectors.h"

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

#define KELVO_WEAK_HANDLER(name, irq) void name() __attribute__((weak, alias("Default_Handler")));
KELVO_FIRMWARE_VECTORS(KELVO_WEAK_HANDLER)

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

// Exceptions have negative numbers (-14 NMI .. -1 SysTick) and sit after the reset vector;
// interrupts count from 0.
struct Vectors {
    std::array<Handler, kExceptionCount - 1> exceptions{}; // reserved entries stay zero
    std::array<Handler, kIrqCount> irqs{};

    constexpr void set(IRQn_Type n, Handler handler) {
        if (n < 0) {
            exceptions[static_cast<size_t>(static_cast<int>(kExceptionCount) - 1 + n)] = handler;
        } else {
            irqs[static_cast<size_t>(n)] = handler;
        }
    }
};

constexpr Vectors firmwareVectors() {
    Vectors v;
    for (Handler& handler : v.irqs) {
        handler = Default_Handler;
    }
    v.exceptions[0] = Reset_Handler;
#define KELVO_SET_VECTOR(name, n) v.set(n, name);
    KELVO_FIRMWARE_VECTORS(KELVO_SET_VECTOR)
    return v;
}

struct VectorTable {
    const void* initialStack;
    Vectors handlers;
};

__attribute__((section(".isr_vector"), used))
const VectorTable g_vectorTable = {&__stack_top, firmwareVectors()};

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
    paintStackGuard();
    cpacr() |= 0xFU << 20;
    __asm volatile("dsb\n\tisb" ::: "memory");
    initialiseAndRun();
    for (;;) {
    }
}
