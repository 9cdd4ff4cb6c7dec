// The recall at start-up, as kelvo-sim runs the firmware.
#include "SimProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

// The state directory is new for each case, so nothing one run stores can reach the next.
TEST(SettingsAtStartup, RecallReportsTheStorageAndTheDeviceRunsOn) {
    struct Case {
        std::vector<std::string> extraArgs;
        const char* line;
    };
    const Case cases[] = {
        {{}, " ms)  \33[1;31mRecall storage has wrong format\33[0m\r\n"},
        {{"--eeprom-absent"}, " ms)  \33[1;31mCannot open EEprom\33[0m\r\n"},
    };
    for (const Case& c : cases) {
        TempDir state;
        std::vector<std::string> args = {"--clock", "virtual",     "--run-for",
                                         "7",       "--state-dir", state.path()};
        args.insert(args.end(), c.extraArgs.begin(), c.extraArgs.end());
        SimResult run = runSim(args);
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        // A missing "EEprom " yields npos, the largest size_t, so the order check below fails for
        // it too. The trailing space keeps "Cannot open EEprom" from matching, as an escape
        // character follows the word there.
        const size_t eeprom = run.out.find("EEprom ");
        const size_t recall = run.out.find(c.line);
        ASSERT_NE(recall, std::string::npos) << run.out;
        EXPECT_LT(eeprom, recall);
    }
}

} // namespace
