/*
 * Compares the RTC calendar with the local time of the host, checks the formatting of a time
 * string with its length limit, and follows alarm values into the variable and the trace.
 */
#include "SntpTime.h"
#include "FirmwareFixture.h"

#include <ctime>
#include <regex>

namespace {

class SntpTimeTest : public FirmwareFixture {
protected:
    void SetUp() override {
        FirmwareFixture::SetUp();
        bringUp();
    }
};

TEST_F(SntpTimeTest, CalendarComesFromTheRtcInBinary) {
    std::time_t now = std::time(nullptr);
    std::tm host{};
    localtime_r(&now, &host);
    SNTPTIME::CalendarTime rtc = SNTPTIME::getCurrentTime();
    // tm_year counts from 1900: 125 for 2025 gives 25, where a BCD reading taken as binary would
    // give 0x25 = 37.
    EXPECT_EQ(rtc.year, host.tm_year % 100);
    EXPECT_EQ(rtc.month, host.tm_mon + 1);
    EXPECT_GE(rtc.weekday, 1);
    EXPECT_LE(rtc.weekday, 7);
    EXPECT_TRUE(std::regex_match(SNTPTIME::getTimeStr("%T"),
                                 std::regex("[0-2][0-9]:[0-5][0-9]:[0-6][0-9]")));
    std::string longFormat(80, 'x'); // more than 49 characters: nothing is cut in half
    EXPECT_STREQ(SNTPTIME::getTimeStr(longFormat.c_str()), "");
}

TEST_F(SntpTimeTest, AlarmsAccumulateAndAreTraced) {
    SNTPTIME::alarm(1);
    SNTPTIME::alarm(2);
    EXPECT_EQ(SNTPTIME::m_alarm, 3u);
    EXPECT_TRUE(
        std::regex_search(console(), std::regex(R"(  Alarm 3 @[0-9]{2}:[0-9]{2}:[0-9]{2} \r\n)")));
}

} // namespace
