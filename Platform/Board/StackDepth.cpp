#include "StackDepth.h"

namespace sim {

uintptr_t StackDepth::s_base = 0;
size_t StackDepth::s_deepest = 0;

namespace {

constexpr uintptr_t kPaint = static_cast<uintptr_t>(0x5AC3A55C5AC3A55CULL);
// Left unpainted below the base: the painting function's own frame.
constexpr size_t kOwnFrame = 1024;

// The paint lies below the stack pointer, where no variable of any frame is: neither
// AddressSanitizer nor the optimiser may have a say about the accesses.
__attribute__((noinline, no_sanitize("address"))) void paint(uintptr_t from, uintptr_t to) {
    for (uintptr_t at = from; at < to; at += sizeof(uintptr_t)) {
        *reinterpret_cast<volatile uintptr_t*>(at) = kPaint;
    }
}

__attribute__((noinline, no_sanitize("address"))) uintptr_t lowestTouched(uintptr_t from,
                                                                          uintptr_t to) {
    uintptr_t at = from;
    while (at < to && *reinterpret_cast<volatile uintptr_t*>(at) == kPaint) {
        at += sizeof(uintptr_t);
    }
    return at;
}

uintptr_t paintedBottom(uintptr_t base) { return base - StackDepth::kPaintedBytes; }

} // namespace

__attribute__((noinline)) void StackDepth::paintBelowCaller() {
    const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    s_base = here;
    paint(paintedBottom(here), here - kOwnFrame);
}

size_t StackDepth::measure() {
    if (s_base != 0) {
        s_deepest = s_base - lowestTouched(paintedBottom(s_base), s_base - kOwnFrame);
    }
    return s_deepest;
}

} // namespace sim
