/*
 * Checks what carries over from one start of the firmware to the next, both within one simulator
 * process and between processes that share a state directory. State goes in either through a hang
 * that the watchdog ends or through a prepared backup.bin, and comes out as the restart line and
 * error text on the console. Runs sharing a directory depend on their order, since an earlier run
 * can change what a later one finds.
 */
#include "SimProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>

namespace {

constexpr uint32_t kMagic = 0x41784519;

// Leaves the backup registers as a previous run would have: number slots and their values.
void writeBackup(const std::string& path, const std::array<uint32_t, 20>& registers) {
    // Each register is stored least significant byte first, so kMagic becomes 19 45 78 41 and the
    // 20 registers fill 80 bytes. Binary mode keeps a 0x0A byte from being translated on platforms
    // that do so.
    std::ofstream out(path, std::ios::binary);
    for (uint32_t value : registers) {
        for (int b = 0; b < 4; ++b) {
            out.put(static_cast<char>(value >> (8 * b)));
        }
    }
}

std::array<uint32_t, 20> numbers(uint32_t restartCount, uint32_t fatalCode) {
    std::array<uint32_t, 20> registers{};
    registers[0] = kMagic;
    registers[3] = (1u << 1) | (1u << 2);
    registers[5] = restartCount;
    registers[6] = fatalCode;
    return registers;
}

size_t count(const std::string& text, const std::string& needle) {
    size_t n = 0;
    // The search resumes one character after each hit, so overlapping matches count too.
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) {
        ++n;
    }
    return n;
}

TEST(SimRestart, HungMainLoopIsEndedByTheWatchdogAndCountedAtTheNextStart) {
    TempDir state;
    SimResult run = runSim({"--clock", "virtual", "--state-dir", state.path(), "--run-for", "30",
                            "--hang-after", "10"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    double at = 0;
    const size_t reset = run.err.find("kelvo-sim: watchdog reset at");
    ASSERT_NE(reset, std::string::npos) << run.err;
    ASSERT_EQ(std::sscanf(run.err.c_str() + reset, "kelvo-sim: watchdog reset at %lf s", &at), 1)
        << run.err;
    // The main loop hangs at 10 s and the watchdog takes another 16.384 s, giving 26.384 s. The 30
    // s run therefore leaves over 3 s for the second start.
    EXPECT_NEAR(at, 10.0 + 16.384, 0.05);
    size_t first = run.out.find("Restart:  0,   \r\n\n");
    size_t second = run.out.find("Restart:  1,   \r\n\n");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    EXPECT_LT(first, second);
    // Searching from the second restart line proves that the message belongs to the start after
    // the reset.
    EXPECT_NE(run.out.find("\33[1;31mWatchdog reset\33[0m\r\n", second), std::string::npos);
    EXPECT_EQ(count(run.out, "Timer test passed"), 2u);
}

TEST(SimRestart, FatalCodeOfThePreviousRunIsShownOnce) {
    TempDir state;
    // The code 11 is shown in hexadecimal as 0x000b in the first run's output.
    writeBackup(state.file("backup.bin"), numbers(0, 11));
    const std::vector<std::string> args{"--clock",    "virtual",   "--state-dir",
                                        state.path(), "--run-for", "1"};
    SimResult first = runSim(args);
    EXPECT_NE(first.out.find("Restart:  0,   ,   \33[1;31mError: 0x000b\33[0m\r\n\n"),
              std::string::npos)
        << first.out;
    // Same arguments and same directory: the code must be gone after being shown once, and a run
    // that simply reached its time limit must not raise the restart count.
    SimResult second = runSim(args);
    EXPECT_NE(second.out.find("Restart:  0,   \r\n\n"), std::string::npos);
    EXPECT_EQ(second.out.find("Error:"), std::string::npos);
}

TEST(SimRestart, PowerLossClearsTheBackupDomain) {
    TempDir state;
    writeBackup(state.file("backup.bin"), numbers(3, 0));
    // This run proves that the stored 3 is read at all; without it, the 0 below could also come
    // from an ignored file.
    SimResult kept = runSim({"--clock", "virtual", "--state-dir", state.path(), "--run-for", "1"});
    EXPECT_NE(kept.out.find("Restart:  3,   "), std::string::npos);
    SimResult lost = runSim(
        {"--clock", "virtual", "--state-dir", state.path(), "--run-for", "1", "--power-loss"});
    EXPECT_NE(lost.out.find("Restart:  0,   "), std::string::npos);
}

TEST(SimRestart, ConsoleFileIsContinuedAcrossAReset) {
    TempDir state;
    // The hang at 1 s leads to a reset at about 17.4 s, well inside the 25 s, so the firmware
    // starts twice.
    SimResult run = runSim({"--clock", "virtual", "--state-dir", state.path(), "--run-for", "25",
                            "--hang-after", "1", "--console", state.file("console.txt")});
    ASSERT_EQ(run.exitStatus, 0);
    EXPECT_TRUE(run.out.empty());
    std::ifstream in(state.file("console.txt"), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Two version lines show that the reset neither truncated the file nor lost the later output.
    EXPECT_EQ(count(text, "FW-Version: 1.3.0"), 2u);
}

} // namespace
