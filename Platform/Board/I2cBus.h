#pragma once

#include "Cpu.h"

#include <array>
#include <cstdint>

namespace sim {

// A device on an I2C bus as the master drives it, one condition or byte at a time.
class I2cDevice {
public:
    virtual ~I2cDevice() = default;
    // A start or repeated start followed by this device's address: true acknowledges.
    virtual bool select(bool read) = 0;
    // A byte from the master: true acknowledges.
    virtual bool receive(uint8_t byte) = 0;
    // A byte for the master.
    virtual uint8_t transmit() = 0;
    // A stop condition: the transaction with this device ends.
    virtual void stop() = 0;
};

// An I2C bus seen from its master: devices answer at their 7-bit addresses, an address nobody
// answers is not acknowledged. Every condition and byte occupies the bus for its bit times
// (9 clocks a byte with its acknowledge, one for a start or a stop), which the CPU spends
// while interrupts keep being served.
class I2cBus {
public:
    explicit I2cBus(Cpu& cpu) : m_cpu(cpu) {}

    void attach(uint8_t address7, I2cDevice* device);
    void setClock(uint32_t hz) { m_clockHz = hz; }
    uint32_t clock() const { return m_clockHz; }

    // A start (or repeated start) and the 8-bit address, whose bit 0 selects reading: true when
    // a device acknowledged.
    bool start(uint8_t address8);
    // A byte to the selected device: true when acknowledged.
    bool write(uint8_t byte);
    // A byte from the selected device; 0xFF (the released line) when none is selected.
    uint8_t read();
    void stop();

private:
    void occupy(unsigned clocks);

    Cpu& m_cpu;
    uint32_t m_clockHz = 100000;
    std::array<I2cDevice*, 128> m_devices{};
    I2cDevice* m_selected = nullptr;
};

} // namespace sim
