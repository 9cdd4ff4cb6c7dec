/*
 * Decodes the byte stream and lines of the display into registers, a pixel memory and change
 * reports. receive() sends each byte, by the data/command line, to startCommand(), or as data to
 * takePixelBytes() during a memory write and to takeParameter() otherwise. Complete parameters
 * change the registers through applyParameters(); complete pixels reach the memory through
 * storePixel(). Whatever alters the visible picture ends in changed(), which calls the observer
 * once until takeScreen() re-arms it.
 */
#include "Lcd.h"

#include "Heap.h"

#include <algorithm>

namespace sim {

namespace {

enum Code : uint8_t {
    kSoftwareReset = 0x01,
    kSleepIn = 0x10,
    kSleepOut = 0x11,
    kDisplayOff = 0x28,
    kDisplayOn = 0x29,
    kColumnAddressSet = 0x2A,
    kPageAddressSet = 0x2B,
    kMemoryWrite = 0x2C,
    kMemoryAccessControl = 0x36,
    kPixelFormat = 0x3A,
    kMemoryWriteContinue = 0x3C,
};

// Parameter bytes a decoded command takes; -1 for commands that are only logged.
int parameterCount(uint8_t code) {
    switch (code) {
    case kColumnAddressSet:
    case kPageAddressSet:
        return 4;
    case kMemoryAccessControl:
    case kPixelFormat:
        return 1;
    case kSoftwareReset:
    case kSleepIn:
    case kSleepOut:
    case kDisplayOff:
    case kDisplayOn:
        return 0;
    default:
        return -1;
    }
}

constexpr uint8_t kFormatBits = 0x07; // the MCU interface's bits of the pixel format
constexpr uint8_t kFormat16 = 0x05;
constexpr uint8_t kFormat18 = 0x06;

// Keeps the top 5, 6 and 5 bits: 0xFC, 0x80, 0x04 become 31, 32 and 0, which is 0xFC00.
uint16_t rgb565From666(const uint8_t* bytes) {
    const unsigned red = bytes[0] >> 3;
    const unsigned green = bytes[1] >> 2;
    const unsigned blue = bytes[2] >> 3;
    return static_cast<uint16_t>(red << 11 | green << 5 | blue);
}

} // namespace

Lcd::Lcd(Cpu& cpu)
    : m_cpu(cpu), m_memory(static_cast<size_t>(kWidth) * kHeight, 0),
      m_readyAt(cpu.now() + kResetRecovery) {}

bool Lcd::ready() const { return m_resetLine && m_cpu.now() >= m_readyAt; }

// The ends are inclusive, so start equal to end is still one column or page.
bool Lcd::windowEmpty() const {
    return m_columns.start > m_columns.end || m_pages.start > m_pages.end;
}

size_t Lcd::bytesPerPixel() const { return (m_pixelFormat & kFormatBits) == kFormat16 ? 2 : 3; }

// Compares lit() before and after, so several registers changed together count as one change at
// most, and none if the panel stays dark or lit.
template <typename Change> void Lcd::changeLighting(Change change) {
    const bool before = lit();
    change();
    if (lit() != before) {
        changed();
    }
}

// Leaves m_memory alone. With m_command at -1, data bytes count as stray until the next command.
void Lcd::resetRegisters() {
    changeLighting([this] {
        m_sleeping = true;
        m_displayOn = false;
    });
    m_pixelFormat = 0x66;
    m_memoryAccess = 0;
    m_columns = {0, kWidth - 1};
    m_pages = {0, kHeight - 1};
    m_command = -1;
    m_writing = false;
    m_x = 0;
    m_y = 0;
    m_pixelFill = 0;
}

void Lcd::setReset(bool high) {
    // Only edges act; writing the same level again does not restart the recovery time.
    if (high == m_resetLine) {
        return;
    }
    m_resetLine = high;
    if (high) {
        m_readyAt = m_cpu.now() + kResetRecovery;
    } else {
        resetRegisters();
    }
}

void Lcd::setChipSelect(bool high) { m_selected = !high; }

void Lcd::setDataCommand(bool high) { m_data = high; }

void Lcd::setBacklight(bool high) {
    changeLighting([&] { m_backlight = high; });
}

void Lcd::receive(const uint8_t* data, size_t size) {
    if (!m_selected || !ready()) {
        m_counters.ignoredBytes += size;
        return;
    }
    m_counters.bytes += size;
    if (!m_data) {
        for (size_t i = 0; i < size; ++i) {
            startCommand(data[i]);
        }
        return;
    }
    // The log may have been emptied by clearCounters() in the middle of a command; its remaining
    // data is then left out of the log.
    if (!m_log.empty() && m_command >= 0) {
        m_log.back().dataBytes += size;
    }
    if (m_writing) {
        takePixelBytes(data, size);
        return;
    }
    for (size_t i = 0; i < size; ++i) {
        takeParameter(data[i]);
    }
}

void Lcd::startCommand(uint8_t code) {
    ++m_counters.commands;
    ++m_counters.byCommand[code];
    m_log.push_back(Command{code, 0, {}});
    if (m_log.size() > kLogCapacity) {
        m_log.pop_front();
    }
    m_command = code;
    m_parameters.clear();
    m_writing = false;
    // Drops a half-received pixel, which would otherwise shift the bytes of the next memory write.
    m_pixelFill = 0;
    switch (code) {
    case kSoftwareReset:
        resetRegisters();
        m_readyAt = m_cpu.now() + kResetRecovery;
        break;
    case kSleepIn:
    case kSleepOut:
        changeLighting([&] { m_sleeping = code == kSleepIn; });
        break;
    case kDisplayOff:
    case kDisplayOn:
        changeLighting([&] { m_displayOn = code == kDisplayOn; });
        break;
    case kMemoryWrite:
        m_x = m_columns.start;
        m_y = m_pages.start;
        m_writing = true;
        break;
    // Keeps m_x and m_y, so pixels go on where the last write stopped.
    case kMemoryWriteContinue:
        m_writing = true;
        break;
    default:
        break;
    }
}

void Lcd::takeParameter(uint8_t byte) {
    // Without a command nothing is wanted, so the byte is stray; -1 marks a command that is only
    // logged, and takes any number of bytes.
    const int wanted = m_command < 0 ? 0 : parameterCount(static_cast<uint8_t>(m_command));
    const bool logged = wanted < 0;
    if (!logged && m_parameters.size() >= static_cast<size_t>(wanted)) {
        ++m_counters.strayBytes;
        return;
    }
    m_parameters.push_back(byte);
    if (!m_log.empty() && m_log.back().parameters.size() < kLoggedParameters) {
        m_log.back().parameters.push_back(byte);
    }
    // Registers change only once the last parameter is in; a command cut short by another has no
    // effect.
    if (!logged && m_parameters.size() == static_cast<size_t>(wanted)) {
        applyParameters();
    }
    if (logged && m_parameters.size() > kLoggedParameters) {
        m_parameters.clear(); // only the log keeps them; bound what a long stream can hold
    }
}

void Lcd::applyParameters() {
    const auto word = [this](size_t at) {
        // High byte first: 0x01, 0xDF is 479.
        return static_cast<uint16_t>(m_parameters[at] << 8 | m_parameters[at + 1]);
    };
    switch (m_command) {
    case kColumnAddressSet:
        // The write position does not move here; the next memory write starts at the new corner.
        m_columns = {word(0), word(2)};
        break;
    case kPageAddressSet:
        m_pages = {word(0), word(2)};
        break;
    case kMemoryAccessControl:
        m_memoryAccess = m_parameters[0];
        break;
    case kPixelFormat: {
        const uint8_t bits = m_parameters[0] & kFormatBits;
        // Other formats leave the former one in force, so a pixel is always two or three bytes.
        if (bits == kFormat16 || bits == kFormat18) {
            m_pixelFormat = m_parameters[0];
        }
        break;
    }
    default:
        break;
    }
}

void Lcd::takePixelBytes(const uint8_t* data, size_t size) {
    const size_t perPixel = bytesPerPixel();
    for (size_t i = 0; i < size; ++i) {
        // m_pixelFill outlives the call, so a pixel may be split between two transfers.
        m_pixelBytes[m_pixelFill++] = data[i];
        if (m_pixelFill < perPixel) {
            continue;
        }
        m_pixelFill = 0;
        storePixel(perPixel == 2 ? static_cast<uint16_t>(m_pixelBytes[0] << 8 | m_pixelBytes[1])
                                 : rgb565From666(m_pixelBytes));
    }
}

void Lcd::storePixel(uint16_t colour) {
    ++m_counters.pixels;
    if (windowEmpty()) {
        ++m_counters.pixelsDropped;
        return;
    }
    if (m_x < kWidth && m_y < kHeight) {
        uint16_t& cell = m_memory[index(m_x, m_y)];
        // Rewriting the same colour is no change, and a new colour on a dark panel is stored
        // without a report; lighting the panel reports it later.
        if (cell != colour) {
            cell = colour;
            if (lit()) {
                changed();
            }
        }
    } else {
        ++m_counters.pixelsDropped;
    }
    // The position also advances for pixels beyond the panel, so the rest of the window stays in
    // place. Columns 10 to 12 run 10, 11, 12, then 10 on the next row.
    if (++m_x > m_columns.end) {
        m_x = m_columns.start;
        if (++m_y > m_pages.end) {
            m_y = m_pages.start;
        }
    }
}

void Lcd::changed() {
    ++m_changes;
    if (!m_changeReported && m_observer) {
        // Set before the call, so that an observer calling takeScreen() itself leaves the report
        // re-armed. With no observer it stays clear, and one set later gets the next change.
        m_changeReported = true;
        m_observer();
    }
}

Rgb565Image Lcd::memory() const { return Rgb565Image{kWidth, kHeight, m_memory}; }

Rgb565Image Lcd::screen() const {
    BoardScope board; // a copy for the host side
    if (lit()) {
        return memory();
    }
    return Rgb565Image{kWidth, kHeight, std::vector<uint16_t>(m_memory.size(), 0)};
}

Rgb565Image Lcd::takeScreen() {
    // Every change after this copy can call the observer again.
    m_changeReported = false;
    return screen();
}

void Lcd::clearCounters() {
    m_counters = Counters{};
    m_log.clear();
}

} // namespace sim
