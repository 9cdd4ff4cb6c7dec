// The painted guard below the main stack of the images for the chip, and the painting that
// measures how deep the stack has grown.
#pragma once

#include <cstddef>

// Paints the guard; the reset handler's first step, before the stack can have reached it.
void paintStackGuard();
// Paints the main stack between the guard and the caller's frame, so that stackDeepest() can
// tell how deep it grows from here on.
void paintStack();
// Bytes from the top of the main stack down to the deepest word written since paintStack().
size_t stackDeepest();
// Bytes from the top of the main stack down to the caller's frame.
size_t stackInUse();
