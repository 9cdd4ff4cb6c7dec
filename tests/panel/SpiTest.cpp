/*
 * Checks the simulated SPI port and its DMA stream through the HAL and the registers: bus time,
 * busy and error results, timeouts and status flags. The display controller at the other end shows
 * which bytes arrived while it was selected. Tests that look into a running transfer drive the
 * data and chip select pins themselves, because dmaData() returns only after the end. Simulated
 * time is moved on by waiting or by charge(), which lets a test stop between two bytes.
 */
#include "PanelFixture.h"

#include "stm32f4xx_ll_spi.h"

namespace {

using sim::Nanos;

class SpiTest : public PanelFixture {};

TEST_F(SpiTest, DmaTransferTakesItsBusTimeAt21MHzAndEndsInTheStreamInterrupt) {
    EXPECT_EQ(spi().clockHz(), 21000000u);
    wakeUp();
    window(0, 0, 479, 0);
    std::vector<uint8_t> burst = pixels(0xF800, 480);
    HAL_GPIO_WritePin(LCD_DC_GPIO_Port, LCD_DC_Pin, GPIO_PIN_SET);
    HAL_GPIO_WritePin(LCD_CS_GPIO_Port, LCD_CS_Pin, GPIO_PIN_RESET);

    const Nanos start = board().cpu().now();
    ASSERT_EQ(HAL_SPI_Transmit_DMA(&hspi2, burst.data(), 960), HAL_OK);
    EXPECT_EQ(hspi2.State, HAL_SPI_STATE_BUSY_TX);
    // While the first transfer runs, both kinds of transmit are refused, and the pixels checked
    // below show that it still completes.
    EXPECT_EQ(HAL_SPI_Transmit_DMA(&hspi2, burst.data(), 960), HAL_BUSY);
    EXPECT_EQ(HAL_SPI_Transmit(&hspi2, burst.data(), 2, 255), HAL_BUSY);
    waitForDma();
    const Nanos elapsed = board().cpu().now() - start;
    // 960 bytes of 8 bits at 21 MHz take 365 714 ns; the tolerance is 10 ns.
    EXPECT_NEAR(static_cast<double>(elapsed), 960 * 8 / 21e6 * 1e9, 10.0);
    EXPECT_EQ(hspi2.State, HAL_SPI_STATE_READY);
    EXPECT_EQ(lcd().pixel(0, 0), 0xF800);
    EXPECT_EQ(lcd().pixel(479, 0), 0xF800);
    // The port is ready again here, so these errors come from the null buffer and the zero length,
    // not from a running transfer.
    EXPECT_EQ(HAL_SPI_Transmit_DMA(&hspi2, nullptr, 960), HAL_ERROR);
    EXPECT_EQ(HAL_SPI_Transmit_DMA(&hspi2, burst.data(), 0), HAL_ERROR);
}

TEST_F(SpiTest, DmaReadsMemoryAsTheBytesGoOutAndChipSelectCutsTheRestOff) {
    wakeUp();
    window(0, 0, 479, 0);
    std::vector<uint8_t> burst = pixels(0x001F, 40);
    HAL_GPIO_WritePin(LCD_DC_GPIO_Port, LCD_DC_Pin, GPIO_PIN_SET);
    HAL_GPIO_WritePin(LCD_CS_GPIO_Port, LCD_CS_Pin, GPIO_PIN_RESET);
    ASSERT_EQ(HAL_SPI_Transmit_DMA(&hspi2, burst.data(), 80), HAL_OK);

    board().cpu().charge(spi().busTime(20)); // ten pixels are out
    // Changes the 60 bytes still to be sent. The next 20 arrive as pixels 10 to 19 in the new
    // value; then chip select rises and the last 40 are clocked out unheard.
    std::fill(burst.begin() + 20, burst.end(), 0x07);
    board().cpu().charge(spi().busTime(20));
    HAL_GPIO_WritePin(LCD_CS_GPIO_Port, LCD_CS_Pin, GPIO_PIN_SET);
    waitForDma();

    EXPECT_EQ(lcd().pixel(9, 0), 0x001F);
    EXPECT_EQ(lcd().pixel(10, 0), 0x0707) << "written into the buffer before it went out";
    EXPECT_EQ(lcd().pixel(19, 0), 0x0707);
    EXPECT_EQ(lcd().pixel(20, 0), 0x0000) << "sent while not selected";
    EXPECT_EQ(lcd().counters().ignoredBytes, 40u);
}

TEST_F(SpiTest, BlockingTransmitStopsAtItsTimeout) {
    struct Case {
        const char* name;
        uint32_t prescaler;
        bool clocked;
        uint64_t bytesOut;
    };
    // 42 MHz / 256 = 164 kHz: 20 508 bytes a second, 5 229 of them within 255 ms.
    for (const Case& c : {Case{"clock gated", SPI_BAUDRATEPRESCALER_2, false, 0},
                          Case{"slow clock", SPI_BAUDRATEPRESCALER_256, true, 5229}}) {
        hspi2.Init.BaudRatePrescaler = c.prescaler;
        ASSERT_EQ(HAL_SPI_Init(&hspi2), HAL_OK);
        // Gated only after HAL_SPI_Init() has set the port up. Without its clock no byte leaves,
        // yet the HAL's tick goes on, so the timeout still ends the call.
        sim_rcc_enable_clock(SIM_CLK_SPI2, c.clocked);
        std::vector<uint8_t> data;
        {
            sim::BoardScope harness; // the test's bytes
            // The largest length a 16-bit size can hold, far more than the slow clock can send in
            // 255 ms.
            data.assign(65535, 0);
        }
        const uint64_t before = spi().bytesSent();
        const uint32_t start = HAL_GetTick();
        EXPECT_EQ(HAL_SPI_Transmit(&hspi2, data.data(), 65535, 255), HAL_TIMEOUT) << c.name;
        EXPECT_NEAR(HAL_GetTick() - start, 255, 1) << c.name;
        EXPECT_NEAR(static_cast<double>(spi().bytesSent() - before),
                    static_cast<double>(c.bytesOut), 1.0)
            << c.name;
        // A timeout must leave the port ready, not busy.
        EXPECT_EQ(hspi2.State, HAL_SPI_STATE_READY) << c.name;
    }
}

TEST_F(SpiTest, RegistersShowTheShiftOfEachByteAndAFullBufferIsOverwritten) {
    HAL_GPIO_WritePin(LCD_DC_GPIO_Port, LCD_DC_Pin, GPIO_PIN_RESET); // commands
    HAL_GPIO_WritePin(LCD_CS_GPIO_Port, LCD_CS_Pin, GPIO_PIN_RESET);
    lcd().clearCounters();
    LL_SPI_Enable(SPI2);
    // With the shift register idle, the first byte passes straight through the buffer; the second
    // has to stay there until the first is out.
    LL_SPI_TransmitData8(SPI2, 0x00);
    EXPECT_TRUE(LL_SPI_IsActiveFlag_TXE(SPI2)) << "the byte moved on into the shift register";
    EXPECT_TRUE(LL_SPI_IsActiveFlag_BSY(SPI2));
    LL_SPI_TransmitData8(SPI2, 0x28);
    EXPECT_FALSE(LL_SPI_IsActiveFlag_TXE(SPI2));
    EXPECT_FALSE(LL_SPI_IsActiveFlag_RXNE(SPI2));
    LL_SPI_TransmitData8(SPI2, 0x29); // into the full buffer: replaces 0x28
    // No simulated time is charged between the writes, so the first byte is still being shifted
    // when the third is written. Two byte times then send 0x00 and 0x29, and 0x28 never reaches
    // the bus.
    board().cpu().charge(spi().busTime(2));
    EXPECT_FALSE(LL_SPI_IsActiveFlag_BSY(SPI2));
    EXPECT_TRUE(LL_SPI_IsActiveFlag_RXNE(SPI2));
    LL_SPI_ReceiveData8(SPI2);
    EXPECT_FALSE(LL_SPI_IsActiveFlag_RXNE(SPI2));
    EXPECT_EQ(spi().bytesSent(), 2u);
    ASSERT_EQ(lcd().log().size(), 2u);
    EXPECT_EQ(lcd().log()[1].code, 0x29);
}

} // namespace
