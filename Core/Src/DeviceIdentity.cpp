#include "DeviceIdentity.h"

#include "stm32f4xx_hal.h"

#include <cstdio>
#include <cstring>

const char* getDeviceName() { return "Kelvo"; }

const char* getFWVersion() { return "1.3.0"; }

void GetSerialNo(char* dst) {
    unsigned long id = HAL_GetUIDw0() ^ HAL_GetUIDw1() ^ HAL_GetUIDw2();
    char digits[16];
    int length = std::snprintf(digits, sizeof digits, "%06lu", id);
    std::memcpy(dst, digits + length - 6, 7);
}
