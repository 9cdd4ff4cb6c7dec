// Calendar time from the RTC.
#pragma once

#include <cstdint>

using tALARM = uint32_t;

class SNTPTIME {
public:
    struct CalendarTime {
        uint8_t seconds;
        uint8_t minutes;
        uint8_t hours;
        uint8_t day;     // 1..31
        uint8_t month;   // 1..12
        uint8_t year;    // years since 2000
        uint8_t weekday; // 1 = Monday .. 7 = Sunday
    };
    static constexpr int kTimeStrSize = 50;

    // The alarm bits seen since start.
    static tALARM m_alarm;

    static CalendarTime getCurrentTime();
    // The current time formatted with strftime's format; at most 49 characters. The text stays
    // valid until the next call. Main loop only.
    static const char* getTimeStr(const char* format);
    // The RTC alarm callbacks' part, in the alarm interrupt: ORs a into m_alarm and records it
    // for serviceAlarms; nothing is formatted or traced there.
    static void alarm(tALARM a);
    // Main loop: traces "Alarm <m_alarm> @<time> " once for the alarms recorded since the last
    // call.
    static void serviceAlarms();

private:
    static tALARM s_unreported;
};
