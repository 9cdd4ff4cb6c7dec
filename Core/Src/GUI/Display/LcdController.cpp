// Controller initialisation, command and parameter bytes, and the address window.
#include "Lcd.h"

#include "LcdSpi.h"
#include "PanelTiles.h"
#include "main.h"

namespace {

constexpr uint8_t kColumnAddressSet = 0x2A;
constexpr uint8_t kPageAddressSet = 0x2B;
constexpr uint8_t kMemoryWrite = 0x2C;
constexpr uint8_t kRotation = 3;

struct InitStep {
    uint8_t command;
    uint8_t count;
    uint8_t parameters[15];
    uint16_t waitMs; // after the step
};

// The controller's power, timing and gamma settings, then sleep out and display on. The last
// steps set the final display function and memory access values and wake the panel once more.
constexpr InitStep kInitSequence[] = {
    {0x01, 0, {}, 1000}, // software reset
    {0xCB, 5, {0x39, 0x2C, 0x00, 0x34, 0x02}, 0},
    {0xCF, 3, {0x00, 0xC1, 0x30}, 0},
    {0xE8, 3, {0x85, 0x00, 0x78}, 0},
    {0xEA, 2, {0x00, 0x00}, 0},
    {0xED, 4, {0x64, 0x03, 0x12, 0x81}, 0},
    {0xF7, 1, {0x20}, 0},
    {0xC0, 1, {0x23}, 0},
    {0xC1, 1, {0x10}, 0},
    {0xC5, 2, {0x3E, 0x28}, 0},
    {0xC7, 1, {0x86}, 0},
    {0x36, 1, {0x48}, 0},
    {0x3A, 1, {0x55}, 0}, // 16 bits per pixel
    {0xB1, 2, {0x00, 0x18}, 0},
    {0xB6, 3, {0x08, 0x82, 0x27}, 0},
    {0xF2, 1, {0x00}, 0},
    {0x26, 1, {0x01}, 0},
    {0xE0,
     15,
     {0x0F, 0x31, 0x2B, 0x0C, 0x0E, 0x08, 0x4E, 0xF1, 0x37, 0x07, 0x10, 0x03, 0x0E, 0x09, 0x00},
     0},
    {0xE1,
     15,
     {0x00, 0x0E, 0x14, 0x03, 0x11, 0x07, 0x31, 0xC1, 0x48, 0x08, 0x0F, 0x0C, 0x31, 0x36, 0x0F},
     0},
    {0x11, 0, {}, 120}, // sleep out
    {0x29, 0, {}, 0},   // display on
    {0xB6, 3, {0x00, 0x62, 0x3F}, 0},
    {0x36, 1, {0x00}, 20},
    {0x11, 0, {}, 120},
    {0x29, 0, {}, 0},
};

constexpr uint32_t kResetPulseMs = 500;

// The window last sent. Unknown after a reset of the controller, so that the first window is
// always sent.
bool windowKnown = false;
uint16_t lastXstart = 0;
uint16_t lastXend = 0;
uint16_t lastYstart = 0;
uint16_t lastYend = 0;

void delay(uint32_t ms) { HAL_Delay(ms); }

void setResetLine(GPIO_PinState state) {
    HAL_GPIO_WritePin(LCD_RESET_GPIO_Port, LCD_RESET_Pin, state);
}

// Sends command with a start and an end coordinate, high bytes first.
void sendRange(uint8_t command, uint16_t start, uint16_t end) {
    const uint8_t bytes[4] = {static_cast<uint8_t>(start >> 8), static_cast<uint8_t>(start),
                              static_cast<uint8_t>(end >> 8), static_cast<uint8_t>(end)};
    LCD_WriteCommand(command);
    LCD_WriteData(bytes, sizeof bytes);
}

} // namespace

uint16_t LCD_getWidth() { return kLcdWidth; }
uint16_t LCD_getHeight() { return kLcdHeight; }
uint8_t LCD_getRotation() { return kRotation; }

void LCD_WriteCommand(uint8_t command) {
    Lcd_setCommandMode();
    Spi_transmitByte(command);
}

void LCD_WriteDataByte(uint8_t data) {
    Lcd_setDataMode();
    Spi_transmitByte(data);
}

void LCD_WriteData(const uint8_t* buffer, uint16_t count) {
    Lcd_setDataMode();
    Spi_transmit(buffer, count);
}

void LCD_Init() {
    setResetLine(GPIO_PIN_SET);
    delay(kResetPulseMs);
    setResetLine(GPIO_PIN_RESET);
    delay(kResetPulseMs);
    setResetLine(GPIO_PIN_SET);
    delay(kResetPulseMs);
    windowKnown = false;
    PanelTiles::forgetAll();
    for (const InitStep& step : kInitSequence) {
        LCD_WriteCommand(step.command);
        for (uint8_t i = 0; i < step.count; ++i) {
            LCD_WriteDataByte(step.parameters[i]);
        }
        if (step.waitMs != 0) {
            delay(step.waitMs);
        }
    }
}

void LCD_SetAddressWindow(uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1) {
    PanelTiles::beforeWindow(x0, y0, x1, y1);
    bool sent = false;
    if (!windowKnown || x0 != lastXstart || x1 != lastXend) {
        sendRange(kColumnAddressSet, x0, x1);
        lastXstart = x0;
        lastXend = x1;
        sent = true;
    }
    if (!windowKnown || y0 != lastYstart || y1 != lastYend) {
        sendRange(kPageAddressSet, y0, y1);
        lastYstart = y0;
        lastYend = y1;
        sent = true;
    }
    windowKnown = true;
    if (sent) {
        LCD_WriteCommand(kMemoryWrite);
    }
}
