/*
 * Stores settings as text in m_data, one static string shared by all Blob objects, and reads them
 * back. Writing appends; reading moves m_readPos across fields that end at a tab or line feed. A
 * failed read clears m_good, which stays false until rewind, so one check after a series of reads
 * is enough.
 */
#include "Blob.h"

#include <climits>
#include <cstdint>
#include <cstring>

std::string Blob::m_data;

namespace {

bool isDelimiter(char c) { return c == '\t' || c == '\n'; }

// A signed decimal integer of 32 bits: optional '-', 1 to 10 digits, nothing else.
bool parseInt32(const std::string& text, long& out) {
    size_t pos = text.empty() || text[0] != '-' ? 0 : 1;
    const bool negative = pos == 1;
    if (pos == text.size()) {
        return false;
    }
    int64_t value = 0;
    for (; pos < text.size(); ++pos) {
        // Checking before the multiplication keeps value far inside 64 bits. 2147483648 gets
        // through the loop because it is valid with a '-'; without one the range check below
        // rejects it.
        if (text[pos] < '0' || text[pos] > '9' || value > INT32_MAX + int64_t{1}) {
            return false;
        }
        value = value * 10 + (text[pos] - '0');
    }
    value = negative ? -value : value;
    if (value < INT32_MIN || value > INT32_MAX) {
        return false;
    }
    out = static_cast<long>(value);
    return true;
}

} // namespace

Blob& Blob::operator<<(long value) {
    m_data += std::to_string(value);
    return *this;
}

Blob& Blob::operator<<(unsigned value) {
    m_data += std::to_string(value);
    return *this;
}

bool Blob::readField(std::string& out, unsigned limit) {
    out.clear();
    if (m_readPos >= m_data.size()) {
        m_good = false;
        return false;
    }
    size_t end = m_readPos;
    while (end < m_data.size() && !isDelimiter(m_data[end])) {
        ++end;
    }
    // An overlong field leaves out empty but is still skipped, so the next read starts at the
    // following field.
    if (end - m_readPos > limit) {
        m_good = false;
    } else {
        out.assign(m_data, m_readPos, end - m_readPos);
    }
    m_readPos = static_cast<unsigned>(end < m_data.size() ? end + 1 : end);
    return m_good;
}

// For a line feed not yet consumed: readField already takes the one that ends its field.
bool Blob::readLineEnd() {
    if (m_readPos < m_data.size() && m_data[m_readPos] == '\n') {
        ++m_readPos;
        return m_good;
    }
    m_good = false;
    return false;
}

Blob& Blob::operator>>(long& out) {
    out = 0;
    std::string field;
    // After an earlier failure readField returns false, and out stays 0 even for a good number.
    if (readField(field, integerFieldLimit) && !parseInt32(field, out)) {
        out = 0;
        m_good = false;
    }
    return *this;
}

Blob& Blob::operator>>(int& out) {
    long value = 0;
    *this >> value;
    out = static_cast<int>(value);
    return *this;
}

Blob& Blob::operator>>(std::string& out) {
    readField(out, stringFieldLimit);
    return *this;
}

// The buffer needs length + 1 bytes, as the terminator comes on top.
bool Blob::getline(char* buffer, unsigned length) {
    std::string field;
    readField(field, length);
    std::memcpy(buffer, field.data(), field.size());
    buffer[field.size()] = '\0';
    return m_good;
}

void Blob::rewind(unsigned position) {
    m_readPos = position;
    m_good = true;
}
