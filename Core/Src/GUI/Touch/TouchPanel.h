// The touch panel as the drawing context sees it: set up once at start, then asked for one
// step of its tap machine per evaluation.
#pragma once

#include "Touchscreen.h"

void tp_init();
Touchscreen::tTapState tp_tap_detect(unsigned long* x, unsigned long* y);
