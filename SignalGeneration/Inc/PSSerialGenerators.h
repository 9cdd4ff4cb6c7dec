// Generators of the serial modes: UART frames, a bit string and the bits of a number, each
// played with a fixed bit time and run-length encoded into segments.
#pragma once

#include "PSBase.h"
#include "PSTransitionlist.h"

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
    // The frames of all characters of the text back to back; empty for an empty text.
    virtual bool generate(PSTransitionlist& list);
    // Start bit, data bits LSB first, optional parity bit, stop bits.
    std::vector<bool> UartChar(char c) const;
    // The segments generate() makes, counted without making them.
    size_t segments() const;

    int32_t m_bits = 8;
    int32_t m_stopbits = 1;
    tCRC m_crc = NONE;
    std::string m_text = "G";
    int32_t m_baudrate = 115200; // bit/s

private:
    // The frames of the text, bit by bit, to a run counter or writer.
    template <typename Bits> void addText(Bits& bits) const;
};

class PSBitstream : public PSBase {
public:
    explicit PSBitstream(long channel) : PSBase(channel) {}
    virtual ~PSBitstream() = default;
    // One bit per character: "1" is high, every other character low.
    virtual bool generate(PSTransitionlist& list);
    // The segments generate() makes, counted without making them.
    size_t segments() const;

    double m_tbit = 0.0001; // seconds
    std::string m_bits = "10110";
};

class PSNumber : public PSBase {
public:
    explicit PSNumber(long channel) : PSBase(channel) {}
    virtual ~PSNumber() = default;
    // The lowest m_bits bits of the value in the chosen order; empty for no bits.
    virtual bool generate(PSTransitionlist& list);

    int32_t m_value = 71;
    int32_t m_bits = 8;
    bool m_lsbfirst = true;
    double m_tbit = 0.0001; // seconds

private:
    // The bits in the chosen order, to a run counter or writer.
    template <typename Bits> void addBits(Bits& bits) const;
};
