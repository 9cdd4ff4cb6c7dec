// The saved settings in the EEPROM: two complete copies of the settings text, each with a
// checksum, written one after the other so that a save cut short at any byte leaves the
// previous settings or the new ones to recall.
//
// Copy 1 at computeUserStorageAddr(), the layout every firmware reads (little-endian):
//   0      4  marker: magicCode() when settings are stored, invalidCode() when marked empty
//   4      4  length L of the settings text
//   8      L  the settings text
//   8 + L  4  checkCode(): a checksum follows; readers of the layout above never look here
//  12 + L  4  CRC-32 of the length field and the text
// Copy 2, the same record, at copySize (the upper half of the EEPROM).
//
// A recall takes copy 1 when its checksum holds, else copy 2 when its checksum holds; copy 1
// marked empty recalls nothing. A copy 1 without a check code, while copy 2 was never
// completed, is a record of an earlier firmware and is recalled as it is. Where copy 2 was
// completed once, a copy 1 that does not verify is damaged. A save writes first
// the copy that a recall would not take (copy 2 unless only copy 2 holds the settings), then
// the other one; copy 2 gets its marker only once all of it is written.
#pragma once

#include "Error.h"

#include <cstddef>
#include <cstdint>

class Database;

namespace SavedSettings {

// Each copy takes half of the 32 KiB EEPROM: its header, its text and its checksum.
constexpr unsigned long copySize = 16384;
constexpr unsigned long headerSize = 8;
constexpr unsigned long trailerSize = 8;
// The longest settings text that can be saved.
constexpr unsigned long textCapacity = copySize - headerSize - trailerSize;

uint32_t checkCode();
// CRC-32 (the polynomial of IEEE 802.3, reflected) of length bytes, continuing crc.
uint32_t crc32(const unsigned char* data, size_t length, uint32_t crc = 0);

// The settings text of database, of length bytes as measured before.
Error::Info save(Database& database, size_t length);
// Hands the stored settings text to database.readSettings.
Error::Info recall(Database& database);
// Marks the storage empty (the factory preset): the invalid marker at the start of copy 1.
bool markEmpty();

} // namespace SavedSettings
