#include "Eeprom.h"

#include "At24.h"
#include "Trace.h"

#include <algorithm>

namespace EEPROM {

namespace {

constexpr uint8_t kDevice = 0;
constexpr uint32_t kTimeoutMs = 1000;
constexpr uint32_t kEraseTimeoutMs = 100;
// Reads and writes go to the driver in pieces that finish well within the time limit at
// 100 kHz (16 pages, about 260 ms), so that a long settings text is not cut off by it.
constexpr unsigned long kPiece = 1024;

bool withinEeprom(unsigned long address, unsigned long length) {
    // The address is tested first, so the subtraction cannot wrap; adding address and length could
    // overflow and pass by mistake.
    return address <= size() && length <= size() - address;
}

// Hands the bytes to the driver's read or write in pieces, each within its own time limit.
template <typename Byte, typename Transfer>
bool inPieces(unsigned long address, Byte* data, unsigned long length, Transfer transfer) {
    // A length of 2500 goes out as 1024, 1024 and 452 bytes. A length of 0 makes no transfer and
    // counts as success.
    for (unsigned long done = 0; done < length;) {
        unsigned long piece = std::min(length - done, kPiece);
        if (!transfer(kDevice, address + done, data + done, piece, kTimeoutMs)) {
            return false;
        }
        done += piece;
    }
    return true;
}

bool writeBytes(unsigned long address, const unsigned char* data, unsigned long length) {
    return inPieces(address, data, length, at24_write);
}

} // namespace

unsigned long computeUserStorageAddr() { return 0; }
uint32_t magicCode() { return 0x17346FCC; }
uint32_t invalidCode() { return 0xDEADDEAD; }
unsigned long size() { return kAt24Size; }
static_assert(pageSize == kAt24PageSize, "the chip's page");

bool isConnected() { return at24_isConnected(kDevice); }

bool reportConnection() {
    bool connected = isConnected();
    if (connected) {
        TraceTrace(TraceLevel::Startup, "EEprom is connected");
    } else {
        TraceTrace(TraceLevel::Error, "EEprom not connected");
    }
    return connected;
}

unsigned long Stream::m_Address = 0;
unsigned long Stream::m_processed = 0;
unsigned long Stream::m_size = 0;
bool Stream::m_open = false;

bool Stream::OpenWrite(unsigned long address, unsigned long size, bool erase) {
    if (m_open || size == 0 || !withinEeprom(address, size) || !isConnected()) {
        return false;
    }
    if (erase && !at24_erase(kDevice, address, size, kEraseTimeoutMs)) {
        return false;
    }
    m_Address = address;
    m_processed = 0;
    m_size = size;
    m_open = true;
    return true;
}

bool Stream::OpenRead(unsigned long address) {
    if (m_open || !isConnected()) {
        return false;
    }
    m_Address = address;
    m_processed = 0;
    // Size 0 marks a stream opened for reading. OpenWrite refuses that size, so Write and Read can
    // tell the two modes apart.
    m_size = 0;
    m_open = true;
    return true;
}

bool Stream::Write(const unsigned char* data, unsigned long length) {
    if (!m_open || m_size == 0 || data == nullptr || length > m_size - m_processed) {
        return fail();
    }
    if (!writeBytes(m_Address, data, length)) {
        return fail();
    }
    m_Address += length;
    m_processed += length;
    if (m_processed == m_size) {
        Close();
    }
    return true;
}

// Reading to the end does not close the stream; the caller has to call Close before the next open.
bool Stream::Read(unsigned char* data, unsigned long length) {
    if (!m_open || m_size != 0 || data == nullptr || !withinEeprom(m_Address, length)) {
        return fail();
    }
    if (!inPieces(m_Address, data, length, at24_read)) {
        return fail();
    }
    m_Address += length;
    return true;
}

bool Stream::Close() {
    m_open = false;
    return true;
}

void storeLittleEndian(uint32_t value, unsigned char* bytes) {
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
    }
}

uint32_t loadLittleEndian(const unsigned char* bytes) {
    // The top byte is widened to unsigned before the shift, which keeps it out of the sign bit of
    // an int.
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

bool Stream::fail() {
    Close();
    return false;
}

} // namespace EEPROM
