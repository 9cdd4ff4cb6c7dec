/*
 * Starts the simulator through runSim with different command lines and judges each run by its exit
 * status and its two captured texts. The boot tests pair virtual time with a limited run and a
 * fresh state directory, so nothing left by another run can change the console text they look for.
 */
#include "SimProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

TEST(SimCommandLine, VirtualRunBootsToTheMainLoopAndPowersOff) {
    TempDir state;
    SimResult run = runSim({"--clock", "virtual", "--run-for", "6", "--state-dir", state.path(),
                            "--uid", "000000000000000000000123"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_NE(run.out.find("|_|\\_\\___|_| \\_/ \\___/\r\n"), std::string::npos);
    // The restart count is 0 because the state directory is new, so no earlier run has left a
    // count behind.
    EXPECT_NE(run.out.find("Kelvo-000291, FW-Version: 1.3.0,   \r\nRestart:  0,   \r\n\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find(" ms)  Timer test passed\r\n"), std::string::npos);
}

TEST(SimCommandLine, InterruptStressBootsAsWell) {
    TempDir state;
    SimResult run = runSim(
        {"--clock", "virtual", "--run-for", "6", "--state-dir", state.path(), "--irq-stress", "7"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_NE(run.out.find(" ms)  Timer test passed\r\n"), std::string::npos) << run.out;
}

TEST(SimCommandLine, MalformedCommandLinesExitWithStatusTwo) {
    // Covers unknown options, bad values and a missing value; the second --uid ends in G, which is
    // no hexadecimal digit.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},         {"--clock", "sundial"}, {"--run-for", "soon"},
        {"--run-for", "-1"}, {"--uid", "1234"},      {"--uid", "00000000000000000000012G"},
        {"--state-dir"},     {"--irq-stress", "x"},
    };
    for (const auto& args : cases) {
        SimResult run = runSim(args);
        EXPECT_EQ(run.exitStatus, 2) << args[0];
        EXPECT_FALSE(run.err.empty()) << args[0];
        // Empty output shows that the arguments were refused before the firmware printed anything.
        EXPECT_TRUE(run.out.empty()) << args[0];
    }
}

TEST(SimCommandLine, HelpListsTheOptions) {
    SimResult run = runSim({"--help"});
    EXPECT_EQ(run.exitStatus, 0);
    for (const char* option :
         {"--state-dir", "--clock", "--run-for", "--console", "--uid", "--power-loss"}) {
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
    }
}

} // namespace
