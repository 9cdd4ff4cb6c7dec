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

// Runs of equal bits, counted rather than listed: a bit count recalled from storage far
// beyond its limits costs its runs, not its bits. Encodes as transitionsFromStatelist does.
class BitRuns {
public:
    void add(bool bit, uint64_t count = 1) {
        if (count == 0) {
            return;
        }
        if (!m_runs.empty() && m_runs.back().first == bit) {
            m_runs.back().second += count;
        } else {
            m_runs.emplace_back(bit, count);
        }
    }

    void encode(PSTransitionlist& list, double bitTime, int32_t channel) const {
        const uint8_t mask = channelMask(static_cast<int8_t>(channel));
        list.m_items.clear();
        list.m_items.reserve(m_runs.size());
        for (const auto& [bit, count] : m_runs) {
            list.m_items.push_back(
                PSTransition{bit ? mask : uint8_t{0}, static_cast<double>(count) * bitTime});
        }
    }

private:
    std::vector<std::pair<bool, uint64_t>> m_runs;
};

// Adds count copies of a bit to a list of single bits.
struct BitList {
    std::vector<bool>& bits;
    void add(bool bit, uint64_t count = 1) { bits.insert(bits.end(), count, bit); }
};

template <typename Bits>
void addFrame(Bits& bits, char c, int32_t dataBits, int32_t stopBits, PSUart::tCRC crc) {
    const uint8_t data = static_cast<uint8_t>(c);
    bits.add(false);
    bool parity = false;
    for (int32_t i = 0; i < dataBits && i < 8; ++i) {
        const bool bit = (data & (1u << i)) != 0;
        parity ^= bit;
        bits.add(bit);
    }
    // The test mask has 8 bits: data bits beyond the eighth are 0.
    if (dataBits > 8) {
        bits.add(false, static_cast<uint64_t>(dataBits) - 8);
    }
    if (crc != PSUart::NONE) {
        bits.add(crc == PSUart::EVEN ? parity : !parity);
    }
    if (stopBits > 0) {
        bits.add(true, static_cast<uint64_t>(stopBits));
    }
}

} // namespace

std::vector<bool> PSUart::UartChar(char c) const {
    std::vector<bool> bits;
    BitList list{bits};
    addFrame(list, c, m_bits, m_stopbits, m_crc);
    return bits;
}

bool PSUart::generate(PSTransitionlist& list) {
    BitRuns runs;
    for (char c : m_text) {
        addFrame(runs, c, m_bits, m_stopbits, m_crc);
    }
    runs.encode(list, 1.0 / m_baudrate, m_channel);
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
    BitRuns runs;
    const uint32_t value = static_cast<uint32_t>(m_value);
    const int32_t valueBits = m_bits < 32 ? m_bits : 32;
    // Bits beyond the 32 of the value are 0.
    const uint64_t beyond = m_bits > 32 ? static_cast<uint64_t>(m_bits) - 32 : 0;
    if (!m_lsbfirst) {
        runs.add(false, beyond);
    }
    for (int32_t i = 0; i < valueBits; ++i) {
        const int32_t bit = m_lsbfirst ? i : valueBits - 1 - i;
        runs.add((value & (1u << bit)) != 0);
    }
    if (m_lsbfirst) {
        runs.add(false, beyond);
    }
    runs.encode(list, m_tbit, m_channel);
    return true;
}
