/*
 * Runs the calendar clock, its two alarms and the backup registers. HAL_RTC_Init sets the time
 * base, after which time and date are read as a pair, and both alarms enter through
 * HAL_RTC_AlarmIRQHandler, which calls the callback of the one that fired.
 */
#pragma once

#include "stm32f4xx_hal_def.h"

struct RTC_InitTypeDef {
    uint32_t HourFormat;
    // The clock is divided by (AsynchPrediv + 1) * (SynchPrediv + 1), which must come to 1 Hz:
    // 32000 Hz with 127 and 249 gives 32000 / (128 * 250) = 1.
    uint32_t AsynchPrediv;
    uint32_t SynchPrediv;
    uint32_t OutPut;
    uint32_t OutPutPolarity;
    uint32_t OutPutType;
};

struct RTC_HandleTypeDef {
    RTC_TypeDef* Instance;
    RTC_InitTypeDef Init;
    HAL_LockTypeDef Lock;
};

struct RTC_TimeTypeDef {
    uint8_t Hours;
    uint8_t Minutes;
    uint8_t Seconds;
    uint8_t TimeFormat;
    uint32_t SubSeconds;
    uint32_t SecondFraction;
    uint32_t DayLightSaving;
    uint32_t StoreOperation;
};

struct RTC_DateTypeDef {
    uint8_t WeekDay; // 1 = Monday .. 7 = Sunday
    uint8_t Month;   // 1..12
    uint8_t Date;    // 1..31
    uint8_t Year;    // 0..99, years since 2000
};

#define RTC_HOURFORMAT_24 0x00U
#define RTC_OUTPUT_DISABLE 0x00U
#define RTC_OUTPUT_POLARITY_HIGH 0x00U
#define RTC_OUTPUT_TYPE_OPENDRAIN 0x00U
#define RTC_FORMAT_BIN 0x00U
#define RTC_FORMAT_BCD 0x01U

#define RTC_BKP_NUMBER 20U

HAL_StatusTypeDef HAL_RTC_Init(RTC_HandleTypeDef* hrtc);
HAL_StatusTypeDef HAL_RTC_GetTime(RTC_HandleTypeDef* hrtc, RTC_TimeTypeDef* time, uint32_t format);
// Call after HAL_RTC_GetTime, even if the date is not needed: reading the time freezes the date
// registers until they are read.
HAL_StatusTypeDef HAL_RTC_GetDate(RTC_HandleTypeDef* hrtc, RTC_DateTypeDef* date, uint32_t format);
// Backup registers 0..19; a write takes effect only while backup-domain access is enabled.
uint32_t HAL_RTCEx_BKUPRead(RTC_HandleTypeDef* hrtc, uint32_t reg);
void HAL_RTCEx_BKUPWrite(RTC_HandleTypeDef* hrtc, uint32_t reg, uint32_t value);
void HAL_RTC_AlarmIRQHandler(RTC_HandleTypeDef* hrtc);

// Weak; the firmware overrides what it uses.
void HAL_RTC_MspInit(RTC_HandleTypeDef* hrtc);
void HAL_RTC_AlarmAEventCallback(RTC_HandleTypeDef* hrtc);
void HAL_RTCEx_AlarmBEventCallback(RTC_HandleTypeDef* hrtc);
