// The status LED: three PWM channels of TIM3 (red, green, blue).
#pragma once

#include <cstdint>

class LED {
public:
    // Maps a brightness 0..255 to a compare value along a power curve of exponent about 3;
    // full brightness is half the PWM period.
    static const uint16_t pwmTable[256];
    static uint8_t m_State[3];

    static void Init();
    static void SetColor(uint8_t red, uint8_t green, uint8_t blue);
};

void LedInit();
