#pragma once

#include "I2cBus.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

// An AT24C256 serial EEPROM: 32 KiB behind 16-bit memory addresses, written in 64-byte pages.
// A write transaction latches its bytes into the page of its start address, the address
// wrapping inside that page as on the chip; the stop condition starts the write cycle, during
// which the chip acknowledges nothing. Reads run on through the whole memory and wrap at its
// end. With a file the contents survive the process; a new file reads 0xFF.
class At24 : public I2cDevice {
public:
    static constexpr uint8_t kAddress = 0x50; // 7-bit; 0xA0 as the 8-bit write address
    static constexpr uint32_t kSize = 32768;
    static constexpr uint32_t kPageSize = 64;
    static constexpr Nanos kWriteCycle = 5 * kMillisecond;

    // A completed write transaction: its start address and the data bytes it carried.
    struct PageWrite {
        uint32_t address;
        uint32_t length;
        bool operator==(const PageWrite& other) const {
            return address == other.address && length == other.length;
        }
    };

    // file empty: nothing kept on disk.
    At24(Cpu& cpu, const std::string& file);
    ~At24() override;
    At24(const At24&) = delete;
    At24& operator=(const At24&) = delete;

    bool select(bool read) override;
    bool receive(uint8_t byte) override;
    uint8_t transmit() override;
    void stop() override;

    // Host side, for tests and tools.
    const std::array<uint8_t, kSize>& contents() const { return m_memory; }
    // Stores bytes as another firmware could have left them (no write cycle, kept on disk).
    void load(uint32_t address, const std::vector<uint8_t>& bytes);
    // The chip loses its supply once count more data bytes have been latched: those bytes are
    // programmed, then it answers nothing until the board is built anew.
    void cutPowerAfter(uint64_t count);
    bool powered() const { return m_powered; }
    // The page writes of this run, the most recent kPageWriteLog at the most.
    const std::vector<PageWrite>& pageWrites() const { return m_pageWrites; }
    static constexpr size_t kPageWriteLog = 65536;

private:
    enum class Phase { AddressHigh, AddressLow, Data, Read };

    bool busy() const { return m_cpu.now() < m_busyUntil; }
    void program();
    void persist(uint32_t address, uint32_t length) const;

    Cpu& m_cpu;
    int m_fd = -1;
    std::array<uint8_t, kSize> m_memory;
    bool m_powered = true;
    uint64_t m_bytesUntilCut = UINT64_MAX;
    Nanos m_busyUntil = 0;

    Phase m_phase = Phase::AddressHigh;
    uint32_t m_address = 0; // the chip's address counter
    uint32_t m_pageStart = 0;
    uint32_t m_received = 0;
    std::array<uint8_t, kPageSize> m_latch{};
    std::bitset<kPageSize> m_latched;

    std::vector<PageWrite> m_pageWrites;
};

} // namespace sim
