// The firmware on QEMU's Cortex-M4 gives the replies and the combined list of the host.
#include "SelfTest.h"
#include "Board/Board.h"
#include "SimProcess.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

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

// extraArgs: -icount shift=10 lets a microsecond pass with each instruction, so that a
// watchdog's 16 s take a few million instructions.
SimResult runOnQemu(const char* image, std::vector<std::string> extraArgs = {}) {
    std::vector<std::string> args = {"-M",
                                     "mps2-an386",
                                     "-nographic",
                                     "-monitor",
                                     "none",
                                     "-serial",
                                     "none",
                                     "-semihosting-config",
                                     "enable=on,target=native",
                                     "-kernel",
                                     image};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    return runProgram(KELVO_QEMU_ARM, args);
}

// The address of a symbol of the chip's image.
uint64_t symbolAddress(const std::string& nmListing, const std::string& name) {
    std::istringstream lines(nmListing);
    std::string address, type, symbol;
    while (lines >> address >> type >> symbol) {
        if (symbol == name) {
            return std::stoull(address, nullptr, 16);
        }
    }
    ADD_FAILURE() << "no symbol " << name;
    return 0;
}

} // namespace

// The simulated board holds the firmware to the heap the chip's image leaves it.
TEST(ChipImage, HeapBudgetIsTheImagesFreeRam) {
    const SimResult nm = runProgram(KELVO_ARM_NM, {KELVO_FIRMWARE_IMAGE});
    ASSERT_EQ(nm.exitStatus, 0) << nm.err;
    EXPECT_EQ(symbolAddress(nm.out, "__heap_end") - symbolAddress(nm.out, "__heap_start"),
              sim::kChipHeapBytes);
}

TEST(SelfTestOnCortexM4, RepliesAndCombinedListEqualTheHosts) {
    const std::string host = runOnHost();
    ASSERT_NE(host.find("pass ok: 7920 transitions"), std::string::npos) << host;

    const SimResult target = runOnQemu(KELVO_SELFTEST_IMAGE);
    EXPECT_EQ(target.exitStatus, 0) << target.err;
    // The chip's run ends with its stack's depth, which the host's frames do not tell.
    const size_t stack = target.out.rfind("stack: work ");
    ASSERT_NE(stack, std::string::npos) << target.out;
    EXPECT_EQ(target.out.substr(0, stack), host);
    RecordProperty("chip_stack", target.out.substr(stack));
}

// The chip image's stack runs past its 8 KiB: the main loop finds the guard the reset handler
// painted below it broken and halts with its fatal code, the watchdog resets the machine, and
// the next start shows the code.
TEST(StackGuardOnCortexM4, OverflowEndsInItsFatalCodeShownAtTheNextStart) {
    const SimResult target = runOnQemu(KELVO_STACKGUARD_IMAGE, {"-icount", "shift=10"});
    EXPECT_EQ(target.exitStatus, 0) << target.err;
    EXPECT_EQ(target.out, "start 1: guard intact, fatal code of the previous run 0\n"
                          "start 2: fatal code of the previous run 30\n");
}
