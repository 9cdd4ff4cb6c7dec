// The EEPROM holding the saved settings, and byte streams over it. The record of the settings
// (SavedSettings) starts at computeUserStorageAddr() with a marker, magicCode() when settings are
// stored and invalidCode() when the storage was marked empty.
#pragma once

#include <cstdint>

namespace EEPROM {

unsigned long computeUserStorageAddr();
uint32_t magicCode();
uint32_t invalidCode();
// Bytes in the EEPROM; no stream reaches past them.
unsigned long size();
// A write within one page (aligned to it) takes one write cycle of the chip.
constexpr unsigned long pageSize = 64;
// The multi-byte fields of the stored settings are little-endian.
void storeLittleEndian(uint32_t value, unsigned char* bytes);
uint32_t loadLittleEndian(const unsigned char* bytes);

// The EEPROM answers on the bus.
bool isConnected();
// isConnected(), traced for the start-up log.
bool reportConnection();

// One byte stream over the EEPROM at a time. Every failure of Write and Read closes the stream.
// Reads and writes reach the driver in pieces of 1 KiB, each with a time limit of 1000 ms, so
// that a hung bus ends a transfer while a long settings text still fits.
class Stream {
public:
    // Fails when a stream is open, the EEPROM does not answer, size is 0 or address + size
    // lies beyond the EEPROM. With erase the announced area is filled with 0xFF first, and a
    // failed erase leaves the stream closed.
    static bool OpenWrite(unsigned long address, unsigned long size, bool erase);
    // Fails when a stream is open or the EEPROM does not answer.
    static bool OpenRead(unsigned long address);
    // Fails when no write stream is open, or length exceeds what remains of the announced
    // size. Once the announced size is written the stream closes, so a further Write fails,
    // even of nothing.
    static bool Write(const unsigned char* data, unsigned long length);
    // Fails when no read stream is open or the bytes lie beyond the EEPROM.
    static bool Read(unsigned char* data, unsigned long length);
    // Closes the stream.
    static bool Close();

private:
    static bool fail();

    static unsigned long m_Address;
    static unsigned long m_processed;
    static unsigned long m_size;
    static bool m_open;
};

} // namespace EEPROM
