#include "LcdSpi.h"

#include "main.h"
#include "stm32f4xx_ll_spi.h"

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

// Straight on the registers: a byte costs no HAL call, and a short block no DMA set-up. Each
// byte received in exchange is read to leave the receive buffer empty.
void Spi_transmitPolled(const uint8_t* buffer, uint16_t count) {
    SPI_TypeDef* spi = hspi2.Instance;
    LL_SPI_Enable(spi);
    for (uint16_t i = 0; i < count; ++i) {
        while (LL_SPI_IsActiveFlag_TXE(spi) == 0) {
        }
        LL_SPI_TransmitData8(spi, buffer[i]);
        while (LL_SPI_IsActiveFlag_RXNE(spi) == 0) {
        }
        LL_SPI_ReceiveData8(spi);
    }
    while (LL_SPI_IsActiveFlag_BSY(spi) != 0) {
    }
}

void Spi_transmitByte(uint8_t byte) { Spi_transmit(&byte, 1); }

void Spi_transmit(const uint8_t* buffer, uint16_t count) {
    chipSelect(true);
    Spi_transmitPolled(buffer, count);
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
    // A burst that timed out still owns its buffer (often the caller's stack) while the stream
    // runs: stop the stream before the caller may reuse or leave it, which also readies the SPI
    // for the next burst.
    if (TxCplt == 0) {
        HAL_SPI_DMAStop(&hspi2);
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
