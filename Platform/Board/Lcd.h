#pragma once

#include "Cpu.h"
#include "Rgb565Image.h"
#include "Spi.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace sim {

// The display's controller (MIPI DCS command set of the ILI9341 family) on a 480 x 320 panel,
// landscape, as the board wires it: SPI data, chip select (low selects), data/command (low: the
// byte is a command), reset (low holds the controller in reset) and the backlight (high: on).
//
// Decoded: column and page address set (0x2A, 0x2B: start and end, high byte first), memory write
// and memory write continue (0x2C, 0x3C), software reset (0x01), sleep in and out (0x10, 0x11),
// display off and on (0x28, 0x29), pixel format (0x3A: 16 bits a pixel, high byte first, or 18
// bits in three bytes) and memory access control (0x36, recorded, the panel's orientation is
// fixed). Every other command and its parameters are only logged. As on the chip:
//   - a command ends the memory write before it; data bytes that no command takes (a pixel burst
//     outside a memory write, parameters past the last one) go nowhere;
//   - a memory write starts at the window's top-left corner and runs along the row, wrapping to the
//     next row at the window's end column and to the top at its end page; a window whose start
//     lies past its end takes no pixels, nor does the area beyond the panel;
//   - after a hardware reset (the rising edge of the reset line) or a software reset the
//     controller ignores every byte for 5 ms; it then starts asleep with the display off, the
//     window on the whole panel and 18-bit pixels; display memory survives resets;
//   - the panel shows its memory only while the backlight is on, the display on and the
//     controller awake; otherwise it is dark.
class Lcd : public SpiDevice {
public:
    static constexpr int kWidth = 480;
    static constexpr int kHeight = 320;
    static constexpr Nanos kResetRecovery = 5 * kMillisecond;
    // Parameters kept per logged command, and commands kept in the log (the latest ones).
    static constexpr size_t kLoggedParameters = 16;
    static constexpr size_t kLogCapacity = 4096;

    struct Range {
        uint16_t start;
        uint16_t end; // inclusive
    };

    struct Counters {
        uint64_t bytes = 0;         // taken while selected: commands, parameters and pixel data
        uint64_t commands = 0;      // command bytes
        uint64_t pixels = 0;        // complete pixels of memory writes, also those that fell off
        uint64_t pixelsDropped = 0; // pixels outside the panel or into an empty window
        uint64_t strayBytes = 0;    // data bytes no command took
        uint64_t ignoredBytes = 0;  // bytes clocked while not selected, in reset or recovering
        std::array<uint64_t, 256> byCommand{};
    };

    // A command as the controller got it: its parameter bytes (the first kLoggedParameters; none
    // for memory writes, whose data only counts) and how many data bytes followed it.
    struct Command {
        uint8_t code;
        uint64_t dataBytes;
        std::vector<uint8_t> parameters;
    };

    explicit Lcd(Cpu& cpu);

    // The lines from the MCU.
    void setReset(bool high);
    void setChipSelect(bool high);
    void setDataCommand(bool high);
    void setBacklight(bool high);

    void receive(const uint8_t* data, size_t size) override;

    // Display memory, and what the panel shows (memory when lit, black when dark).
    uint16_t pixel(int x, int y) const { return m_memory[index(x, y)]; }
    Rgb565Image memory() const;
    Rgb565Image screen() const;
    // Any thread's view taken on the CPU thread: the screen, re-arming the change observer.
    Rgb565Image takeScreen();

    bool backlightOn() const { return m_backlight; }
    bool displayOn() const { return m_displayOn; }
    bool sleeping() const { return m_sleeping; }
    bool lit() const { return m_backlight && m_displayOn && !m_sleeping; }
    uint8_t pixelFormat() const { return m_pixelFormat; }
    uint8_t memoryAccessControl() const { return m_memoryAccess; }
    Range columns() const { return m_columns; }
    Range pages() const { return m_pages; }

    const Counters& counters() const { return m_counters; }
    const std::deque<Command>& log() const { return m_log; }
    // Starts the counters and the log afresh.
    void clearCounters();

    // Called on the CPU thread at the first change of what the panel shows after takeScreen()
    // (or since power-on): a pixel written with a new value, or the panel lit or darkened.
    void setChangeObserver(std::function<void()> observer) { m_observer = std::move(observer); }
    // Changes of what the panel shows since power-on.
    uint64_t changeCount() const { return m_changes; }

private:
    static size_t index(int x, int y) { return static_cast<size_t>(y) * kWidth + x; }
    bool ready() const;
    bool windowEmpty() const;
    size_t bytesPerPixel() const;
    void resetRegisters();
    void startCommand(uint8_t code);
    void takeParameter(uint8_t byte);
    void applyParameters();
    void takePixelBytes(const uint8_t* data, size_t size);
    void storePixel(uint16_t colour);
    void changed();
    // Applies change and reports a change when it lit or darkened the panel.
    template <typename Change> void changeLighting(Change change);

    Cpu& m_cpu;
    std::vector<uint16_t> m_memory;

    bool m_resetLine = true;
    bool m_selected = false;
    bool m_data = true;
    bool m_backlight = false;
    Nanos m_readyAt = 0;

    bool m_sleeping = true;
    bool m_displayOn = false;
    uint8_t m_pixelFormat = 0x66;
    uint8_t m_memoryAccess = 0;
    Range m_columns{0, kWidth - 1};
    Range m_pages{0, kHeight - 1};

    int m_command = -1; // the command taking data; -1: none
    std::vector<uint8_t> m_parameters;
    bool m_writing = false; // a memory write takes pixels
    int m_x = 0;
    int m_y = 0;
    uint8_t m_pixelBytes[3] = {};
    size_t m_pixelFill = 0;

    Counters m_counters;
    std::deque<Command> m_log;
    std::function<void()> m_observer;
    bool m_changeReported = false;
    uint64_t m_changes = 0;
};

} // namespace sim
