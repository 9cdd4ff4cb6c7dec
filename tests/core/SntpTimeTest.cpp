#include "SntpTime.h"
#include "Board/FirmwareEntry.h"
#include "FirmwareFixture.h"
#include "Trace.h"

#include <chrono>
#include <ctime>
#include <regex>
#include <thread>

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

// The alarm interrupt only records; the main loop traces the bits seen so far, once for all the
// alarms since its last pass, in whole lines between its own.
TEST(SntpAlarm, InterruptRecordsAndTheMainLoopTracesWholeLines) {
    {
        TempDir state;
        sim::BoardConfig config;
        config.stateDir = state.path();
        config.irqStressSeed = 1;
        sim::Board& board = sim::Board::create(config);
        board.powerOn([] { kelvo_firmware_main(); });
        ASSERT_TRUE(board.console().waitFor("Clock = ", 20000));
        const size_t start = board.console().text().size();
        board.raiseRtcAlarm(3); // both at once: one line for the two
        ASSERT_TRUE(board.console().waitFor("Alarm 3 @", 5000));
        for (int i = 0; i < 50; ++i) {
            board.raiseRtcAlarm(1U << (i % 2));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        board.call([] {});
        board.powerOff();
        EXPECT_EQ(SNTPTIME::m_alarm, 3u);
        EXPECT_EQ(sim::InterruptWork::allocations(), 0u);
        const std::string text = board.console().text();
        const std::string tail = text.substr(text.rfind("\r\n", text.find("Alarm 3 @")) + 2);
        EXPECT_EQ(text.find("Alarm 1 @", start), std::string::npos);
        // A torn line holds a second time stamp, or an alarm's text after other text.
        const std::string stamp = R"( *[0-9]+\.[0-9]{2} ms \( *[0-9]+\.[0-9]{2} ms\)  )";
        const std::regex alarm(stamp + "Alarm 3 @[0-9]{2}:[0-9]{2}:[0-9]{2} ");
        const std::regex twoStamps(".*" + stamp + ".*" + stamp + ".*");
        size_t alarms = 0;
        for (size_t at = 0, end; (end = tail.find("\r\n", at)) != std::string::npos; at = end + 2) {
            const std::string one = tail.substr(at, end - at);
            EXPECT_FALSE(std::regex_match(one, twoStamps)) << one;
            if (one.find("Alarm") != std::string::npos) {
                EXPECT_TRUE(std::regex_match(one, alarm)) << one;
                ++alarms;
            }
        }
        EXPECT_GE(alarms, 1u);
    }
}

} // namespace
