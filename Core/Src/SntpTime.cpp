#include "SntpTime.h"

#include "CriticalSection.h"
#include "Trace.h"
#include "main.h"

#include <ctime>

tALARM SNTPTIME::m_alarm = 0;
tALARM SNTPTIME::s_unreported = 0;

SNTPTIME::CalendarTime SNTPTIME::getCurrentTime() {
    RTC_TimeTypeDef time{};
    RTC_DateTypeDef date{};
    // The date must be read after the time: reading the time locks the calendar until then.
    HAL_RTC_GetTime(&hrtc, &time, RTC_FORMAT_BIN);
    HAL_RTC_GetDate(&hrtc, &date, RTC_FORMAT_BIN);
    return CalendarTime{time.Seconds, time.Minutes, time.Hours,  date.Date,
                        date.Month,   date.Year,    date.WeekDay};
}

// The text lives in one static buffer that the next call overwrites, alarm included; copy it to
// keep it.
const char* SNTPTIME::getTimeStr(const char* format) {
    static char text[kTimeStrSize];
    CalendarTime now = getCurrentTime();
    std::tm calendar{};
    calendar.tm_sec = now.seconds;
    calendar.tm_min = now.minutes;
    calendar.tm_hour = now.hours;
    calendar.tm_mday = now.day;
    // std::tm counts months from 0 and years from 1900, so RTC year 24 becomes 124, meaning 2024.
    // The RTC's Sunday, 7, becomes 0.
    calendar.tm_mon = now.month - 1;
    calendar.tm_year = now.year + 100;
    calendar.tm_wday = now.weekday % 7;
    // On a result of 0 strftime leaves the buffer contents unspecified, so the text is emptied.
    if (std::strftime(text, sizeof text, format, &calendar) == 0) {
        text[0] = '\0';
    }
    return text;
}

void SNTPTIME::alarm(tALARM a) {
    withInterruptsMasked([a] {
        m_alarm |= a;
        s_unreported |= a;
    });
}

void SNTPTIME::serviceAlarms() {
    tALARM seen = 0;
    const tALARM unreported = withInterruptsMasked([&seen] {
        const tALARM taken = s_unreported;
        s_unreported = 0;
        seen = m_alarm;
        return taken;
    });
    if (unreported != 0) {
        TraceTrace(TraceLevel::Info, "Alarm %d @%s ", static_cast<int>(seen), getTimeStr("%T"));
    }
}
