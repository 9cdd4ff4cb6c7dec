/*
 * Brings the board up with the touchscreen initialised and turns the display controller's command
 * log into a list of memory writes that tests can compare. Column and page commands move a running
 * window, and a memory write is recorded with the window in force at that moment. The list covers
 * what came after the last restartLog(), which notes the controller's current window because
 * clearing the log loses the commands that set it.
 */
#include "DisplayFixture.h"

#include "Touchscreen.h"

void DisplayFixture::SetUp() {
    FirmwareFixture::SetUp();
    bringUp();
    Touchscreen::init();
    restartLog();
}

void DisplayFixture::restartLog() {
    lcd().clearCounters();
    m_window = {lcd().columns().start, lcd().columns().end, lcd().pages().start, lcd().pages().end,
                0};
}

std::vector<MemoryWrite> DisplayFixture::writes() {
    std::vector<MemoryWrite> result;
    // Starts from the noted window, since a write may come without a new window command.
    MemoryWrite window = m_window;
    auto range = [](const sim::Lcd::Command& command, int& start, int& end) {
        if (command.parameters.size() == 4) {
            // Each bound arrives high byte first: 0x01, 0xDF is column 479.
            start = command.parameters[0] << 8 | command.parameters[1];
            end = command.parameters[2] << 8 | command.parameters[3];
        }
    };
    for (const sim::Lcd::Command& command : lcd().log()) {
        if (command.code == 0x2A) {
            range(command, window.x0, window.x1);
        } else if (command.code == 0x2B) {
            range(command, window.y0, window.y1);
        } else if (command.code == 0x2C) {
            window.bytes = command.dataBytes;
            result.push_back(window);
        }
    }
    return result;
}

int DisplayFixture::countColour(int x0, int y0, int x1, int y1, uint16_t colour) {
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            count += lcd().pixel(x, y) == colour;
        }
    }
    return count;
}

void PrintTo(const MemoryWrite& w, std::ostream* os) {
    *os << "(" << w.x0 << ".." << w.x1 << ", " << w.y0 << ".." << w.y1 << ": " << w.bytes
        << " bytes)";
}
