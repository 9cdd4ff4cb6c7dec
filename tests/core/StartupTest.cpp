#include "DeviceIdentity.h"
#include "FirmwareFixture.h"
#include "RestartRecord.h"
#include "main.h"

#include <thread>

namespace {

constexpr uint32_t kMagic = 0x41784519;

TEST(SerialNumber, LastSixDigitsOfTheXoredUniqueId) {
    struct Case {
        std::array<uint32_t, 3> uid;
        const char* serial;
    };
    // The three words are XORed and the last six decimal digits kept: 1 ^ 2 ^ 4 = 7 is padded to
    // 000007, 0xFFFFFFFF = 4294967295 leaves 967295, and two equal words cancel to 000000.
    const Case cases[] = {
        {{123, 0, 0}, "000123"},
        {{1, 2, 4}, "000007"},
        {{0xFFFFFFFF, 0, 0}, "967295"},
        {{0x12345678, 0x12345678, 0}, "000000"},
        {{0x0F0F0F0F, 0xF0F0F0F0, 0}, "967295"},
    };
    for (const Case& c : cases) {
        sim::BoardConfig config;
        config.uid = c.uid;
        sim::Board::create(config);
        char serial[7];
        GetSerialNo(serial);
        EXPECT_STREQ(serial, c.serial);
    }
}

class StartupTest : public FirmwareFixture {
protected:
    bool waitForMainLoop() {
        // At most 2000 × 5 ms = 10 s of host time, so a start-up that hangs fails the test instead
        // of blocking it.
        for (int i = 0; i < 2000 && board().cpu().passCount() == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return board().cpu().passCount() > 0;
    }
    RestartRecord record() {
        RestartRecord copy;
        board().call([&] { copy = lastRestart(); });
        return copy;
    }
};

TEST_F(StartupTest, FirstStartAnnouncesTheDeviceAndEntersTheMainLoopAfterTheSplash) {
    configure([](sim::BoardConfig& c) { c.uid = {123, 0, 0}; });
    boot();
    ASSERT_TRUE(waitForMainLoop());
    EXPECT_GE(board().cpu().now(), 5 * sim::kSecond);
    std::string text = console();
    EXPECT_EQ(text.rfind("\r\n\r\n      _  __", 0), 0u) << "two empty lines, then the art";
    EXPECT_NE(text.find("Kelvo-000123, FW-Version: 1.3.0,   \r\nRestart:  0,   \r\n\n"),
              std::string::npos);
    EXPECT_EQ(text.find("Error:"), std::string::npos);
    EXPECT_NE(text.find(" ms)  Timer test passed\r\n"), std::string::npos);
    EXPECT_FALSE(record().watchdogReset);
}

// Restart bookkeeping, by what the previous run left.
struct Previous {
    const char* name;
    bool watchdog;
    int32_t count;
    int32_t fatalCode;
    bool startupFlag;
    const char* restartLine;
    int32_t countAfter;
};

void PrintTo(const Previous& previous, std::ostream* os) { *os << previous.name; }

class RestartBookkeeping : public StartupTest, public ::testing::WithParamInterface<Previous> {};

TEST_P(RestartBookkeeping, CountsShowsAndClears) {
    const Previous& p = GetParam();
    sim::Rtc* rtc = &board().rtc();
    rtc->setBackup(0, kMagic);
    rtc->setBackup(1, 1u << 3);
    rtc->setBackup(2, p.startupFlag ? 1u << 3 : 0);
    // Numbers 1 and 2 are valid: the restart count in register 5 and the fatal code in register 6.
    rtc->setBackup(3, (1u << 1) | (1u << 2));
    rtc->setBackup(5, static_cast<uint32_t>(p.count));
    rtc->setBackup(6, static_cast<uint32_t>(p.fatalCode));
    // The pin flag accompanies both causes, because an internal reset of the chip also pulls its
    // reset pin low; the cause must be read from the other flag.
    uint32_t flags = RCC_FLAG_PINRST | (p.watchdog ? RCC_FLAG_IWDGRST : RCC_FLAG_SFTRST);
    resetInto(sim::BootState{flags, 0, 1});
    // The reset may put a new board in place, so the old pointer must not be used after it.
    rtc = &board().rtc();
    boot();
    ASSERT_TRUE(waitForMainLoop()) << console();

    std::string text = console();
    EXPECT_NE(text.find(p.restartLine), std::string::npos) << text;
    EXPECT_EQ(text.find("\33[1;31mWatchdog reset\33[0m\r\n") != std::string::npos, p.watchdog);
    RestartRecord r = record();
    EXPECT_EQ(r.watchdogReset, p.watchdog);
    EXPECT_EQ(r.startupFlag, p.startupFlag);
    EXPECT_EQ(static_cast<int32_t>(rtc->backup()[5]), p.countAfter);
    EXPECT_EQ(rtc->backup()[6], 0u) << "the fatal code is shown once";
    EXPECT_EQ(rtc->backup()[2] & (1u << 3), 0u) << "bit 3 is cleared";
    EXPECT_EQ(board().rcc().resetFlags(), p.watchdog ? 0u : flags) << "cleared after a watchdog";
}

// A watchdog reset adds one to the count, 2 to 3, unless the startup flag is set; a software reset
// leaves it alone. Code 11 is shown as 0x000b.
INSTANTIATE_TEST_SUITE_P(
    Cases, RestartBookkeeping,
    ::testing::Values(Previous{"SoftwareReset", false, 2, 0, false, "Restart:  2,   \r\n\n", 2},
                      Previous{"WatchdogReset", true, 2, 0, false, "Restart:  3,   \r\n\n", 3},
                      Previous{"WatchdogResetWithStartupFlag", true, 2, 0, true,
                               "Restart:  2,   \r\n\n", 2},
                      Previous{"FatalError", true, 0, 11, false,
                               "Restart:  1,   ,   \33[1;31mError: 0x000b\33[0m\r\n\n", 1}),
    [](const ::testing::TestParamInfo<Previous>& info) { return info.param.name; });

} // namespace
