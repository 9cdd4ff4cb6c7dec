/*
 * Converts between index lists such as "3,0" and a fixed array of key bytes. Each level is stored
 * as its index plus one, so a zero byte marks the end of the used levels. One parser serves both
 * text entry points: the constructor hands a failure to StmAssert, while fromText reports it as
 * false. fromIndex builds the same bytes from numbers, and toString turns them back into text.
 */
#include "MapKey.h"

#include "FatalError.h"
#include "StmAssert.h"

namespace {

enum class KeyText { Ok, TooManyParts, BadIndex };

// Reads "i[,j...]" into the key bytes. Empty pieces are skipped, as the text helpers' split
// does; a piece that is not a plain decimal number in range is a bad index.
KeyText parseKeyText(const std::string& text, std::array<uint8_t, mapkey::keysize>& bytes) {
    // Levels that are not given must be zero, because toString stops at the first zero byte.
    bytes.fill(0);
    unsigned level = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find(',', pos);
        if (end == std::string::npos) {
            end = text.size();
        }
        if (end > pos) {
            if (level == mapkey::keysize) {
                return KeyText::TooManyParts;
            }
            unsigned long value = 0;
            for (size_t i = pos; i < end; ++i) {
                const char c = text[i];
                // Testing value before it is multiplied keeps a long run of digits from
                // overflowing; the last digit is covered by the check after the loop.
                if (c < '0' || c > '9' || value > mapkey::maxIndex) {
                    return KeyText::BadIndex;
                }
                value = value * 10 + static_cast<unsigned long>(c - '0');
            }
            if (value > mapkey::maxIndex) {
                return KeyText::BadIndex;
            }
            // The shift by one keeps index 0 apart from an unused level: "0,2" becomes the bytes 1
            // and 3.
            bytes[level++] = static_cast<uint8_t>(value + 1);
        }
        pos = end + 1;
    }
    // Empty text and text made of commas alone hold no index and are refused.
    return level == 0 ? KeyText::BadIndex : KeyText::Ok;
}

} // namespace

mapkey::mapkey(const std::string& text) {
    const KeyText result = parseKeyText(text, m_bytes);
    StmAssert::Assert(result != KeyText::TooManyParts, __func__, __LINE__,
                      "parts.size() <= keysize", FatalCode::ParameterModel);
    StmAssert::Assert(result != KeyText::BadIndex, __func__, __LINE__, "v >=0 && v < 255",
                      FatalCode::ParameterModel);
}

// On failure out has already been cleared and may hold the levels read before the bad piece, so
// use it only after true.
bool mapkey::fromText(const std::string& text, mapkey& out) {
    return parseKeyText(text, out.m_bytes) == KeyText::Ok;
}

// Unlike the text form, an empty index is accepted here and gives a key with no used level.
bool mapkey::fromIndex(const std::vector<unsigned long>& index, mapkey& out) {
    if (index.size() > keysize) {
        return false;
    }
    out.m_bytes.fill(0);
    for (size_t level = 0; level < index.size(); ++level) {
        if (index[level] > maxIndex) {
            return false;
        }
        out.m_bytes[level] = static_cast<uint8_t>(index[level] + 1);
    }
    return true;
}

std::string mapkey::toString() const {
    std::string text;
    for (unsigned level = 0; level < keysize && m_bytes[level] != 0; ++level) {
        if (level != 0) {
            text += ',';
        }
        text += std::to_string(m_bytes[level] - 1);
    }
    return text;
}
