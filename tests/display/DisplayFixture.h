#pragma once

#include "FirmwareFixture.h"

#include <cstdint>
#include <ostream>
#include <vector>

// A memory write as the controller took it: the window it started in and its pixel bytes.
struct MemoryWrite {
    int x0, x1, y0, y1;
    uint64_t bytes;
    bool operator==(const MemoryWrite& o) const {
        return x0 == o.x0 && x1 == o.x1 && y0 == o.y0 && y1 == o.y1 && bytes == o.bytes;
    }
};
void PrintTo(const MemoryWrite& w, std::ostream* os);

// The firmware's display after Touchscreen::init() on a freshly brought-up board, called on the
// test thread, with the display controller's counters and log started afresh.
class DisplayFixture : public FirmwareFixture {
protected:
    void SetUp() override;

    sim::Lcd& lcd() { return board().lcd(); }
    const sim::Lcd::Counters& counters() { return lcd().counters(); }

    // Starts the counters and the log afresh, noting the window the controller holds now.
    void restartLog();
    // The memory writes (0x2C) since the log was restarted, in order.
    std::vector<MemoryWrite> writes();
    // Pixels of colour within the rectangle [x0, x1) x [y0, y1).
    int countColour(int x0, int y0, int x1, int y1, uint16_t colour);

private:
    MemoryWrite m_window{};
};
