#include "PSSerialGenerators.h"

#include <algorithm>

const uint32_t PSUart::Baudrates[PSUart::BaudrateCount] = {
    50,    110,   150,    300,    1200,   2400,   4800,    9600,    19200,
    38400, 57600, 115200, 230400, 460800, 921600, 2000000, 3000000,
};

namespace {

// A recalled count far beyond its limits is held within these, so that a frame or a number
// stays a few dozen bits.
constexpr int32_t kMaxDataBits = 16;
constexpr int32_t kMaxStopBits = 8;
constexpr int32_t kMaxNumberBits = 64;
constexpr int32_t kValueBits = 32;

uint32_t limited(int32_t count, int32_t most) {
    return static_cast<uint32_t>(std::clamp<int32_t>(count, 0, most));
}

} // namespace

uint32_t PSUart::frameBits() const {
    return 1 + limited(m_bits, kMaxDataBits) + (m_crc != NONE ? 1 : 0) +
           limited(m_stopbits, kMaxStopBits);
}

// Bit j of the frame of c. The data mask has 8 bits: data bits beyond the eighth are 0.
bool PSUart::frameBit(char c, uint32_t j) const {
    const uint32_t dataBits = limited(m_bits, kMaxDataBits);
    const uint32_t data = static_cast<uint8_t>(c);
    if (j == 0) {
        return false; // start bit
    }
    if (j <= dataBits) {
        return j <= 8 && ((data >> (j - 1)) & 1u) != 0;
    }
    if (j == dataBits + 1 && m_crc != NONE) {
        const uint32_t used = dataBits < 8 ? data & ((1u << dataBits) - 1u) : data;
        const bool odd = (__builtin_popcount(used) & 1) != 0;
        return m_crc == EVEN ? odd : !odd;
    }
    return true; // stop bits
}

std::vector<bool> PSUart::UartChar(char c) const {
    std::vector<bool> bits(frameBits());
    for (uint32_t j = 0; j < bits.size(); ++j) {
        bits[j] = frameBit(c, j);
    }
    return bits;
}

uint32_t PSUart::bitCount() const {
    return m_text.empty() ? 0 : (1 + static_cast<uint32_t>(m_text.size())) * frameBits();
}

bool PSUart::bitAt(uint32_t k) const {
    const uint32_t frame = frameBits();
    if (k < frame) {
        return true; // idle
    }
    const uint32_t bit = k - frame;
    return frameBit(m_text[bit / frame], bit % frame);
}

uint32_t PSNumber::bitCount() const { return limited(m_bits, kMaxNumberBits); }

bool PSNumber::bitAt(uint32_t k) const {
    const uint32_t count = bitCount();
    const uint32_t valueBits = std::min<uint32_t>(count, kValueBits);
    uint32_t bit = k; // LSB first: bit k of the value
    if (!m_lsbfirst) {
        const uint32_t beyond = count - valueBits; // leading zeros
        if (k < beyond) {
            return false;
        }
        bit = valueBits - 1 - (k - beyond);
    }
    return bit < kValueBits && ((static_cast<uint32_t>(m_value) >> bit) & 1u) != 0;
}
