#pragma once

#include "FirmwareFixture.h"
#include "main.h"

#include <cstdint>
#include <vector>

// The board brought up as main() does it, with the display controller out of reset and the DMA
// completion served by the test: the stream's interrupt stays masked and waitForDma() runs the
// HAL's handler, so the tests see the HAL alone, whatever the firmware's driver does.
class PanelFixture : public FirmwareFixture {
protected:
    void SetUp() override;

    sim::Lcd& lcd() { return board().lcd(); }
    sim::Spi& spi() { return board().spi2(); }

    // One command byte and its parameters through the registers and the blocking transmit.
    void command(uint8_t code, const std::vector<uint8_t>& parameters = {});
    // Pixel or parameter data by one DMA transfer, framed by chip select.
    void dmaData(const std::vector<uint8_t>& bytes);
    // Sleep out, display on, backlight on; a window and a memory write.
    void wakeUp();
    void window(uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1);
    void waitForDma();

    static std::vector<uint8_t> pixels(uint16_t colour, size_t count);
};
