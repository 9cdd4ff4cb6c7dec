#include "Editor.h"

#include "main.h"

bool HeldKeyRepeat::due() {
    const uint32_t now = HAL_GetTick();
    // The first call is due at once; later the unsigned difference stays right across a tick wrap.
    if (started && now - lastRepeat < periodMs) {
        return false;
    }
    started = true;
    lastRepeat = now;
    return true;
}
