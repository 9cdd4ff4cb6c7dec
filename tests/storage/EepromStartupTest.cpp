// The start-up log tells whether the EEPROM answers.
#include "SimProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

TEST(EepromStartup, TracesWhetherTheEepromIsConnected) {
    struct Case {
        std::vector<std::string> extraArgs;
        const char* line;
    };
    const std::vector<Case> cases = {
        {{}, " ms)  EEprom is connected\r\n"},
        {{"--eeprom-absent"}, " ms)  \33[1;31mEEprom not connected\33[0m\r\n"},
    };
    for (const Case& c : cases) {
        TempDir state;
        std::vector<std::string> args = {"--clock", "virtual",     "--run-for",
                                         "6",       "--state-dir", state.path()};
        args.insert(args.end(), c.extraArgs.begin(), c.extraArgs.end());
        SimResult run = runSim(args);
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        size_t timerTest = run.out.find("Timer test passed");
        size_t eeprom = run.out.find(c.line);
        ASSERT_NE(eeprom, std::string::npos) << run.out;
        EXPECT_LT(timerTest, eeprom);
    }
}

} // namespace
