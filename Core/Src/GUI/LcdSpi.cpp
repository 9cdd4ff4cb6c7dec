#include "LcdSpi.h"

#include "main.h"

volatile uint32_t TxCplt = 0;

namespace {

constexpr uint32_t kTransmitTimeoutMs = 255;

void chipSelect(bool active) {
    HAL_GPIO_WritePin(LCD_CS_GPIO_Port, LCD_CS_Pin, active ? GPIO_PIN_RESET : GPIO_PIN_SET);
}

// The HAL takes non-const buffers; it only reads them when transmitting.
uint8_t* halBuffer(const uint8_t* buffer) { return const_cast<uint8_t*>(buffer); }

} // namespace

void Lcd_setCommandMode() { HAL_GPIO_WritePin(LCD_DC_GPIO_Port, LCD_DC_Pin, GPIO_PIN_RESET); }

void Lcd_setDataMode() { HAL_GPIO_WritePin(LCD_DC_GPIO_Port, LCD_DC_Pin, GPIO_PIN_SET); }

void Spi_transmitByte(uint8_t byte) {
    chipSelect(true);
    HAL_SPI_Transmit(&hspi2, &byte, 1, kTransmitTimeoutMs);
    chipSelect(false);
}

void Spi_transmit(const uint8_t* buffer, uint16_t count) {
    chipSelect(true);
    HAL_SPI_Transmit(&hspi2, halBuffer(buffer), count, kTransmitTimeoutMs);
    chipSelect(false);
}

void Spi_transmitDma(const uint8_t* buffer, uint16_t count) {
    if (count == 0) {
        return;
    }
    TxCplt = 0;
    if (HAL_SPI_Transmit_DMA(&hspi2, halBuffer(buffer), count) != HAL_OK) {
        return;
    }
    const uint32_t start = HAL_GetTick();
    while (TxCplt == 0 && HAL_GetTick() - start < kTransmitTimeoutMs) {
    }
}

void HAL_SPI_TxCpltCallback(SPI_HandleTypeDef* hspi) {
    if (hspi == &hspi2) {
        TxCplt = 1;
    }
}

LcdDataFrame::LcdDataFrame() {
    chipSelect(true);
    Lcd_setDataMode();
}

LcdDataFrame::~LcdDataFrame() { chipSelect(false); }
