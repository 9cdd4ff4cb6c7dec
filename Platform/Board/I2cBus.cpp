/*
 * Plays the master's side of the bus: each condition or byte first charges its bit times to the
 * CPU, then goes to the device that the last start() selected. The charge comes before the
 * BoardScope, so firmware code that runs meanwhile is not counted as the board's.
 */
#include "I2cBus.h"

#include "Heap.h"

namespace sim {

namespace {
constexpr unsigned kClocksPerByte = 9; // eight data bits and the acknowledge
} // namespace

void I2cBus::attach(uint8_t address7, I2cDevice* device) { m_devices[address7 & 0x7F] = device; }

void I2cBus::occupy(unsigned clocks) {
    // 10 clocks at 100000 Hz take 100 microseconds; a clock of 0 costs no time instead of dividing
    // by zero.
    m_cpu.charge(m_clockHz == 0 ? 0 : kSecond * clocks / m_clockHz);
}

bool I2cBus::start(uint8_t address8) {
    occupy(1 + kClocksPerByte);
    BoardScope board;
    // 0xA1 is address 0x50 with the read bit set. A repeated start to the same device sends it no
    // stop.
    I2cDevice* device = m_devices[address8 >> 1];
    if (m_selected != nullptr && m_selected != device) {
        m_selected->stop();
    }
    m_selected = device != nullptr && device->select(address8 & 1) ? device : nullptr;
    return m_selected != nullptr;
}

bool I2cBus::write(uint8_t byte) {
    occupy(kClocksPerByte);
    BoardScope board;
    return m_selected != nullptr && m_selected->receive(byte);
}

uint8_t I2cBus::read() {
    occupy(kClocksPerByte);
    BoardScope board;
    return m_selected != nullptr ? m_selected->transmit() : 0xFF;
}

void I2cBus::stop() {
    occupy(1);
    BoardScope board;
    if (m_selected != nullptr) {
        m_selected->stop();
        m_selected = nullptr;
    }
}

} // namespace sim
