// The guard below the main stack: the reset handler paints its lowest words before anything
// runs, and the main loop checks them every pass (PLATFORM_StackGuardIntact). A stack that grew
// past its 8 KiB has overwritten them on its way into the heap.
#include "StackGuard.h"

#include "platform_hooks.h"

#include <cstddef>
#include <cstdint>

extern "C" uint32_t __stack_limit;

namespace {
constexpr uint32_t kCanary = 0x5AC3A55CU;
constexpr size_t kGuardWords = 16; // 64 bytes: a frame that skips a few words still hits one

volatile uint32_t* guard() { return &__stack_limit; }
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
