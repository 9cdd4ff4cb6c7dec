/*
 * Speaks to the display controller at the level of pins, SPI registers and HAL calls, without the
 * firmware's display driver. command() and dmaData() set the data line, select the controller,
 * send, and deselect it once the bytes are out; wakeUp() and window() are sequences of commands.
 * SetUp() must have masked the DMA interrupt first, since waitForDma() looks for it pending and
 * runs the HAL's handler itself.
 */
#include "PanelFixture.h"

#include "stm32f4xx_ll_spi.h"

namespace {

// Chip select is active low.
void selectController(bool selected) {
    HAL_GPIO_WritePin(LCD_CS_GPIO_Port, LCD_CS_Pin, selected ? GPIO_PIN_RESET : GPIO_PIN_SET);
}

// Low marks a command byte, high marks parameters or pixels.
void setDataLine(bool data) {
    HAL_GPIO_WritePin(LCD_DC_GPIO_Port, LCD_DC_Pin, data ? GPIO_PIN_SET : GPIO_PIN_RESET);
}

void transmitByte(uint8_t byte) {
    LL_SPI_Enable(SPI2);
    while (!LL_SPI_IsActiveFlag_TXE(SPI2)) {
    }
    LL_SPI_TransmitData8(SPI2, byte);
    // An empty transmit buffer does not mean that the byte has left; waiting for the bus to go
    // idle lets the caller raise chip select without cutting it off.
    while (LL_SPI_IsActiveFlag_BSY(SPI2)) {
    }
    while (!LL_SPI_IsActiveFlag_RXNE(SPI2)) {
    }
    // SPI receives a byte for each one sent; reading it clears the flag, so the next call waits
    // for its own byte.
    LL_SPI_ReceiveData8(SPI2);
}

} // namespace

void PanelFixture::SetUp() {
    FirmwareFixture::SetUp();
    bringUp();
    HAL_NVIC_DisableIRQ(DMA1_Stream4_IRQn);
    HAL_GPIO_WritePin(LCD_RESET_GPIO_Port, LCD_RESET_Pin, GPIO_PIN_RESET);
    HAL_Delay(1);
    HAL_GPIO_WritePin(LCD_RESET_GPIO_Port, LCD_RESET_Pin, GPIO_PIN_SET);
    // Bytes sent too soon after a reset are ignored by the controller, so the recovery time is
    // waited out before a test sends its first command.
    HAL_Delay(6);
    selectController(false);
}

void PanelFixture::command(uint8_t code, const std::vector<uint8_t>& parameters) {
    setDataLine(false);
    selectController(true);
    transmitByte(code);
    selectController(false);
    if (!parameters.empty()) {
        setDataLine(true);
        selectController(true);
        std::vector<uint8_t> copy = parameters;
        EXPECT_EQ(HAL_SPI_Transmit(&hspi2, copy.data(), static_cast<uint16_t>(copy.size()), 255),
                  HAL_OK);
        selectController(false);
    }
}

void PanelFixture::dmaData(const std::vector<uint8_t>& bytes) {
    setDataLine(true);
    selectController(true);
    std::vector<uint8_t> buffer = bytes;
    ASSERT_EQ(HAL_SPI_Transmit_DMA(&hspi2, buffer.data(), static_cast<uint16_t>(buffer.size())),
              HAL_OK);
    // The DMA reads the buffer while the bytes go out, so the buffer must live, and chip select
    // stay low, until the transfer has ended.
    waitForDma();
    selectController(false);
}

void PanelFixture::waitForDma() {
    // A masked interrupt still becomes pending, which is how the end of the transfer shows here.
    while (!board().cpu().isPending(DMA1_Stream4_IRQn)) {
        __WFI();
    }
    // Left pending, it would make the next transfer look finished at once. The handler then lets
    // the HAL complete the transfer and become ready again.
    board().cpu().clearPending(DMA1_Stream4_IRQn);
    HAL_DMA_IRQHandler(&hdma_spi2_tx);
}

void PanelFixture::wakeUp() {
    command(0x11);
    command(0x29);
    command(0x3A, {0x55});
    HAL_GPIO_WritePin(LCD_BACKLIGHT_GPIO_Port, LCD_BACKLIGHT_Pin, GPIO_PIN_SET);
}

void PanelFixture::window(uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1) {
    auto bytes = [](uint16_t a, uint16_t b) {
        // High byte first, the order the controller expects: 0 and 479 become 00 00 01 DF. Both
        // ends belong to the window.
        return std::vector<uint8_t>{static_cast<uint8_t>(a >> 8), static_cast<uint8_t>(a),
                                    static_cast<uint8_t>(b >> 8), static_cast<uint8_t>(b)};
    };
    command(0x2A, bytes(x0, x1));
    command(0x2B, bytes(y0, y1));
    command(0x2C);
}

std::vector<uint8_t> PanelFixture::pixels(uint16_t colour, size_t count) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < count; ++i) {
        bytes.push_back(static_cast<uint8_t>(colour >> 8));
        bytes.push_back(static_cast<uint8_t>(colour));
    }
    return bytes;
}
