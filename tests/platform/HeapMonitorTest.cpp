// The firmware's heap as the board counts it: what the firmware allocates on the CPU thread,
// its interrupt handlers included, and nothing of the board's own or of other threads; a
// crossing of the budget is recorded with the allocation that made it and reported once.
#include "Board/Board.h"
#include "stm32f4xx_hal.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

using HM = sim::HeapMonitor;

std::unique_ptr<std::vector<char>> g_handlerBlock;
void allocateInHandler() { g_handlerBlock = std::make_unique<std::vector<char>>(1000); }

class HeapMonitorTest : public ::testing::Test {
protected:
    void SetUp() override {
        sim::BoardConfig config;
        config.heapBudget = 0;
        board = &sim::Board::create(config);
        HM::clearFirstCrossing();
    }
    void TearDown() override { HM::clearFirstCrossing(); }
    sim::Board* board = nullptr;
};

TEST_F(HeapMonitorTest, CountsTheFirmwareOnItsCpuThreadOnly) {
    const size_t before = HM::inUse();
    auto firmware = std::make_unique<std::vector<char>>(5000);
    EXPECT_EQ(HM::inUse(),
              before + HM::blockBytes(sizeof(std::vector<char>)) + HM::blockBytes(5000));
    {
        sim::BoardScope model;
        auto board = std::make_unique<std::vector<char>>(7000);
        std::thread([] { std::vector<char> other(9000); }).join();
        EXPECT_EQ(HM::inUse(),
                  before + HM::blockBytes(sizeof(std::vector<char>)) + HM::blockBytes(5000));
    }
    firmware.reset();
    EXPECT_EQ(HM::inUse(), before);

    // A handler is the firmware's, also when it runs inside board code.
    const uint64_t handlerAllocations = sim::InterruptWork::allocations(16 + TIM3_IRQn);
    board->cpu().setHandler(16 + TIM3_IRQn, allocateInHandler);
    HAL_NVIC_EnableIRQ(TIM3_IRQn);
    {
        sim::BoardScope model;
        board->cpu().setPending(TIM3_IRQn);
        __NOP();
    }
    EXPECT_EQ(HM::inUse(),
              before + HM::blockBytes(sizeof(std::vector<char>)) + HM::blockBytes(1000));
    EXPECT_EQ(sim::InterruptWork::allocations(16 + TIM3_IRQn), handlerAllocations + 2);
    sim::InterruptWork::clear();
    g_handlerBlock.reset();
    EXPECT_EQ(HM::inUse(), before);
}

TEST_F(HeapMonitorTest, CrossingIsRecordedWithItsAllocationAndReportedOncePerCrossing) {
    HM::setBudget(HM::inUse() + 10000);
    auto below = std::make_unique<char[]>(6000);
    EXPECT_FALSE(HM::firstCrossing().happened);
    auto over = std::make_unique<char[]>(6000);
    const HM::Crossing& crossing = HM::firstCrossing();
    ASSERT_TRUE(crossing.happened);
    EXPECT_EQ(crossing.size, HM::blockBytes(6000));
    EXPECT_EQ(crossing.inUse, HM::inUse());
    EXPECT_GT(crossing.depth, 2);
    EXPECT_GE(HM::peak(), HM::inUse());

    __NOP(); // the report comes at the next interrupt point
    const std::string console = board->console().text();
    EXPECT_NE(console.find("heap budget of"), std::string::npos) << console;
    auto more = std::make_unique<char[]>(100); // still over: no second report
    __NOP();
    EXPECT_EQ(board->console().text(), console);

    over.reset();
    more.reset();
    auto again = std::make_unique<char[]>(6000); // a new crossing from below
    __NOP();
    EXPECT_NE(board->console().text(), console);
    EXPECT_EQ(HM::firstCrossing().size, HM::blockBytes(6000));
}

} // namespace
