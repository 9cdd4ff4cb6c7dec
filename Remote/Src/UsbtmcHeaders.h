// The 12-byte headers at the start of every USBTMC bulk transfer. Multi-byte fields are
// little-endian on the bus; the accessors read and write them byte by byte, so the structures
// work whatever the alignment of the buffer they are copied from.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Usbtmc {

constexpr size_t kHeaderSize = 12;

enum MsgId : uint8_t {
    DevDepMsgOut = 1,
    RequestDevDepMsgIn = 2, // the host's request; also the MsgID of the device's response
};

// bmTransferAttributes.
constexpr uint8_t kEom = 0x01;             // DEV_DEP_MSG_OUT and DEV_DEP_MSG_IN
constexpr uint8_t kTermCharEnabled = 0x02; // REQUEST_DEV_DEP_MSG_IN
constexpr uint8_t kTermCharMatched = 0x02; // DEV_DEP_MSG_IN

inline uint32_t readLe32(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

inline void writeLe32(uint8_t* bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

} // namespace Usbtmc

// Common layout of both received headers.
struct UsbtmcHeader {
    uint8_t bytes[Usbtmc::kHeaderSize];

    uint8_t msgId() const { return bytes[0]; }
    uint8_t bTag() const { return bytes[1]; }
    uint8_t bTagInverse() const { return bytes[2]; }
    bool tagValid() const { return static_cast<uint8_t>(~bTag()) == bTagInverse(); }
    uint32_t transferSize() const { return Usbtmc::readLe32(bytes + 4); }
    uint8_t attributes() const { return bytes[8]; }
};

// DEV_DEP_MSG_OUT: TransferSize message bytes follow the header.
struct UsbtmcBulkOutHeader : UsbtmcHeader {};

// REQUEST_DEV_DEP_MSG_IN: TransferSize is the most the host takes in one transfer.
struct UsbtmcBulkInHeader : UsbtmcHeader {
    bool termCharEnabled() const { return (attributes() & Usbtmc::kTermCharEnabled) != 0; }
    uint8_t termChar() const { return bytes[9]; }
};
