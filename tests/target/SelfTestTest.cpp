// The firmware on QEMU's Cortex-M4 gives the replies and the combined list of the host.
#include "SelfTest.h"
#include "Board/Board.h"
#include "SimProcess.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string s_hostText;

void appendToHostText(const char* text) { s_hostText += text; }

// The run on the simulated board, with the unique ID the footprint HAL reads on the chip (0),
// so that *IDN? names the same serial number.
std::string runOnHost() {
    sim::BoardConfig config;
    config.clock = sim::ClockMode::Virtual;
    config.captureConsole = false;
    config.uid = {0, 0, 0};
    sim::Board::create(config);
    s_hostText.clear();
    EXPECT_TRUE(SelfTest::run(appendToHostText));
    return s_hostText;
}

SimResult runOnQemu(const char* image = KELVO_SELFTEST_IMAGE) {
    return runProgram(KELVO_QEMU_ARM,
                      {"-M", "mps2-an386", "-nographic", "-monitor", "none", "-serial", "none",
                       "-semihosting-config", "enable=on,target=native", "-kernel", image});
}

} // namespace

TEST(SelfTestOnCortexM4, RepliesAndCombinedListEqualTheHosts) {
    const std::string host = runOnHost();
    ASSERT_NE(host.find("pass ok: 7999 transitions"), std::string::npos) << host;

    const SimResult target = runOnQemu();
    EXPECT_EQ(target.exitStatus, 0) << target.err;
    EXPECT_EQ(target.out, host);
}

// The chip image's stack runs past its 8 KiB: the guard the reset handler painted below it is
// found broken, which the main loop turns into its fatal code.
TEST(StackGuardOnCortexM4, OverflowPastTheStackBreaksTheGuard) {
    const SimResult target = runOnQemu(KELVO_STACKGUARD_IMAGE);
    EXPECT_EQ(target.exitStatus, 0) << target.err;
    EXPECT_EQ(target.out, "fatal code before the overflow 0, after it 30\n");
}
