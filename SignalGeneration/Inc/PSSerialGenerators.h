// Generators of the serial modes: UART frames, a bit string and the bits of a number, each
// played with a fixed bit time. They give their bits one by one; the channel's cursor encodes
// runs of equal bits into segments.
#pragma once

#include "PSBase.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class PSUart : public PSBase {
public:
    enum tCRC : uint8_t { NONE = 0, EVEN = 1, ODD = 2 };
    enum tBaudrate : uint8_t {
        BR50,
        BR110,
        BR150,
        BR300,
        BR1K2,
        BR2K4,
        BR4K8,
        BR9K6,
        BR19K2,
        BR38K4,
        BR58K6,
        BR115K2,
        BR230K4,
        BR460K8,
        BR921K6,
        BR2M,
        BR3M,
        BaudrateCount
    };
    static const uint32_t Baudrates[BaudrateCount]; // bit/s, indexed by tBaudrate

    explicit PSUart(long channel) : PSBase(channel) {}
    virtual ~PSUart() = default;
    // Start bit, data bits LSB first, optional parity bit, stop bits.
    std::vector<bool> UartChar(char c) const;

    // One frame time of idle (mark), so that every frame, the first one too, starts with a
    // falling edge and the start bits stay on the frames' grid; then the frames of all
    // characters back to back. None for an empty text.
    uint32_t bitCount() const;
    bool bitAt(uint32_t k) const;

    int32_t m_bits = 8;
    int32_t m_stopbits = 1;
    tCRC m_crc = NONE;
    std::string m_text = "G";
    int32_t m_baudrate = 115200; // bit/s

private:
    uint32_t frameBits() const;
    bool frameBit(char c, uint32_t j) const;
};

class PSBitstream : public PSBase {
public:
    explicit PSBitstream(long channel) : PSBase(channel) {}
    virtual ~PSBitstream() = default;
    // One bit per character: "1" is high, every other character low.
    uint32_t bitCount() const { return static_cast<uint32_t>(m_bits.size()); }
    bool bitAt(uint32_t k) const { return m_bits[k] == '1'; }

    double m_tbit = 0.0001; // seconds
    std::string m_bits = "10110";
};

class PSNumber : public PSBase {
public:
    explicit PSNumber(long channel) : PSBase(channel) {}
    virtual ~PSNumber() = default;
    // The lowest m_bits bits of the value in the chosen order (bits beyond its 32 are 0); none
    // for no bits.
    uint32_t bitCount() const;
    bool bitAt(uint32_t k) const;

    int32_t m_value = 71;
    int32_t m_bits = 8;
    bool m_lsbfirst = true;
    double m_tbit = 0.0001; // seconds
};
