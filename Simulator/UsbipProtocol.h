#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The messages of the Linux USB/IP protocol (version 1.1.1), as bytes on a TCP stream: the
// operations before an import (list the devices, import one) and the URB commands after it.
// Every field is big-endian. Parsing takes whatever a client sent and never trusts a length;
// nothing here touches a socket or the device.
namespace sim::usbip {

constexpr uint16_t kVersion = 0x0111;
constexpr uint16_t kOpReqDevlist = 0x8005;
constexpr uint16_t kOpRepDevlist = 0x0005;
constexpr uint16_t kOpReqImport = 0x8003;
constexpr uint16_t kOpRepImport = 0x0003;
constexpr uint32_t kCmdSubmit = 1;
constexpr uint32_t kCmdUnlink = 2;
constexpr uint32_t kRetSubmit = 3;
constexpr uint32_t kRetUnlink = 4;
constexpr uint32_t kDirOut = 0;
constexpr uint32_t kDirIn = 1;

constexpr size_t kOpHeaderSize = 8;
constexpr size_t kBusIdSize = 32;
constexpr size_t kImportRequestSize = kOpHeaderSize + kBusIdSize;
constexpr size_t kUrbHeaderSize = 48;
constexpr size_t kPathSize = 256;
constexpr size_t kDeviceRecordSize = 312; // path, bus id, numbers and device descriptor fields
constexpr size_t kInterfaceRecordSize = 4;

// The most data one URB may carry. An OUT command that declares more is not read: the
// connection is closed.
constexpr uint32_t kMaxTransferLength = 1U << 20;

// transfer_flags bits that change how a transfer runs.
constexpr uint32_t kShortNotOk = 0x0001;
constexpr uint32_t kZeroPacket = 0x0040;

// Linux error numbers, as the protocol carries them in a status (negated).
namespace error {
constexpr int32_t kNoEntry = 2;
constexpr int32_t kNoMemory = 12;
constexpr int32_t kNoDevice = 19;
constexpr int32_t kInvalid = 22;
constexpr int32_t kPipe = 32;
constexpr int32_t kProtocol = 71;
constexpr int32_t kOverflow = 75;
constexpr int32_t kConnectionReset = 104;
constexpr int32_t kRemoteIo = 121;
} // namespace error

enum class Parse {
    NeedMore,  // the message is not complete yet: `size` is how many bytes it needs in all
    Done,      // a message of `size` bytes
    Malformed, // not a message this server can take; the stream cannot be resynchronised
};

// What parsing found at the front of a stream.
template <typename Message> struct Parsed {
    Parse state = Parse::NeedMore;
    size_t size = 0;
    Message message;
};

struct OpRequest {
    uint16_t code = 0;
    std::string busId; // OP_REQ_IMPORT only
};

using OpParse = Parsed<OpRequest>;

// The operation at the start of data: OP_REQ_DEVLIST or OP_REQ_IMPORT of version 1.1.1.
OpParse parseOpRequest(const uint8_t* data, size_t size);

struct UrbCommand {
    uint32_t command = 0; // kCmdSubmit or kCmdUnlink
    uint32_t seqnum = 0;
    uint32_t direction = kDirOut;
    uint32_t endpoint = 0; // number, 0..15 for a valid one
    // CMD_SUBMIT
    uint32_t flags = 0;
    uint32_t length = 0; // transfer_buffer_length
    std::array<uint8_t, 8> setup{};
    std::vector<uint8_t> data; // OUT: the transfer_buffer_length bytes that follow the header
    // CMD_UNLINK
    uint32_t unlinkSeqnum = 0;
};

using UrbParse = Parsed<UrbCommand>;

// The URB command at the start of data. Malformed: another command code, a direction other
// than IN or OUT, an isochronous packet count, or an OUT length above kMaxTransferLength.
UrbParse parseUrbCommand(const uint8_t* data, size_t size);

// What a device looks like in OP_REP_DEVLIST and OP_REP_IMPORT, from the descriptors a host
// read. Empty when the descriptors are too short to describe a device.
struct DeviceRecord {
    std::vector<uint8_t> device;     // kDeviceRecordSize bytes
    std::vector<uint8_t> interfaces; // kInterfaceRecordSize bytes per interface
};
struct DeviceLocation {
    std::string path;
    std::string busId;
    uint32_t busNumber = 0;
    uint32_t deviceNumber = 0;
    uint32_t speed = 0; // Linux's usb_device_speed: 2 full speed
};
std::optional<DeviceRecord> describeDevice(const DeviceLocation& location,
                                           const std::vector<uint8_t>& deviceDescriptor,
                                           const std::vector<uint8_t>& configuration);

std::vector<uint8_t> devlistReply(const std::optional<DeviceRecord>& device);
// Status 0 with the device, or 1 (and nothing more) when the import failed.
std::vector<uint8_t> importReply(const std::optional<DeviceRecord>& device);
std::vector<uint8_t> retSubmit(uint32_t seqnum, int32_t status, const std::vector<uint8_t>& data,
                               uint32_t actualLength);
std::vector<uint8_t> retUnlink(uint32_t seqnum, int32_t status);

// An endpoint descriptor of a configuration descriptor.
struct EndpointDescriptor {
    uint8_t address = 0;
    uint8_t attributes = 0;
};
// The endpoint descriptors of a configuration descriptor; the walk stops at a malformed entry.
std::vector<EndpointDescriptor> endpointsOf(const std::vector<uint8_t>& configuration);

} // namespace sim::usbip
