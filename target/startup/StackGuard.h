// The painted guard below the main stack of the images for the chip.
#pragma once

// Paints the guard; the reset handler's first step, before the stack can have reached it.
void paintStackGuard();
