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

// Counts the runs of equal bits that a sequence of add() calls makes: the segments it encodes
// to. A bit count recalled from storage far beyond its limits costs its runs, not its bits.
class RunCounter {
public:
    void add(bool bit, uint64_t count = 1) {
        if (count > 0 && (m_runs == 0 || bit != m_last)) {
            ++m_runs;
            m_last = bit;
        }
    }
    size_t runs() const { return m_runs; }

private:
    size_t m_runs = 0;
    bool m_last = false;
};

// Encodes runs of equal bits straight into a list, as transitionsFromStatelist does: one
// segment of run length x bit time per run.
class RunWriter {
public:
    RunWriter(PSTransitionlist& list, double bitTime, int32_t channel)
        : m_list(list), m_bitTime(bitTime), m_mask(channelMask(channel)) {}
    void add(bool bit, uint64_t count = 1) {
        if (count == 0) {
            return;
        }
        if (m_count > 0 && bit == m_bit) {
            m_count += count;
            return;
        }
        finish();
        m_bit = bit;
        m_count = count;
    }
    // Writes the run still open.
    void finish() {
        if (m_count > 0) {
            m_list.m_items.push_back(PSTransition{m_bit ? m_mask : uint8_t{0},
                                                  static_cast<double>(m_count) * m_bitTime});
            m_count = 0;
        }
    }

private:
    PSTransitionlist& m_list;
    double m_bitTime;
    uint8_t m_mask;
    bool m_bit = false;
    uint64_t m_count = 0;
};

// Replaces the list's items with the runs of the bits that emit(bits) adds: counted first, so
// that the list is allocated once at its length.
template <typename Emit>
void encodeRuns(PSTransitionlist& list, double bitTime, int32_t channel, Emit emit) {
    RunCounter counter;
    emit(counter);
    list.m_items.clear();
    list.m_items.reserve(counter.runs());
    RunWriter writer(list, bitTime, channel);
    emit(writer);
    writer.finish();
}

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
    encodeRuns(list, 1.0 / m_baudrate, m_channel, [this](auto& bits) { addText(bits); });
    return true;
}

size_t PSUart::segments() const {
    RunCounter counter;
    addText(counter);
    return counter.runs();
}

template <typename Bits> void PSUart::addText(Bits& bits) const {
    for (char c : m_text) {
        addFrame(bits, c, m_bits, m_stopbits, m_crc);
    }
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

size_t PSBitstream::segments() const {
    RunCounter counter;
    for (char c : m_bits) {
        counter.add(c == '1');
    }
    return counter.runs();
}

bool PSNumber::generate(PSTransitionlist& list) {
    encodeRuns(list, m_tbit, m_channel, [this](auto& bits) { addBits(bits); });
    return true;
}

template <typename Bits> void PSNumber::addBits(Bits& bits) const {
    const uint32_t value = static_cast<uint32_t>(m_value);
    const int32_t valueBits = m_bits < 32 ? m_bits : 32;
    // Bits beyond the 32 of the value are 0.
    const uint64_t beyond = m_bits > 32 ? static_cast<uint64_t>(m_bits) - 32 : 0;
    if (!m_lsbfirst) {
        bits.add(false, beyond);
    }
    for (int32_t i = 0; i < valueBits; ++i) {
        const int32_t bit = m_lsbfirst ? i : valueBits - 1 - i;
        bits.add((value & (1u << bit)) != 0);
    }
    if (m_lsbfirst) {
        bits.add(false, beyond);
    }
}
