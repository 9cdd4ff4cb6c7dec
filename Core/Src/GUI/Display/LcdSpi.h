// The SPI layer of the display: SPI2 as master with its transmit DMA, and the controller's chip
// select and data/command lines. Commands, parameters and short runs of pixels are written
// straight to the SPI's registers, longer pixel data go by DMA.
#pragma once

#include <cstdint>

// Set by the DMA completion interrupt; Spi_transmitDma clears it before each burst.
extern volatile uint32_t TxCplt;

// One byte framed by chip select; the data/command line is left as the caller set it.
void Spi_transmitByte(uint8_t byte);
// count bytes written straight to the SPI's registers, framed by chip select.
void Spi_transmit(const uint8_t* buffer, uint16_t count);
// The same inside a frame the caller holds (see LcdDataFrame): for blocks too short to be worth
// a DMA burst.
void Spi_transmitPolled(const uint8_t* buffer, uint16_t count);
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
