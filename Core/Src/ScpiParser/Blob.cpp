#include "Blob.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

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

// ---- StringStorage ----

bool StringStorage::write(const char* data, size_t length) {
    m_text.append(data, length);
    return true;
}

bool StringStorage::read(size_t offset, char* data, size_t length) {
    if (offset > m_text.size() || length > m_text.size() - offset) {
        return false;
    }
    std::memcpy(data, m_text.data() + offset, length);
    return true;
}

// ---- Writing ----

void Blob::write(const char* data, size_t length) {
    if (!m_writeFailed && length > 0) {
        m_writeFailed = !m_storage.write(data, length);
    }
}

Blob& Blob::operator<<(long value) {
    char text[16];
    const int length = std::snprintf(text, sizeof text, "%ld", value);
    write(text, static_cast<size_t>(length));
    return *this;
}

Blob& Blob::operator<<(unsigned value) {
    char text[16];
    const int length = std::snprintf(text, sizeof text, "%u", value);
    write(text, static_cast<size_t>(length));
    return *this;
}

Blob& Blob::operator<<(char c) {
    write(&c, 1);
    return *this;
}

Blob& Blob::operator<<(std::string_view text) {
    write(text.data(), text.size());
    return *this;
}

// ---- Reading ----

size_t Blob::remaining() const {
    const size_t size = m_storage.size();
    return m_readPos < size ? size - m_readPos : 0;
}

bool Blob::peek(char& c) {
    if (m_readPos < m_windowStart || m_readPos >= m_windowStart + m_windowLength) {
        const size_t size = m_storage.size();
        if (m_readPos >= size) {
            return false;
        }
        const size_t length = std::min(kWindow, size - m_readPos);
        if (!m_storage.read(m_readPos, m_window, length)) {
            m_good = false;
            return false;
        }
        m_windowStart = m_readPos;
        m_windowLength = length;
    }
    c = m_window[m_readPos - m_windowStart];
    return true;
}

bool Blob::readField(std::string& out, unsigned limit) {
    out.clear();
    char c = 0;
    if (!peek(c)) {
        m_good = false;
        return false;
    }
    // The field is read to its end also when it is too long, so that the next one follows.
    bool tooLong = false;
    while (!isDelimiter(c)) {
        if (out.size() < limit) {
            out += c;
        } else {
            tooLong = true;
        }
        ++m_readPos;
        if (!peek(c)) {
            break;
        }
    }
    if (peek(c)) {
        ++m_readPos; // the delimiter
    }
    if (tooLong) {
        out.clear();
        m_good = false;
    }
    return m_good;
}

bool Blob::readLineEnd() {
    char c = 0;
    if (peek(c) && c == '\n') {
        ++m_readPos;
        return m_good;
    }
    m_good = false;
    return false;
}

bool Blob::skipLine() {
    for (char c = 0; peek(c); ++m_readPos) {
        if (c == '\n') {
            ++m_readPos;
            return m_good;
        }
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

void Blob::rewind(size_t position) {
    m_readPos = position;
    m_good = true;
}
