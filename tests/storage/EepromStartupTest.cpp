// The start-up log tells whether the EEPROM answers.
#include "SimProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

TEST(EepromStartup, TracesWhetherTheEepromIsConnected) {
    struct Case {
        std::vector<std::string> extraArgs;
        const char* line;
    };
    // Each expected line starts at the closing " ms)", so the time printed before it may vary. The
    // second one also pins the terminal codes that turn the text bold red and back.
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
        // When the timer line is missing, find returns npos, the largest size_t, so the comparison
        // below fails for that too and needs no check of its own.
        size_t timerTest = run.out.find("Timer test passed");
        size_t eeprom = run.out.find(c.line);
        ASSERT_NE(eeprom, std::string::npos) << run.out;
        EXPECT_LT(timerTest, eeprom);
    }
}

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The EEPROM image of an earlier run is what the next process starts with; a short image (an
// older or damaged file) is completed with erased bytes.
TEST(EepromStartup, EepromImageCarriesOverToTheNextProcess) {
    // 32768 is a whole image, which must come back unchanged; 100 is a short one.
    for (size_t stored : {size_t{32768}, size_t{100}}) {
        TempDir state;
        std::string image(stored, '\0');
        for (size_t i = 0; i < stored; ++i) {
            image[i] = static_cast<char>(i * 13 + 5);
        }
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the child process starts.
        std::ofstream(state.file("eeprom.bin"), std::ios::binary) << image;
        SimResult run =
            runSim({"--clock", "virtual", "--run-for", "6", "--state-dir", state.path()});
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        // For 100 stored bytes the tail is 32668 bytes of 0xFF; for 32768 it is empty.
        std::string expected = image + std::string(32768 - stored, '\xFF');
        EXPECT_EQ(readFile(state.file("eeprom.bin")), expected) << stored;
    }
}

} // namespace
