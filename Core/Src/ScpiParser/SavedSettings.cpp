#include "SavedSettings.h"

#include "Blob.h"
#include "Database.h"
#include "Eeprom.h"
#include "Trace.h"

#include <algorithm>
#include <cstdio>

namespace SavedSettings {

namespace {

constexpr unsigned long kFirst = 0;
constexpr unsigned long kSecond = copySize;
static_assert(2 * copySize <= 32768, "both copies within the EEPROM");
// Reads of a copy's text for its checksum, a piece at a time.
constexpr size_t kPiece = 128;

// What a copy holds.
struct Copy {
    explicit Copy(unsigned long address) : base(address) {}

    unsigned long base;
    uint32_t marker = 0;
    uint32_t length = 0;
    // A text within the copy, a check code behind it, and the checksum holds.
    bool fits = false;
    bool checked = false;
    bool verified = false;
};

enum class Choice { First, Second, Legacy, Empty, WrongFormat, Damaged, ReadError };

bool readAt(unsigned long address, unsigned char* data, size_t length) {
    const bool read = EEPROM::Stream::OpenRead(address) && EEPROM::Stream::Read(data, length);
    EEPROM::Stream::Close();
    return read;
}

uint32_t checksumOf(const Copy& copy, const unsigned char* lengthField, bool& read) {
    uint32_t crc = crc32(lengthField, 4);
    unsigned char piece[kPiece];
    read = EEPROM::Stream::OpenRead(copy.base + headerSize);
    for (size_t done = 0; read && done < copy.length;) {
        const size_t length = std::min<size_t>(kPiece, copy.length - done);
        read = EEPROM::Stream::Read(piece, length);
        crc = crc32(piece, length, crc);
        done += length;
    }
    EEPROM::Stream::Close();
    return crc;
}

// Reads the copy's header and, behind a text that fits, its check code and the checksum of
// its text. False when the EEPROM fails a read.
bool inspect(Copy& copy) {
    unsigned char header[headerSize];
    if (!readAt(copy.base, header, sizeof header)) {
        return false;
    }
    copy.marker = EEPROM::loadLittleEndian(header);
    copy.length = EEPROM::loadLittleEndian(header + 4);
    copy.fits = copy.marker == EEPROM::magicCode() && copy.length <= textCapacity;
    if (!copy.fits) {
        return true;
    }
    unsigned char trailer[trailerSize];
    if (!readAt(copy.base + headerSize + copy.length, trailer, sizeof trailer)) {
        return false;
    }
    copy.checked = EEPROM::loadLittleEndian(trailer) == checkCode();
    if (!copy.checked) {
        return true;
    }
    bool read = false;
    copy.verified = checksumOf(copy, header + 4, read) == EEPROM::loadLittleEndian(trailer + 4);
    return read;
}

// The copy a recall takes, or why it takes none.
Choice choose(Copy& first, Copy& second) {
    if (!inspect(first)) {
        return Choice::ReadError;
    }
    if (first.marker == EEPROM::invalidCode()) {
        return Choice::Empty;
    }
    if (first.verified) {
        return Choice::First;
    }
    if (!inspect(second)) {
        return Choice::ReadError;
    }
    if (first.fits && !first.checked && second.marker != EEPROM::magicCode()) {
        return Choice::Legacy;
    }
    if (second.verified) {
        return Choice::Second;
    }
    // Where this firmware has saved (the second copy has its marker), any first copy that does
    // not verify is damaged; elsewhere only one whose check code shows it.
    return first.fits || second.marker == EEPROM::magicCode() ? Choice::Damaged
                                                              : Choice::WrongFormat;
}

Error::Info failure(uint8_t level, const char* trace, Error::errnumber number, const char* text) {
    TraceTrace(level, "%s", trace);
    return Error::Info(number, text);
}

Error::Info noAnswer() {
    return failure(TraceLevel::Error, "Cannot open EEprom", Error::MissingMassStorage,
                   "EEPROM does not answer");
}

Error::Info readError() {
    return failure(TraceLevel::Error, "Error reading EEprom", Error::MassStorageError,
                   "Error reading EEPROM");
}

// The text of a copy, read from the EEPROM a window at a time.
class CopyText : public BlobStorage {
public:
    explicit CopyText(const Copy& copy) : m_base(copy.base + headerSize), m_length(copy.length) {}

    bool write(const char*, size_t) override { return false; }
    size_t size() const override { return m_length; }
    bool read(size_t offset, char* data, size_t length) override {
        m_failed =
            m_failed || !readAt(m_base + offset, reinterpret_cast<unsigned char*>(data), length);
        return !m_failed;
    }
    bool failed() const { return m_failed; }

private:
    unsigned long m_base;
    size_t m_length;
    bool m_failed = false;
};

Error::Info readText(const Copy& copy, Database& database) {
    CopyText text(copy);
    Blob blob(text);
    database.readSettings(blob);
    return text.failed() ? readError() : Error::Info();
}

// The bytes of a copy, written through a buffer of one EEPROM page so that each page is written
// once, and the checksum of its length field and text.
class CopyWriter : public BlobStorage {
public:
    CopyWriter(unsigned long base, uint32_t length) : m_next(base), m_length(length) {
        unsigned char field[4];
        EEPROM::storeLittleEndian(length, field);
        m_crc = crc32(field, sizeof field);
    }

    // The text, summed.
    bool write(const char* data, size_t length) override {
        m_crc = crc32(reinterpret_cast<const unsigned char*>(data), length, m_crc);
        m_written += length;
        return put(reinterpret_cast<const unsigned char*>(data), length);
    }
    size_t size() const override { return 0; }
    bool read(size_t, char*, size_t) override { return false; }

    // The bytes around the text.
    bool put(const unsigned char* data, size_t length) {
        for (size_t i = 0; i < length && m_ok; ++i) {
            m_page[m_fill++] = data[i];
            if (++m_next % EEPROM::pageSize == 0) {
                flush();
            }
        }
        return m_ok;
    }
    bool flush() {
        m_ok = m_ok && (m_fill == 0 || EEPROM::Stream::Write(m_page, m_fill));
        m_fill = 0;
        return m_ok;
    }
    // The text came out as long as it was measured.
    bool textComplete() const { return m_ok && m_written == m_length; }
    uint32_t checksum() const { return m_crc; }

private:
    unsigned char m_page[EEPROM::pageSize];
    size_t m_fill = 0;
    unsigned long m_next;
    uint32_t m_length;
    size_t m_written = 0;
    uint32_t m_crc = 0;
    bool m_ok = true;
};

bool writeMarker(unsigned long base, uint32_t marker) {
    unsigned char bytes[4];
    EEPROM::storeLittleEndian(marker, bytes);
    return EEPROM::Stream::OpenWrite(base, sizeof bytes, false) &&
           EEPROM::Stream::Write(bytes, sizeof bytes);
}

// One copy: header, text, check code and checksum. With commitLast the copy carries the
// invalid marker until all of it is written, and its own marker then.
bool writeCopy(unsigned long base, Database& database, uint32_t length, bool commitLast) {
    if (!EEPROM::Stream::OpenWrite(base, headerSize + length + trailerSize, false)) {
        return false;
    }
    CopyWriter writer(base, length);
    unsigned char header[headerSize];
    EEPROM::storeLittleEndian(commitLast ? EEPROM::invalidCode() : EEPROM::magicCode(), header);
    EEPROM::storeLittleEndian(length, header + 4);
    writer.put(header, sizeof header);
    Blob blob(writer);
    database.writeSettings(blob);
    unsigned char trailer[trailerSize];
    EEPROM::storeLittleEndian(checkCode(), trailer);
    EEPROM::storeLittleEndian(writer.checksum(), trailer + 4);
    const bool written =
        writer.textComplete() && writer.put(trailer, sizeof trailer) && writer.flush();
    EEPROM::Stream::Close();
    return written && (!commitLast || writeMarker(base, EEPROM::magicCode()));
}

} // namespace

uint32_t checkCode() { return 0xA5C7E1F3; }

uint32_t crc32(const unsigned char* data, size_t length, uint32_t crc) {
    static constexpr uint32_t kNibbles[16] = {
        0x00000000, 0x1DB71064, 0x3B6E20C8, 0x26D930AC, 0x76DC4190, 0x6B6B51F4,
        0x4DB26158, 0x5005713C, 0xEDB88320, 0xF00F9344, 0xD6D6A3E8, 0xCB61B38C,
        0x9B64C2B0, 0x86D3D2D4, 0xA00AE278, 0xBDBDF21C,
    };
    crc = ~crc;
    for (size_t i = 0; i < length; ++i) {
        crc = kNibbles[(crc ^ data[i]) & 0x0F] ^ (crc >> 4);
        crc = kNibbles[(crc ^ (data[i] >> 4)) & 0x0F] ^ (crc >> 4);
    }
    return ~crc;
}

Error::Info save(Database& database, size_t length) {
    if (length > textCapacity) {
        TraceTrace(TraceLevel::Error, "Settings text of %lu bytes does not fit into the EEprom",
                   static_cast<unsigned long>(length));
        char text[80];
        std::snprintf(text, sizeof text, "Settings of %lu bytes do not fit into the EEPROM's %lu",
                      static_cast<unsigned long>(length), textCapacity);
        return Error::Info(Error::MediaFull, text);
    }
    if (!EEPROM::isConnected()) {
        return noAnswer();
    }
    Copy first(kFirst);
    Copy second(kSecond);
    const Choice found = choose(first, second);
    if (found == Choice::ReadError) {
        return readError();
    }
    // The copy a recall takes now is overwritten last.
    const bool secondHolds = found == Choice::Second;
    const unsigned long order[] = {secondHolds ? kFirst : kSecond, secondHolds ? kSecond : kFirst};
    for (unsigned long base : order) {
        if (!writeCopy(base, database, static_cast<uint32_t>(length), base == kSecond)) {
            return failure(TraceLevel::Error, "Error writing EEprom", Error::MassStorageError,
                           "Error writing EEPROM");
        }
    }
    return Error::Info();
}

Error::Info recall(Database& database) {
    if (!EEPROM::isConnected()) {
        return noAnswer();
    }
    Copy first(kFirst);
    Copy second(kSecond);
    switch (choose(first, second)) {
    case Choice::First:
    case Choice::Legacy:
        return readText(first, database);
    case Choice::Second:
        TraceTrace(TraceLevel::Error, "Recall storage damaged");
        TraceTrace(TraceLevel::Warning, "Recalling the second copy of the settings");
        return readText(second, database);
    case Choice::Empty:
        return failure(TraceLevel::Info, "Recall storage is empty", Error::ExecutionError,
                       "Recall storage is empty");
    case Choice::Damaged:
        return failure(TraceLevel::Error, "Recall storage damaged", Error::CorruptMedia,
                       "Recall storage damaged");
    case Choice::WrongFormat:
        return failure(TraceLevel::Error, "Recall storage has wrong format",
                       Error::MassStorageError, "Recall storage has wrong format");
    default:
        return readError();
    }
}

bool markEmpty() { return writeMarker(kFirst, EEPROM::invalidCode()); }

} // namespace SavedSettings
