// The key under which a parameter stores one value per instance: one byte per index axis.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class mapkey {
public:
    static constexpr unsigned keysize = 4;
    // Highest index an axis can hold; the byte holds the index plus 1, 0 marks an absent axis.
    static constexpr unsigned long maxIndex = 254;

    mapkey() = default;
    // From the key text of Parameter::computeIndex ("2,1"). More than keysize components or an
    // index outside 0..254 is an authoring fault and asserts.
    explicit mapkey(const std::string& text);
    mapkey(const mapkey& other) = default;
    mapkey& operator=(const mapkey& other) = default;

    // Parses a key text from outside (saved settings): false instead of an assertion when the
    // text is not 1 to keysize decimal components in range.
    static bool fromText(const std::string& text, mapkey& out);
    // Builds the key of an index vector; false when it has more than keysize axes or an index
    // beyond maxIndex.
    static bool fromIndex(const std::vector<unsigned long>& index, mapkey& out);

    bool operator<(const mapkey& other) const {
        return std::memcmp(m_bytes.data(), other.m_bytes.data(), keysize) < 0;
    }
    bool operator==(const mapkey& other) const { return m_bytes == other.m_bytes; }
    std::string toString() const;
    uint8_t byte(unsigned level) const { return m_bytes[level]; }

private:
    std::array<uint8_t, keysize> m_bytes{};
};
