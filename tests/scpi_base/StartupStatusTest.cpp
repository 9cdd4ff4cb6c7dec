/*
 * Boots the firmware on the simulated board and checks what start-up leaves in the status
 * registers and how the error indicator follows the error queue. A test calls start first, which
 * returns once the main loop has made a pass. After that it reaches firmware state through calls
 * run on the CPU thread, copies results into locals and checks them on its own thread.
 */
#include "Board/Board.h"
#include "Board/FirmwareEntry.h"
#include "Error.h"
#include "ErrorButton.h"
#include "ScpiStatus.h"
#include "TempDir.h"
#include "stm32f4xx_hal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// The whole firmware on a board started from the given reset; the test reads firmware state
// on the CPU thread once start-up is over.
class StartedDevice : public ::testing::Test {
protected:
    void start(const sim::BootState& boot) {
        sim::BoardConfig config;
        config.clock = sim::ClockMode::Virtual;
        config.stateDir = m_stateDir.path();
        m_board = &sim::Board::create(config, boot);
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

    // A failed ASSERT leaves only this helper, not the calling test, which then goes on with the
    // initial values of its locals.
    template <typename Fn> void onCpu(Fn fn) { ASSERT_TRUE(m_board->call(fn)); }

    // The indicator's state once main-loop passes had the chance to show want (a pass that
    // draws the indicator takes its time).
    bool errorIndicatorBecomes(bool want) {
        // Starting from the opposite of want makes the loop run at least once, and after a timeout
        // the returned value still differs from want, so the caller's check fails.
        bool shown = !want;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (shown != want && std::chrono::steady_clock::now() < deadline) {
            m_board->call([&] { shown = ErrorButton::errorState(); });
        }
        return shown;
    }

    TempDir m_stateDir;
    sim::Board* m_board = nullptr;
};

TEST_F(StartedDevice, DeviceEventBit6IsSetAfterEveryStart) {
    start(sim::BootState::powerOn());
    uint16_t first = 0;
    uint16_t second = 0;
    uint16_t condition = 0;
    onCpu([&] {
        condition = ScpiStatus::Device.getCondition();
        // Both reads happen in one call: the first returns and clears what start-up latched, so
        // the second must give 0.
        first = ScpiStatus::Device.GetEvent();
        second = ScpiStatus::Device.GetEvent();
    });
    EXPECT_EQ(condition, 0);
    EXPECT_EQ(first, 0x40);
    EXPECT_EQ(second, 0);
}

TEST_F(StartedDevice, AWatchdogResetSetsDeviceBit2) {
    start(sim::BootState{RCC_FLAG_IWDGRST | RCC_FLAG_PINRST, 0, 1});
    uint16_t event = 0;
    uint16_t condition = 0;
    onCpu([&] {
        condition = ScpiStatus::Device.getCondition();
        event = ScpiStatus::Device.GetEvent();
    });
    EXPECT_EQ(condition, 0x04);
    // 0x44 is bit 2 from the watchdog reset plus bit 6 from the start itself. Only bit 2 stays in
    // the condition, since bit 6 has fallen again.
    EXPECT_EQ(event, 0x44);
}

TEST_F(StartedDevice, EnablingDeviceBit6SummarisesAtOnce) {
    start(sim::BootState::powerOn());
    uint8_t statusByte = 0;
    onCpu([&] {
        ScpiStatus::Device.setEnable(0x40);
        // Bit 6 latched during start-up, before it was enabled. Reading the event first would
        // clear it and leave nothing to summarise.
        ScpiStatus::Device.Update();
        statusByte = ScpiStatus::Stb.Get();
    });
    EXPECT_EQ(statusByte, 0x02);
}

TEST_F(StartedDevice, ErrorIndicatorFollowsTheErrorQueue) {
    start(sim::BootState::powerOn());
    bool shown = true;
    onCpu([&] { shown = ErrorButton::errorState(); });
    EXPECT_FALSE(shown);

    onCpu([] { Error::Signal(Error::Info(Error::UndefinedHeader, "FOO")); });
    EXPECT_TRUE(errorIndicatorBecomes(true));

    onCpu([] { Error::clear(); });
    EXPECT_FALSE(errorIndicatorBecomes(false));
}

} // namespace
