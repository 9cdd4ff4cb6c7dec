// The board's touch panel: the FT6336 on I2C1 with its reset line on PB12, turned as the
// display is.
#include "TouchPanel.h"

#include "FT6336.h"
#include "Lcd.h"
#include "main.h"

void tp_init() { FT6336::init(&hi2c1, TOUCH_RESET_GPIO_Port, TOUCH_RESET_Pin, LCD_getRotation()); }

Touchscreen::tTapState tp_tap_detect(unsigned long* x, unsigned long* y) {
    return FT6336::tp_tap_detect(x, y);
}
