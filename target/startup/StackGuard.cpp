// The guard below the main stack: the reset handler paints its lowest words before anything
// runs, and the main loop checks them every pass (PLATFORM_StackGuardIntact). A stack that grew
// past its 8 KiB has overwritten them on its way into the heap.
#include "StackGuard.h"

#include "platform_hooks.h"

#include <cstddef>
#include <cstdint>

extern "C" uint32_t __stack_limit, __stack_top;

namespace {
constexpr uint32_t kCanary = 0x5AC3A55CU;
constexpr size_t kGuardWords = 16; // 64 bytes: a frame that skips a few words still hits one
constexpr uint32_t kPaint = 0xA5C35AC3U;

volatile uint32_t* guard() { return &__stack_limit; }
volatile uint32_t* aboveGuard() { return guard() + kGuardWords; }
volatile uint32_t* top() { return &__stack_top; }

__attribute__((always_inline)) inline volatile uint32_t* stackPointer() {
    volatile uint32_t* sp;
    __asm volatile("mov %0, sp" : "=r"(sp));
    return sp;
}

size_t bytesBelowTop(volatile uint32_t* at) {
    return static_cast<size_t>(top() - at) * sizeof(uint32_t);
}
} // namespace

void paintStackGuard() {
    for (size_t i = 0; i < kGuardWords; ++i) {
        guard()[i] = kCanary ^ static_cast<uint32_t>(i);
    }
}

bool PLATFORM_StackGuardIntact() {
    for (size_t i = 0; i < kGuardWords; ++i) {
        if (guard()[i] != (kCanary ^ static_cast<uint32_t>(i))) {
            return false;
        }
    }
    return true;
}

void paintStack() {
    for (volatile uint32_t* at = aboveGuard(); at < stackPointer(); ++at) {
        *at = kPaint;
    }
}

size_t stackDeepest() {
    volatile uint32_t* at = aboveGuard();
    while (at < top() && *at == kPaint) {
        ++at;
    }
    return bytesBelowTop(at);
}

size_t stackInUse() { return bytesBelowTop(stackPointer()); }
