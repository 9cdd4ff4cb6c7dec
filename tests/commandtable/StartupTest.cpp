// The command table in the start-up sequence: trace level INFO, the output switched on by the
// first generation pass, and the busy check during passes.
#include "Board/Board.h"
#include "Board/FirmwareEntry.h"
#include "BusyTimer.h"
#include "Error.h"
#include "ParseTable.h"
#include "ScpiLine.h"
#include "ScpiParser.h"
#include "SignalGeneration.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

class StartedDevice : public ::testing::Test {
protected:
    void start() {
        sim::BoardConfig config;
        config.clock = sim::ClockMode::Virtual;
        config.stateDir = m_stateDir.path();
        m_board = &sim::Board::create(config, sim::BootState::powerOn());
        m_board->powerOn([] { kelvo_firmware_main(); });
        while (m_board->cpu().passCount() == 0) { // start-up is over with the first pass
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    void TearDown() override {
        if (m_board != nullptr) {
            m_board->powerOff();
        }
    }
    template <typename Fn> void onCpu(Fn fn) { ASSERT_TRUE(m_board->call(fn)); }
    // Runs one line on a parser of its own on the CPU thread, and lets the main loop run the
    // generation pass that follows it.
    std::string run(const std::string& line) {
        std::string reply;
        onCpu([&] {
            ScpiParser parser;
            reply = parseLine(parser, ParseTable::commands, line);
        });
        const uint64_t passes = m_board->cpu().passCount();
        while (m_board->cpu().passCount() < passes + 2) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return reply;
    }

    TempDir m_stateDir;
    sim::Board* m_board = nullptr;
};

TEST_F(StartedDevice, StartsWithTheOutputOnAndTraceLevelInfo) {
    start();
    long state = -1;
    long level = -1;
    bool busyCheck = false;
    unsigned errors = 1;
    onCpu([&] {
        state = ParseTable::sourstate.getValue(0);
        level = ParseTable::infodebuglevel.getValue(0);
        busyCheck = SignalGeneration::getBusyCheckCallback() == checkBusy;
        errors = Error::Count();
    });
    EXPECT_EQ(state, 1);
    EXPECT_EQ(level, 5);
    EXPECT_TRUE(busyCheck);
    // All channels off: an empty pattern is no failure.
    EXPECT_EQ(errors, 0u);
    EXPECT_FALSE(m_board->fpga().armed());

    // The first pass ran at start: a setting now regenerates at once.
    EXPECT_EQ(run("CHAN4:MODE PULS;:CHAN4:PULS:PULS 1US;PAUS 1US;:SYST:ERR:COUN?"), "0\n");
    EXPECT_TRUE(m_board->fpga().armed());
    const std::vector<sim::FpgaSegment> pattern = m_board->fpga().pattern();
    ASSERT_EQ(pattern.size(), 2u);
    EXPECT_EQ(pattern[0].state, 0x08);
    EXPECT_EQ(pattern[0].ticks, pattern[1].ticks);
}

} // namespace
