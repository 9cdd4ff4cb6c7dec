/*
 * Converts between raw bytes and USB/IP messages, keeping no state between calls. The two parsers
 * look at the front of a buffer and, while it is incomplete, report the total size they need, so
 * the caller reads on and parses again from the start. The reply builders return whole messages
 * ready to send. Descriptors are read by one bounded walk, which serves both the device record and
 * the endpoint list.
 */
#include "UsbipProtocol.h"

#include <algorithm>

namespace sim::usbip {

namespace {

constexpr uint8_t kDescriptorInterface = 4;
constexpr uint8_t kDescriptorEndpoint = 5;
// The packet count of a transfer that is not isochronous (Linux sends 0, which is taken too).
constexpr uint32_t kNotIsochronous = 0xFFFFFFFF;

uint16_t get16(const uint8_t* at) { return static_cast<uint16_t>(at[0] << 8 | at[1]); }

uint32_t get32(const uint8_t* at) {
    // Widened before shifting, because a top byte of 0x80 or more shifted by 24 would not fit a
    // signed int.
    return static_cast<uint32_t>(at[0]) << 24 | static_cast<uint32_t>(at[1]) << 16 |
           static_cast<uint32_t>(at[2]) << 8 | at[3];
}

void put16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

void put32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

// A zero-terminated text in a field of width bytes, padded with zeros (cut to fit).
void putText(std::vector<uint8_t>& out, const std::string& text, size_t width) {
    // One byte is held back for the terminating zero, so width must be at least 1. "1-1" in a
    // field of 32 gives 3 characters and 29 zeros.
    const size_t length = std::min(text.size(), width - 1);
    out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
    out.insert(out.end(), width - length, 0);
}

void putOpHeader(std::vector<uint8_t>& out, uint16_t code, uint32_t status) {
    put16(out, kVersion);
    put16(out, code);
    put32(out, status);
}

// The header shared by both replies: command, seqnum, then devid, direction and endpoint,
// which a server sends as 0.
void putReplyHeader(std::vector<uint8_t>& out, uint32_t command, uint32_t seqnum, int32_t status) {
    // Reserves the full 48 bytes although only 24 are written here; each caller adds its own
    // fields and pads the rest.
    out.reserve(kUrbHeaderSize);
    put32(out, command);
    put32(out, seqnum);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, static_cast<uint32_t>(status));
}

// Visits each descriptor of a configuration descriptor (the bytes and their length); stops at
// one whose length is impossible.
template <typename Visit> void forEachDescriptor(const std::vector<uint8_t>& all, Visit visit) {
    size_t offset = 0;
    // Both the length and the type byte must be present before a visitor may look at them.
    while (offset + 2 <= all.size()) {
        const uint8_t length = all[offset];
        // A length of 0 would keep the loop at the same offset for ever, and one past the end
        // would let the visitor read outside the buffer.
        if (length < 2 || offset + length > all.size()) {
            return;
        }
        visit(all.data() + offset, length);
        offset += length;
    }
}

} // namespace

OpParse parseOpRequest(const uint8_t* data, size_t size) {
    OpParse parse;
    // Set before the size check, so an empty buffer already tells the caller to fetch 8 bytes. An
    // import request then raises this to 40.
    parse.size = kOpHeaderSize;
    if (size < kOpHeaderSize) {
        return parse;
    }
    parse.message.code = get16(data + 2);
    if (get16(data) != kVersion) {
        parse.state = Parse::Malformed;
        return parse;
    }
    switch (parse.message.code) {
    case kOpReqDevlist:
        // A listing request has no body, so the header completes it.
        parse.state = Parse::Done;
        return parse;
    case kOpReqImport: {
        parse.size = kImportRequestSize;
        if (size < kImportRequestSize) {
            return parse;
        }
        const char* busId = reinterpret_cast<const char*>(data + kOpHeaderSize);
        // Stops at the first zero or at the end of the field, so an id that fills all 32 bytes
        // needs no terminator.
        parse.message.busId.assign(busId, std::find(busId, busId + kBusIdSize, '\0'));
        parse.state = Parse::Done;
        return parse;
    }
    default:
        parse.state = Parse::Malformed;
        return parse;
    }
}

UrbParse parseUrbCommand(const uint8_t* data, size_t size) {
    UrbParse parse;
    parse.size = kUrbHeaderSize;
    if (size < kUrbHeaderSize) {
        return parse;
    }
    UrbCommand& command = parse.message;
    command.command = get32(data);
    command.seqnum = get32(data + 4);
    command.direction = get32(data + 12);
    command.endpoint = get32(data + 16);
    // An unlink has the sequence number of the command to cancel where a submit has its flags. Its
    // header is 48 bytes as well, so nothing more has to arrive.
    if (command.command == kCmdUnlink) {
        command.unlinkSeqnum = get32(data + 20);
        parse.state = Parse::Done;
        return parse;
    }
    command.flags = get32(data + 20);
    command.length = get32(data + 24);
    const uint32_t packets = get32(data + 32);
    std::copy(data + 40, data + 48, command.setup.begin());
    const bool out = command.direction == kDirOut;
    // Checked before the OUT length enters the size, so an excessive length is refused at once
    // instead of making the caller wait for that much data.
    if (command.command != kCmdSubmit || (!out && command.direction != kDirIn) ||
        (packets != 0 && packets != kNotIsochronous) ||
        (out && command.length > kMaxTransferLength)) {
        parse.state = Parse::Malformed;
        return parse;
    }
    if (out) {
        // An OUT of 512 bytes needs 560 in all; with only the header there, the caller gets
        // NeedMore and 560. An IN command is complete at 48, since no data follows it.
        parse.size = kUrbHeaderSize + command.length;
        if (size < parse.size) {
            return parse;
        }
        command.data.assign(data + kUrbHeaderSize, data + parse.size);
    }
    parse.state = Parse::Done;
    return parse;
}

std::optional<DeviceRecord> describeDevice(const DeviceLocation& location,
                                           const std::vector<uint8_t>& deviceDescriptor,
                                           const std::vector<uint8_t>& configuration) {
    // The lengths of a device descriptor and of a configuration header, which cover every fixed
    // index read below.
    if (deviceDescriptor.size() < 18 || configuration.size() < 9) {
        return std::nullopt;
    }
    DeviceRecord record;
    // Interfaces are gathered first, because the device record ends with their count.
    forEachDescriptor(configuration, [&](const uint8_t* descriptor, uint8_t length) {
        // Alternate settings other than 0 are not separate interfaces.
        if (descriptor[1] == kDescriptorInterface && length >= 9 && descriptor[3] == 0 &&
            record.interfaces.size() < 255 * kInterfaceRecordSize) {
            // Class, subclass and protocol, then a padding byte. The limit of 255 entries keeps
            // the count within its single byte.
            record.interfaces.insert(record.interfaces.end(),
                                     {descriptor[5], descriptor[6], descriptor[7], 0});
        }
    });
    std::vector<uint8_t>& out = record.device;
    // The fields add up to this size: 256 + 32 for the texts, 12 for the three numbers, 6 for the
    // ids and 6 single bytes make 312.
    out.reserve(kDeviceRecordSize);
    putText(out, location.path, kPathSize);
    putText(out, location.busId, kBusIdSize);
    put32(out, location.busNumber);
    put32(out, location.deviceNumber);
    put32(out, location.speed);
    const uint8_t* d = deviceDescriptor.data();
    // USB descriptors are little-endian but the protocol is big-endian: bytes 34 12 are read as
    // 0x1234 and sent as 12 34.
    put16(out, static_cast<uint16_t>(d[8] | d[9] << 8));   // idVendor
    put16(out, static_cast<uint16_t>(d[10] | d[11] << 8)); // idProduct
    put16(out, static_cast<uint16_t>(d[12] | d[13] << 8)); // bcdDevice
    out.insert(out.end(), {d[4], d[5], d[6]});             // class, subclass, protocol
    out.push_back(configuration[5]);                       // bConfigurationValue
    out.push_back(d[17]);                                  // bNumConfigurations
    out.push_back(static_cast<uint8_t>(record.interfaces.size() / kInterfaceRecordSize));
    return record;
}

std::vector<uint8_t> devlistReply(const std::optional<DeviceRecord>& device) {
    std::vector<uint8_t> out;
    putOpHeader(out, kOpRepDevlist, 0);
    // The number of devices comes before the records, and is sent even when it is 0.
    put32(out, device ? 1 : 0);
    if (device) {
        out.insert(out.end(), device->device.begin(), device->device.end());
        out.insert(out.end(), device->interfaces.begin(), device->interfaces.end());
    }
    return out;
}

std::vector<uint8_t> importReply(const std::optional<DeviceRecord>& device) {
    std::vector<uint8_t> out;
    putOpHeader(out, kOpRepImport, device ? 0 : 1);
    // Unlike a listing, an import reply carries no interface records.
    if (device) {
        out.insert(out.end(), device->device.begin(), device->device.end());
    }
    return out;
}

// The length is passed apart from the data, so that a reply can report bytes transferred without
// carrying them, as for an OUT.
std::vector<uint8_t> retSubmit(uint32_t seqnum, int32_t status, const std::vector<uint8_t>& data,
                               uint32_t actualLength) {
    std::vector<uint8_t> out;
    putReplyHeader(out, kRetSubmit, seqnum, status);
    put32(out, actualLength);
    put32(out, 0);               // start_frame
    put32(out, kNotIsochronous); // number_of_packets
    put32(out, 0);               // error_count
    // 24 bytes of shared header and 16 of fields make 40; the last 8 are zero padding.
    out.resize(kUrbHeaderSize, 0);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::vector<uint8_t> retUnlink(uint32_t seqnum, int32_t status) {
    std::vector<uint8_t> out;
    putReplyHeader(out, kRetUnlink, seqnum, status);
    out.resize(kUrbHeaderSize, 0);
    return out;
}

// Takes the address and attributes of each endpoint in every alternate setting, so one address can
// appear more than once.
std::vector<EndpointDescriptor> endpointsOf(const std::vector<uint8_t>& configuration) {
    std::vector<EndpointDescriptor> endpoints;
    forEachDescriptor(configuration, [&](const uint8_t* descriptor, uint8_t length) {
        if (descriptor[1] == kDescriptorEndpoint && length >= 7) {
            endpoints.push_back({descriptor[2], descriptor[3]});
        }
    });
    return endpoints;
}

} // namespace sim::usbip
