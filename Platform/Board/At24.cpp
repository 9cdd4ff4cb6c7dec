/*
 * Simulates the serial EEPROM as a state machine driven by the I2C bus. select opens a
 * transaction, receive takes two address bytes and then data into a page latch, and stop programs
 * the latch into memory and starts the busy time. transmit reads straight from memory at the
 * address counter. Programmed pages are also written to the backing file, if one is open.
 */
#include "At24.h"

#include <fcntl.h>
#include <unistd.h>

namespace sim {

At24::At24(Cpu& cpu, const std::string& file) : m_cpu(cpu) {
    m_memory.fill(0xFF);
    if (file.empty()) {
        return;
    }
    m_fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (m_fd < 0) {
        return;
    }
    ssize_t n = ::pread(m_fd, m_memory.data(), kSize, 0);
    if (n < static_cast<ssize_t>(kSize)) {
        persist(0, kSize); // a new or short file: the missing part reads 0xFF from now on
    }
}

At24::~At24() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

bool At24::select(bool read) {
    // Refusing the address during the write cycle lets the firmware poll for its end.
    if (!m_powered || busy()) {
        return false;
    }
    m_latched.reset();
    m_received = 0;
    // A read without a preceding address continues at the address counter.
    m_phase = read ? Phase::Read : Phase::AddressHigh;
    return true;
}

bool At24::receive(uint8_t byte) {
    if (!m_powered) {
        return false;
    }
    switch (m_phase) {
    case Phase::AddressHigh:
        // Only 15 address bits count: a high byte of 0x81 gives 0x8100, which is masked to 0x0100.
        m_address =
            (uint32_t{byte} << 8) & (kSize - 1); // the chip ignores the address bits it lacks
        m_phase = Phase::AddressLow;
        return true;
    case Phase::AddressLow:
        m_address |= byte;
        m_pageStart = m_address;
        m_phase = Phase::Data;
        return true;
    case Phase::Data:
        break;
    case Phase::Read:
        return false;
    }
    uint32_t offset = m_address % kPageSize;
    m_latch[offset] = byte;
    m_latched.set(offset);
    // The address wraps inside its page: after a byte at 0x7F (offset 63) it goes back to 0x40.
    m_address = m_address - offset + (offset + 1) % kPageSize;
    ++m_received;
    // UINT64_MAX means no cut is planned. The byte that brings the count to 0 is still programmed
    // with the rest of the latch.
    if (m_bytesUntilCut != UINT64_MAX && --m_bytesUntilCut == 0) {
        program();
        m_powered = false;
    }
    return true;
}

uint8_t At24::transmit() {
    if (!m_powered) {
        return 0xFF;
    }
    uint8_t byte = m_memory[m_address];
    m_address = (m_address + 1) % kSize;
    return byte;
}

void At24::stop() {
    // A write that carried only an address, as before a random read, programs nothing and starts
    // no write cycle.
    if (!m_powered || m_phase != Phase::Data || m_received == 0) {
        return;
    }
    program();
    // Dropping the older half at once avoids shifting the whole log on each further write.
    if (m_pageWrites.size() == kPageWriteLog) {
        m_pageWrites.erase(m_pageWrites.begin(), m_pageWrites.begin() + kPageWriteLog / 2);
    }
    m_pageWrites.push_back({m_pageStart, m_received});
    m_busyUntil = m_cpu.now() + kWriteCycle;
}

void At24::program() {
    const uint32_t page = m_pageStart - m_pageStart % kPageSize;
    for (uint32_t offset = 0; offset < kPageSize; ++offset) {
        // Bytes of the page that the transaction did not send keep their contents.
        if (m_latched.test(offset)) {
            m_memory[page + offset] = m_latch[offset];
        }
    }
    m_latched.reset();
    persist(page, kPageSize);
}

void At24::cutPowerAfter(uint64_t count) {
    m_bytesUntilCut = count;
    // A count of 0 cuts the power at once; no count brings it back.
    m_powered = m_powered && count > 0;
}

void At24::load(uint32_t address, const std::vector<uint8_t>& bytes) {
    for (size_t i = 0; i < bytes.size() && address + i < kSize; ++i) {
        m_memory[address + i] = bytes[i];
    }
    persist(0, kSize);
}

void At24::persist(uint32_t address, uint32_t length) const {
    if (m_fd < 0) {
        return;
    }
    if (::pwrite(m_fd, m_memory.data() + address, length, address) !=
        static_cast<ssize_t>(length)) {
        return; // a full disk loses the write, as a worn-out chip would
    }
}

} // namespace sim
