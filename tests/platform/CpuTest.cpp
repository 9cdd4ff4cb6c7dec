#include "Board/Board.h"
#include "stm32f4xx_hal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

namespace {

std::string g_log;

void logA() { g_log += 'A'; }
void logB() {
    g_log += 'B';
    HAL_NVIC_EnableIRQ(TIM3_IRQn); // an interrupt point inside a handler: nothing nests
    // The small letter shows that the handler got past its own interrupt point; "Bb" side by side
    // means that nothing ran in between.
    g_log += 'b';
}

class CpuTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        cpu = &sim::Board::create(sim::BoardConfig{}).cpu();
        // Handlers are set by exception number: the Cortex-M core keeps the first 16 for itself,
        // so interrupt n is exception 16 + n.
        cpu->setHandler(16 + TIM3_IRQn, logA);
        cpu->setHandler(16 + TIM4_IRQn, logB);
    }
    sim::Cpu* cpu = nullptr;
};

TEST_F(CpuTest, PendingInterruptsRunAtTheNextInterruptPointLowestNumberFirst) {
    HAL_NVIC_EnableIRQ(TIM3_IRQn);
    HAL_NVIC_EnableIRQ(TIM4_IRQn);
    cpu->setPending(TIM4_IRQn);
    cpu->setPending(TIM3_IRQn);
    EXPECT_EQ(g_log, "");
    __NOP();
    // One interrupt point serves both: TIM3 (29) goes before TIM4 (30) although it was set pending
    // second.
    EXPECT_EQ(g_log, "ABb");
}

TEST_F(CpuTest, HandlersDoNotNest) {
    HAL_NVIC_EnableIRQ(TIM3_IRQn);
    HAL_NVIC_EnableIRQ(TIM4_IRQn);
    cpu->setPending(TIM4_IRQn);
    __NOP();
    cpu->setPending(TIM3_IRQn);
    cpu->setPending(TIM4_IRQn);
    g_log.clear();
    cpu->setHandler(16 + TIM4_IRQn, [] {
        g_log += 'B';
        sim::Board::instance().cpu().setPending(TIM3_IRQn);
        __NOP(); // TIM3 must wait until this handler returns
        g_log += 'b';
    });
    // Left pending, TIM3 would run first by its lower number and put an A in front. Now only the
    // handler raises it, and the same __NOP() serves it after the handler returns.
    cpu->clearPending(TIM3_IRQn);
    __NOP();
    EXPECT_EQ(g_log, "BbA");
}

TEST_F(CpuTest, MaskedAndDisabledInterruptsWait) {
    HAL_NVIC_EnableIRQ(TIM3_IRQn);
    __disable_irq();
    cpu->setPending(TIM3_IRQn);
    __NOP();
    EXPECT_EQ(g_log, "");
    EXPECT_EQ(__get_PRIMASK(), 1u);
    __enable_irq();
    // Unmasking is an interrupt point itself, so the handler has run before the next statement;
    // enabling the interrupt further down acts the same way.
    EXPECT_EQ(g_log, "A");

    HAL_NVIC_DisableIRQ(TIM3_IRQn);
    cpu->setPending(TIM3_IRQn);
    __NOP();
    EXPECT_EQ(g_log, "A");
    HAL_NVIC_EnableIRQ(TIM3_IRQn);
    EXPECT_EQ(g_log, "AA");
}

// Firmware restores the interrupt mask in destructors: a stop that comes up while unmasking,
// even inside a handler that runs then, waits for the next interrupt point.
TEST_F(CpuTest, UnmaskingNeverUnwindsTheCpuThread) {
    struct CriticalSection {
        CriticalSection() { __disable_irq(); }
        // A destructor is implicitly noexcept: a CpuStop leaving __enable_irq() here would end the
        // process through std::terminate.
        ~CriticalSection() { __enable_irq(); }
    };
    HAL_NVIC_EnableIRQ(TIM4_IRQn);
    {
        CriticalSection masked;
        cpu->setPending(TIM4_IRQn);
        cpu->requestStop(sim::StopCause::PowerOff);
    }
    EXPECT_EQ(g_log, "B") << "the handler ran up to its interrupt point";
    EXPECT_THROW(__NOP(), sim::CpuStop);
}

TEST_F(CpuTest, IpsrTellsHandlerFromThreadMode) {
    // Static, because the handler lambda captures nothing.
    static uint32_t inside = 0;
    cpu->setHandler(16 + TIM3_IRQn, [] { inside = __get_IPSR(); });
    HAL_NVIC_EnableIRQ(TIM3_IRQn);
    cpu->setPending(TIM3_IRQn);
    __NOP();
    EXPECT_EQ(inside, 16u + TIM3_IRQn);
    EXPECT_EQ(__get_IPSR(), 0u);
}

TEST_F(CpuTest, VirtualDelayAdvancesExactlyAndCountsEveryTick) {
    HAL_Init();
    sim::Nanos before = cpu->now();
    uint32_t tick = HAL_GetTick();
    HAL_Delay(5000);
    EXPECT_EQ(HAL_GetTick() - tick, 5000u);
    // 5000 ms are 5e9 ns; the simulated clock may be off by 2 ms, the tick count by nothing.
    EXPECT_NEAR(static_cast<double>(cpu->now() - before), 5e9, 2e6);
}

TEST_F(CpuTest, DelayWithTheTickMaskedNeverEnds) {
    sim::Board& board = sim::Board::instance();
    board.powerOn([] {
        HAL_Init();
        __disable_irq();
        HAL_Delay(1); // the tick cannot advance: only the watchdog would end this
    });
    // An empty result means that the firmware was still running when the wait ran out.
    EXPECT_FALSE(board.waitForStop(200).has_value());
    board.powerOff();
}

// The vector table's SysTick handler belongs to the firmware, which this test does not link.
void advanceTick() { HAL_IncTick(); }

TEST_F(CpuTest, LoopPollingTheTickSeesEveryTickInFewReads) {
    // SysTick_IRQn is -1, which makes this exception 15. The handler has to be in place before
    // HAL_Init() starts the tick.
    cpu->setHandler(16 + SysTick_IRQn, advanceTick);
    HAL_Init();
    const uint32_t start = HAL_GetTick();
    EXPECT_EQ(HAL_GetTick(), start) << "a read right after another sees the same millisecond";
    uint32_t last = start;
    int reads = 0;
    while (last - start < 100) {
        const uint32_t tick = HAL_GetTick();
        ASSERT_LE(tick - last, 1u) << "no tick is skipped";
        last = tick;
        ++reads;
    }
    // On average fewer than 2 * kTickPollRun reads for each of the 100 ticks.
    EXPECT_LT(reads, 100 * 2 * sim::Cpu::kTickPollRun);
}

// A pass in which a handler ran may have left work behind the main loop's look for it (a packet
// queued after the command service): the next pass follows at once. Only after a pass in which
// nothing happened does the CPU wait for the next interrupt, here the next millisecond's tick.
TEST_F(CpuTest, APassWaitsForAnInterruptOnlyWhenNothingHappenedInIt) {
    cpu->setHandler(16 + SysTick_IRQn, advanceTick);
    HAL_Init();
    HAL_NVIC_EnableIRQ(TIM3_IRQn);
    cpu->endOfPass();
    cpu->endOfPass(); // quiet, if the first was not: it ends at a tick
    const uint32_t tick = HAL_GetTick();
    cpu->setPending(TIM3_IRQn);
    __NOP();
    ASSERT_EQ(g_log, "A");
    const sim::Nanos before = cpu->now();
    cpu->endOfPass();
    EXPECT_LT(cpu->now() - before, 100 * sim::kMicrosecond);
    EXPECT_EQ(HAL_GetTick(), tick);
    cpu->endOfPass();
    EXPECT_EQ(HAL_GetTick(), tick + 1);
}

TEST_F(CpuTest, CallNeverRunsInsideACriticalSection) {
    sim::Board& board = sim::Board::instance();
    board.powerOn([] {
        HAL_Init();
        for (;;) {
            __disable_irq();
            for (int i = 0; i < 1000; ++i) {
                __NOP(); // interrupt points with interrupts masked
            }
            __enable_irq();
            __NOP();
        }
    });
    // Starts as true, so that a call whose function never ran fails the check below.
    bool masked = true;
    ASSERT_TRUE(board.call([&] { masked = __get_PRIMASK() != 0; }));
    EXPECT_FALSE(masked);
    board.powerOff();
}

TEST_F(CpuTest, RealClockTakesAStalledHostOutOfTheSimulatedTime) {
    sim::BoardConfig config;
    config.clock = sim::ClockMode::Real;
    sim::Cpu& real = sim::Board::create(config).cpu();
    // Puts the stall between two interrupt points, where the clock can notice it.
    real.interruptPoint();
    const sim::Nanos before = real.now();
    std::this_thread::sleep_for(std::chrono::milliseconds(30)); // the host stalls the CPU thread
    real.interruptPoint();
    EXPECT_LT(real.now() - before, sim::Cpu::kRunningStall);
}

TEST_F(CpuTest, PostedEventsRunOnTheCpuThread) {
    sim::Board& board = sim::Board::instance();
    board.powerOn([] {
        HAL_Init();
        for (;;) {
            __WFI();
        }
    });
    std::thread::id cpuThread;
    ASSERT_TRUE(board.call([&] { cpuThread = std::this_thread::get_id(); }));
    EXPECT_NE(cpuThread, std::this_thread::get_id());
    board.powerOff();
    // The stop cause can still be read after the power-off, without waiting.
    EXPECT_EQ(board.waitForStop(0), sim::StopCause::PowerOff);
}

} // namespace

// Interrupt stress: which interrupt points hold a pending interrupt back follows the seed. A
// stress run whose seed went unused, or that held nothing back, would stress nothing.
TEST(CpuStress, SeedDecidesWhichInterruptPointsHoldAPendingInterruptBack) {
    // For each of 64 interrupts: '1' when it ran at the first point after it became pending,
    // '0' when it was held back there.
    auto pattern = [](std::optional<uint64_t> seed) {
        sim::BoardConfig config;
        config.irqStressSeed = seed;
        sim::Cpu& cpu = sim::Board::create(config).cpu();
        cpu.setHandler(16 + TIM3_IRQn, logA);
        HAL_NVIC_EnableIRQ(TIM3_IRQn);
        std::string ranAtOnce;
        for (int i = 0; i < 64; ++i) {
            g_log.clear();
            cpu.setPending(TIM3_IRQn);
            __NOP();
            ranAtOnce += g_log.empty() ? '0' : '1';
            for (int point = 0; point < 8 && g_log.empty(); ++point) {
                __NOP();
            }
            EXPECT_EQ(g_log, "A") << "held back for good";
        }
        return ranAtOnce;
    };
    EXPECT_EQ(pattern(std::nullopt), std::string(64, '1'));
    const std::string first = pattern(1);
    EXPECT_NE(first.find('0'), std::string::npos) << "nothing held back";
    EXPECT_EQ(pattern(1), first) << "a seed reproduces its run";
    EXPECT_NE(pattern(2), first) << "the seed is not used";
}
