#include "Board/Board.h"
#include "stm32f4xx_hal.h"

namespace {

sim::Board& board() { return sim::Board::instance(); }

// Tens go to the high nibble and units to the low one: 59 becomes 0x59. Holds for 0 to 99.
uint8_t toBcd(int value) { return static_cast<uint8_t>((value / 10) << 4 | (value % 10)); }

uint8_t encode(int value, uint32_t format) {
    return format == RTC_FORMAT_BCD ? toBcd(value) : static_cast<uint8_t>(value);
}

} // namespace

HAL_StatusTypeDef HAL_RTC_Init(RTC_HandleTypeDef* hrtc) {
    if (hrtc == nullptr || hrtc->Instance != RTC) {
        return HAL_ERROR;
    }
    // Runs before the clock check because this hook is where the firmware can switch the RTC clock
    // on.
    HAL_RTC_MspInit(hrtc);
    if (!board().rcc().clockEnabled(SIM_CLK_RTC)) {
        return HAL_TIMEOUT; // the calendar never synchronises without its clock
    }
    board().rtc().init();
    return HAL_OK;
}

HAL_StatusTypeDef HAL_RTC_GetTime(RTC_HandleTypeDef* hrtc, RTC_TimeTypeDef* time, uint32_t format) {
    if (hrtc == nullptr || time == nullptr || !board().rtc().initialised()) {
        return HAL_ERROR;
    }
    std::tm now = board().rtc().calendar();
    *time = RTC_TimeTypeDef{};
    time->Hours = encode(now.tm_hour, format);
    time->Minutes = encode(now.tm_min, format);
    time->Seconds = encode(now.tm_sec, format);
    return HAL_OK;
}

HAL_StatusTypeDef HAL_RTC_GetDate(RTC_HandleTypeDef* hrtc, RTC_DateTypeDef* date, uint32_t format) {
    if (hrtc == nullptr || date == nullptr || !board().rtc().initialised()) {
        return HAL_ERROR;
    }
    std::tm now = board().rtc().calendar();
    // std::tm counts Sunday as 0, while the HAL counts Monday as 1 to Sunday as 7.
    date->WeekDay = static_cast<uint8_t>(now.tm_wday == 0 ? 7 : now.tm_wday);
    date->Month = encode(now.tm_mon + 1, format);
    date->Date = encode(now.tm_mday, format);
    // tm_year counts from 1900, so 2024 arrives as 124 and is stored as 24.
    date->Year = encode(now.tm_year % 100, format);
    return HAL_OK;
}

uint32_t HAL_RTCEx_BKUPRead(RTC_HandleTypeDef*, uint32_t reg) {
    const uint32_t value = board().rtc().readBackup(reg);
    board().cpu().afterRead();
    return value;
}

void HAL_RTCEx_BKUPWrite(RTC_HandleTypeDef*, uint32_t reg, uint32_t value) {
    board().rtc().writeBackup(reg, value);
}

void HAL_RTC_AlarmIRQHandler(RTC_HandleTypeDef* hrtc) {
    const uint32_t flags = board().rtc().takeAlarmFlags();
    if ((flags & 1U) != 0) {
        HAL_RTC_AlarmAEventCallback(hrtc);
    }
    if ((flags & 2U) != 0) {
        HAL_RTCEx_AlarmBEventCallback(hrtc);
    }
}

__weak void HAL_RTC_MspInit(RTC_HandleTypeDef*) {}
__weak void HAL_RTC_AlarmAEventCallback(RTC_HandleTypeDef*) {}
__weak void HAL_RTCEx_AlarmBEventCallback(RTC_HandleTypeDef*) {}
