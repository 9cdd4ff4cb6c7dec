#include "PSSerialGenerators.h"

#include "PSTOOLS.h"

const uint32_t PSUart::Baudrates[PSUart::BaudrateCount] = {
    50,    110,   150,    300,    1200,   2400,   4800,    9600,    19200,
    38400, 57600, 115200, 230400, 460800, 921600, 2000000, 3000000,
};

namespace {

void encode(PSTransitionlist& list, double bitTime, int32_t channel,
            const std::vector<bool>& bits) {
    list.m_items = PSTOOLS::transitionsFromStatelist(bitTime, static_cast<int8_t>(channel), bits);
}

} // namespace

void PSUart::appendFrame(std::vector<bool>& bits, char c) const {
    const uint8_t data = static_cast<uint8_t>(c);
    bits.push_back(false);
    bool parity = false;
    for (int32_t i = 0; i < m_bits; ++i) {
        // The test mask has 8 bits: data bits beyond the eighth are 0.
        const bool bit = i < 8 && (data & (1u << i)) != 0;
        parity ^= bit;
        bits.push_back(bit);
    }
    if (m_crc != NONE) {
        bits.push_back(m_crc == EVEN ? parity : !parity);
    }
    bits.insert(bits.end(), static_cast<size_t>(m_stopbits > 0 ? m_stopbits : 0), true);
}

std::vector<bool> PSUart::UartChar(char c) const {
    std::vector<bool> bits;
    appendFrame(bits, c);
    return bits;
}

bool PSUart::generate(PSTransitionlist& list) {
    std::vector<bool> bits;
    for (char c : m_text) {
        appendFrame(bits, c);
    }
    encode(list, 1.0 / m_baudrate, m_channel, bits);
    return true;
}

bool PSBitstream::generate(PSTransitionlist& list) {
    std::vector<bool> bits;
    bits.reserve(m_bits.size());
    for (char c : m_bits) {
        bits.push_back(c == '1');
    }
    encode(list, m_tbit, m_channel, bits);
    return true;
}

bool PSNumber::generate(PSTransitionlist& list) {
    std::vector<bool> bits;
    const uint32_t value = static_cast<uint32_t>(m_value);
    for (int32_t i = 0; i < m_bits; ++i) {
        const int32_t bit = m_lsbfirst ? i : m_bits - 1 - i;
        bits.push_back(bit < 32 && (value & (1u << bit)) != 0);
    }
    encode(list, m_tbit, m_channel, bits);
    return true;
}
