/*
 * Checks the simulated peripherals through the HAL calls that firmware makes, and compares the
 * result with what the board's models report. Each test creates its own board, and simulated time
 * passes only as the test charges it or a HAL call takes it, so expected times follow from clock
 * rates. The last test covers the boot state that one process hands to the next through an
 * environment variable.
 */
#include "Board/Board.h"
#include "TempDir.h"
#include "stm32f4xx_hal.h"

#include <gtest/gtest.h>

namespace {

TEST(RtcModel, BackupRegistersNeedWriteAccessAndSurviveANewBoard) {
    TempDir state;
    sim::BoardConfig config;
    config.stateDir = state.path();
    {
        sim::Board& board = sim::Board::create(config);
        (void)board;
        HAL_RTCEx_BKUPWrite(nullptr, 3, 0x1234);
        EXPECT_EQ(HAL_RTCEx_BKUPRead(nullptr, 3), 0u) << "write protected";
        HAL_PWR_EnableBkUpAccess();
        HAL_RTCEx_BKUPWrite(nullptr, 3, 0x1234);
        HAL_RTCEx_BKUPWrite(nullptr, 20, 0x5678); // no such register
        HAL_PWR_DisableBkUpAccess();
    }
    // The new board shares only the state directory with the one before, so the value has to come
    // back from there.
    sim::Board::create(config, sim::BootState{RCC_FLAG_SFTRST, 0, 1});
    EXPECT_EQ(HAL_RTCEx_BKUPRead(nullptr, 3), 0x1234u);
    EXPECT_EQ(HAL_RTCEx_BKUPRead(nullptr, 20), 0u);

    config.powerLoss = true;
    sim::Board::create(config, sim::BootState{RCC_FLAG_SFTRST, 0, 1});
    EXPECT_EQ(HAL_RTCEx_BKUPRead(nullptr, 3), 0x1234u) << "a reset is no power loss";
    // Same configuration, but no reset state is passed: this start counts as a power-on, and only
    // now does powerLoss empty the registers.
    sim::Board::create(config);
    EXPECT_EQ(HAL_RTCEx_BKUPRead(nullptr, 3), 0u);
}

TEST(TimerModel, CountsOnlyWithItsClockAndOnePulseStopsAtTheUpdate) {
    sim::Board& board = sim::Board::create(sim::BoardConfig{});
    TIM_HandleTypeDef htim{};
    htim.Instance = TIM5;     // the firmware linked in here enables no clock for it
    htim.Init.Prescaler = 15; // 16 MHz HSI / 16: 1 MHz
    // The counter runs from 0 to 999, so an update comes every 1000 counts, or 1 ms.
    htim.Init.Period = 999;
    HAL_TIM_Base_Init(&htim);
    HAL_TIM_Base_Start(&htim);
    board.cpu().charge(500 * sim::kMicrosecond);
    EXPECT_EQ(__HAL_TIM_GET_COUNTER(&htim), 0u) << "no clock, no count";

    __HAL_RCC_TIM5_CLK_ENABLE();
    htim.State = HAL_TIM_STATE_RESET;
    HAL_TIM_Base_Init(&htim);
    HAL_TIM_OnePulse_Init(&htim, TIM_OPMODE_SINGLE);
    // With the interrupt disabled no handler takes it, and it is still pending for the check at
    // the end.
    board.cpu().enable(TIM5_IRQn, false);
    HAL_TIM_Base_Start_IT(&htim);
    board.cpu().charge(500 * sim::kMicrosecond);
    uint32_t half = __HAL_TIM_GET_COUNTER(&htim);
    EXPECT_NEAR(half, 500, 20);
    // 500 + 600 = 1100 us is past the update at 1000 us, where one-pulse mode stops the counter.
    board.cpu().charge(600 * sim::kMicrosecond);
    EXPECT_TRUE(board.timer(5).updateFlag());
    EXPECT_FALSE(board.timer(5).running());
    EXPECT_TRUE(board.cpu().isPending(TIM5_IRQn));
}

TEST(IwdgModel, TimeoutFollowsPrescalerAndReload) {
    struct Case {
        uint32_t prescaler;
        uint32_t reload;
        double seconds;
        bool valid;
    };
    // The timeout is prescaler * (reload + 1) / 32 kHz: 128 * 4096 / 32000 = 16.384 s, and 4 * 1 /
    // 32000 = 125 us. The last two cases have to be refused: 7 is no prescaler setting, and 4096
    // does not fit the 12-bit reload.
    for (Case c :
         {Case{IWDG_PRESCALER_128, 4095, 16.384, true},
          Case{IWDG_PRESCALER_256, 4095, 32.768, true}, Case{IWDG_PRESCALER_4, 0, 0.000125, true},
          Case{7, 4095, 0, false}, Case{IWDG_PRESCALER_4, 4096, 0, false}}) {
        // A started watchdog cannot be stopped, so every case gets a new board.
        sim::Board& board = sim::Board::create(sim::BoardConfig{});
        IWDG_HandleTypeDef hiwdg{IWDG, {c.prescaler, c.reload}};
        EXPECT_EQ(HAL_IWDG_Init(&hiwdg) == HAL_OK, c.valid);
        if (c.valid) {
            EXPECT_NEAR(static_cast<double>(board.iwdg().timeout()) / sim::kSecond, c.seconds,
                        1e-9);
        }
    }
}

TEST(GpioModel, ExternalDriveWinsAndEdgesRaiseTheExtiLine) {
    sim::Board& board = sim::Board::create(sim::BoardConfig{});
    GPIO_InitTypeDef touch{GPIO_PIN_6, GPIO_MODE_IT_FALLING, GPIO_PULLUP, 0, 0};
    HAL_GPIO_Init(GPIOC, &touch);
    EXPECT_EQ(HAL_GPIO_ReadPin(GPIOC, GPIO_PIN_6), GPIO_PIN_SET) << "pull-up";
    // Port 2 is GPIOC. The pull-up already held the pin high, so driving it high makes no edge;
    // the falling edge comes with the next drive.
    board.gpio().drive(2, 6, true);
    EXPECT_FALSE(board.cpu().isPending(EXTI9_5_IRQn));
    board.gpio().drive(2, 6, false);
    EXPECT_TRUE(board.cpu().isPending(EXTI9_5_IRQn));
    EXPECT_TRUE(board.gpio().extiPending(6));

    GPIO_InitTypeDef out{GPIO_PIN_9, GPIO_MODE_OUTPUT_PP, GPIO_NOPULL, 0, 0};
    HAL_GPIO_Init(GPIOB, &out);
    HAL_GPIO_WritePin(GPIOB, GPIO_PIN_9, GPIO_PIN_RESET);
    // The pin reads the external level while the output latch keeps the low level the firmware
    // wrote.
    board.gpio().drive(1, 9, true);
    EXPECT_EQ(HAL_GPIO_ReadPin(GPIOB, GPIO_PIN_9), GPIO_PIN_SET);
    EXPECT_FALSE(board.gpio().outputLatch(1, 9));
}

TEST(UsartModel, TransmissionTakesTheFrameTimeAndHonoursTheTimeout) {
    sim::Board& board = sim::Board::create(sim::BoardConfig{});
    __HAL_RCC_USART3_CLK_ENABLE();
    UART_HandleTypeDef huart{};
    huart.Instance = USART3;
    huart.Init.BaudRate = 115200;
    ASSERT_EQ(HAL_UART_Init(&huart), HAL_OK);
    const uint8_t text[] = "0123456789";
    sim::Nanos before = board.cpu().now();
    EXPECT_EQ(HAL_UART_Transmit(&huart, text, 10, 100), HAL_OK);
    // Ten bytes of ten bits each (start, eight data, stop) at 115200 baud take about 868 us; 10 us
    // of deviation are allowed.
    EXPECT_NEAR(static_cast<double>(board.cpu().now() - before), 10 * 10 / 115200.0 * 1e9, 1e4);
    EXPECT_EQ(HAL_UART_Transmit(&huart, text, 10, 0), HAL_TIMEOUT);
    // The digits appear once: the transmission that timed out added nothing.
    EXPECT_EQ(board.console().text(), "0123456789");
}

TEST(BootState, SurvivesTheEnvironmentOfTheReexecutedProcess) {
    EXPECT_TRUE(sim::BootState::fromEnvironment().isPowerOn());
    // Flags, start time and boot count, separated by colons. The flags are hexadecimal, the others
    // decimal; the time needs more than 32 bits.
    setenv("KELVO_SIM_BOOT", "12:23383000000:2", 1);
    sim::BootState state = sim::BootState::fromEnvironment();
    EXPECT_EQ(state.resetFlags, 0x12u);
    EXPECT_EQ(state.startTime, 23383000000u);
    EXPECT_EQ(state.bootCount, 2u);
    // Reading takes the variable out of the environment, so the state is used once.
    EXPECT_EQ(getenv("KELVO_SIM_BOOT"), nullptr);
    setenv("KELVO_SIM_BOOT", "garbage", 1);
    // Text that does not parse counts as a power-on.
    EXPECT_TRUE(sim::BootState::fromEnvironment().isPowerOn());
}

} // namespace
