// Until the touch controller has its driver, the panel reports no touch.
#include "TouchPanel.h"

void tp_init() {}

Touchscreen::tTapState tp_tap_detect(unsigned long*, unsigned long*) {
    return Touchscreen::TAP_NONE;
}
