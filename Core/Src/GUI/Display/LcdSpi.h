// The SPI layer of the display: SPI2 as master with its transmit DMA, and the controller's chip
// select and data/command lines. Commands and single parameter bytes go out one byte at a time,
// short parameter blocks by a blocking transmit, pixel data by DMA.
#pragma once

#include <cstdint>

// Set by the DMA completion interrupt; Spi_transmitDma clears it before each burst.
extern volatile uint32_t TxCplt;

// One byte framed by chip select; the data/command line is left as the caller set it.
void Spi_transmitByte(uint8_t byte);
// count bytes by a blocking transmit (failures and time-outs ignored), framed by chip select.
void Spi_transmit(const uint8_t* buffer, uint16_t count);
// count bytes by DMA; returns when the burst is out. Chip select is left to the caller, which
// frames a whole primitive (see LcdDataFrame). A burst that cannot start, or does not complete
// within the transmit time-out, is abandoned so that a stuck bus cannot hang the firmware; an
// abandoned burst's stream is stopped before the call returns, so the buffer is free again.
void Spi_transmitDma(const uint8_t* buffer, uint16_t count);

// Frames pixel data: chip select low and data/command high while the object lives.
class LcdDataFrame {
public:
    LcdDataFrame();
    ~LcdDataFrame();
    LcdDataFrame(const LcdDataFrame&) = delete;
    LcdDataFrame& operator=(const LcdDataFrame&) = delete;
};

// The data/command line: low for a command byte, high for parameters and pixels.
void Lcd_setCommandMode();
void Lcd_setDataMode();
