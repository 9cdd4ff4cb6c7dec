// The key under which a parameter stores one value per instance: one byte per index axis,
// packed into one word with the first axis in its most significant byte, so that keys order
// axis by axis.
#pragma once

#include "IndexVector.h"

#include <cstdint>
#include <string>

class mapkey {
public:
    static constexpr unsigned keysize = 4;
    static_assert(keysize == IndexVector::capacity && keysize == sizeof(uint32_t),
                  "one key byte per axis of an index vector, packed into a word");
    // Highest index an axis can hold; the byte holds the index plus 1, 0 marks an absent axis.
    static constexpr unsigned long maxIndex = 254;
    static_assert(IndexVector::none == maxIndex + 1, "the first index a key cannot hold");

    mapkey() = default;
    // From the key text of Parameter::computeIndex ("2,1"). More than keysize components or an
    // index outside 0..254 is an authoring fault and asserts.
    explicit mapkey(const std::string& text);
    mapkey(const mapkey& other) = default;
    mapkey& operator=(const mapkey& other) = default;

    // Parses a key text from outside (saved settings): false instead of an assertion when the
    // text is not 1 to keysize decimal components in range.
    static bool fromText(const std::string& text, mapkey& out);
    // Builds the key of an index vector; false when an index lies beyond maxIndex.
    static bool fromIndex(const IndexVector& index, mapkey& out) {
        uint32_t packed = 0;
        for (size_t level = 0; level < index.size(); ++level) {
            if (index[level] > maxIndex) {
                return false;
            }
            packed |= static_cast<uint32_t>(index[level] + 1) << shift(level);
        }
        out.m_packed = packed;
        return true;
    }

    bool operator<(const mapkey& other) const { return m_packed < other.m_packed; }
    bool operator==(const mapkey& other) const { return m_packed == other.m_packed; }
    std::string toString() const;
    uint8_t byte(unsigned level) const { return static_cast<uint8_t>(m_packed >> shift(level)); }

private:
    static constexpr unsigned shift(size_t level) {
        return 8 * (keysize - 1 - static_cast<unsigned>(level));
    }

    uint32_t m_packed = 0;
};
