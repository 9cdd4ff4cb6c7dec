// The EEPROM holding the saved settings, and byte streams over it.
//
// Layout of the settings record at computeUserStorageAddr() (little-endian):
//   0  4  marker: magicCode() when settings are stored, invalidCode() when marked empty
//   4  4  length L of the settings text
//   8  L  the settings text
//
// A write stream of 4 bytes or more treats its first 4 bytes as such a marker and commits the
// record with it: opening the stream writes invalidCode() there first, the marker the caller
// writes is held back, and it reaches the EEPROM only after the last announced byte has been
// written. A save cut short at any point (power loss, a bus error, a Close() before the end)
// therefore leaves either the previous record, untouched until the stream opens, or a record
// whose marker is not magicCode(), which a recall rejects; never old and new bytes mixed.
#pragma once

#include <cstdint>

namespace EEPROM {

unsigned long computeUserStorageAddr();
uint32_t magicCode();
uint32_t invalidCode();
// Bytes in the EEPROM; no stream reaches past them.
unsigned long size();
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
    // lies beyond the EEPROM. With erase the announced area is filled with 0xFF (behind the
    // marker) and a failed erase leaves the stream closed.
    static bool OpenWrite(unsigned long address, unsigned long size, bool erase);
    // Fails when a stream is open or the EEPROM does not answer.
    static bool OpenRead(unsigned long address);
    // Fails when no write stream is open, or length exceeds what remains of the announced
    // size. Once the announced size is written the record is committed and the stream closes,
    // so a further Write fails, even of nothing.
    static bool Write(const unsigned char* data, unsigned long length);
    // Fails when no read stream is open or the bytes lie beyond the EEPROM.
    static bool Read(unsigned char* data, unsigned long length);
    // Closes the stream; a write stream closed early leaves its record uncommitted.
    static bool Close();

private:
    static bool commit();
    static bool fail();

    static unsigned long m_Address;
    static unsigned long m_processed;
    static unsigned long m_size;
    static bool m_open;
    static unsigned char m_marker[4];
};

} // namespace EEPROM
