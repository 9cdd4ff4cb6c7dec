#pragma once

#include <cstddef>
#include <cstdint>

namespace sim {

// The deepest the firmware's stack has grown on the thread it runs on, interrupt handlers
// included (they run on the same stack, as on the chip), found by painting: before the
// firmware's entry the thread paints kPaintedBytes below its frame, and the lowest word no
// longer painted marks how far the stack reached. The figure is in the host's frames (larger
// than the chip's; the self-test image measures those on the emulated Cortex-M4).
class StackDepth {
public:
    static constexpr size_t kPaintedBytes = 512 * 1024;

    // On the thread about to run the firmware: paints the stack below the caller's frame and
    // takes that frame as the base of the firmware's stack.
    static void paintBelowCaller();
    // On the same thread, once the firmware has stopped (a thread's stack is gone once it
    // ends): the bytes between the base and the deepest word the stack reached.
    static size_t measure();
    // The figure of the last measurement; 0 before one.
    static size_t deepest() { return s_deepest; }

private:
    static uintptr_t s_base;
    static size_t s_deepest;
};

} // namespace sim
