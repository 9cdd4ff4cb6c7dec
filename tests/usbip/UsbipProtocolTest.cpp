// The USB/IP messages as bytes: requests are taken only once complete and never read past their
// end, malformed ones are told apart, and replies lie at the offsets clients read them from.
#include "UsbipProtocol.h"

#include <gtest/gtest.h>

namespace {

using namespace sim::usbip;
using Bytes = std::vector<uint8_t>;

// Appends the most significant byte first, the order of USB/IP's integers: 0x0102 becomes 0, 0, 1,
// 2.
void put32(Bytes& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

uint32_t get32(const Bytes& bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at]) << 24 | static_cast<uint32_t>(bytes[at + 1]) << 16 |
           static_cast<uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}

Bytes opRequest(uint16_t version, uint16_t code) {
    return {static_cast<uint8_t>(version >> 8),
            static_cast<uint8_t>(version),
            static_cast<uint8_t>(code >> 8),
            static_cast<uint8_t>(code),
            0,
            0,
            0,
            0};
}

// Ten 32-bit fields and the 8 set-up bytes make 48 bytes, and the data follows. Sequence number 7,
// device id 0x00010002 and endpoint 1 are fixed. The length field is written as given and need not
// match the size of data, so a test can announce a payload that it does not send.
Bytes urbHeader(uint32_t command, uint32_t direction, uint32_t length, uint32_t packets,
                const Bytes& data = {}) {
    Bytes out;
    for (uint32_t field : {command, 7u, 0x00010002u, direction, 1u, 0u, length, 0u, packets, 0u}) {
        put32(out, field);
    }
    out.insert(out.end(), {0x80, 6, 0, 1, 0, 0, 18, 0});
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

TEST(UsbipProtocolTest, RequestsAreTakenWhenCompleteAndNotReadPastTheirEnd) {
    Bytes import = opRequest(kVersion, kOpReqImport);
    const std::string busId = "1-1";
    import.insert(import.end(), busId.begin(), busId.end());
    import.resize(kImportRequestSize, 0);
    const Bytes out = urbHeader(kCmdSubmit, kDirOut, 5, 0, {1, 2, 3, 4, 5});
    // An unlink carries its target's number at offset 20, where a submit has its flags, so byte 23
    // is the lowest byte of that number.
    Bytes unlink = urbHeader(kCmdUnlink, 0, 0, 0);
    unlink[23] = 9; // unlink_seqnum
    struct Case {
        const char* name;
        Bytes bytes;
        bool op;
    };
    // The IN submit asks for 4096 bytes but is complete after its header, since the data travels
    // in the reply. Packet counts of 0 and 0xFFFFFFFF are both taken as not isochronous.
    const Case cases[] = {{"devlist", opRequest(kVersion, kOpReqDevlist), true},
                          {"import", import, true},
                          {"submit with data", out, false},
                          {"submit IN", urbHeader(kCmdSubmit, kDirIn, 4096, 0xFFFFFFFF), false},
                          {"unlink", unlink, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes stream = c.bytes;
        stream.push_back(0xEE); // the next message's first byte
        // Tries every prefix, from nothing to one byte too many. The 8-byte device list request
        // must want more at sizes 0 to 7 and be done at 8 and 9.
        for (size_t size = 0; size <= stream.size(); ++size) {
            const Parse state = c.op ? parseOpRequest(stream.data(), size).state
                                     : parseUrbCommand(stream.data(), size).state;
            const size_t need = c.op ? parseOpRequest(stream.data(), size).size
                                     : parseUrbCommand(stream.data(), size).size;
            EXPECT_EQ(state, size < c.bytes.size() ? Parse::NeedMore : Parse::Done) << size;
            // The size may not reach beyond the message, or the next one's first byte would be
            // swallowed. An unfinished message must also name more than it has, or a reader
            // waiting for that size would make no progress.
            EXPECT_LE(need, c.bytes.size());
            EXPECT_GT(need, size < c.bytes.size() ? size : 0) << size;
        }
    }
    EXPECT_EQ(parseOpRequest(import.data(), import.size()).message.busId, "1-1");
    UrbParse submit = parseUrbCommand(out.data(), out.size());
    EXPECT_EQ(submit.message.seqnum, 7u);
    EXPECT_EQ(submit.message.data, (Bytes{1, 2, 3, 4, 5}));
    EXPECT_EQ(submit.message.setup[6], 18);
    EXPECT_EQ(parseUrbCommand(unlink.data(), unlink.size()).message.unlinkSeqnum, 9u);
}

TEST(UsbipProtocolTest, BusIdWithoutItsTerminatorStaysInItsField) {
    Bytes import = opRequest(kVersion, kOpReqImport);
    import.resize(kImportRequestSize, 'x');
    // With no zero byte in the rest of the request, only the width of the field can end the
    // string.
    EXPECT_EQ(parseOpRequest(import.data(), import.size()).message.busId,
              std::string(kBusIdSize, 'x'));
}

TEST(UsbipProtocolTest, MalformedHeadersAreRefusedBeforeTheirPayload) {
    const Bytes op[] = {opRequest(0x0100, kOpReqDevlist), opRequest(kVersion, kOpRepDevlist),
                        opRequest(kVersion, 0)};
    for (const Bytes& bytes : op) {
        EXPECT_EQ(parseOpRequest(bytes.data(), bytes.size()).state, Parse::Malformed);
    }
    // In turn: a reply's command, command 0, a direction that is neither in nor out, an
    // isochronous packet count and an oversized length. The last one announces a payload that is
    // not there. It must be Malformed at once and not NeedMore, or a reader would go on to buffer
    // it.
    const Bytes urb[] = {urbHeader(kRetSubmit, kDirIn, 0, 0), urbHeader(0, kDirIn, 0, 0),
                         urbHeader(kCmdSubmit, 2, 0, 0), urbHeader(kCmdSubmit, kDirIn, 8, 1),
                         urbHeader(kCmdSubmit, kDirOut, kMaxTransferLength + 1, 0)};
    for (const Bytes& bytes : urb) {
        EXPECT_EQ(parseUrbCommand(bytes.data(), bytes.size()).state, Parse::Malformed);
    }
}

TEST(UsbipProtocolTest, DeviceRecordHoldsTheDescriptorsFieldsAtTheirOffsets) {
    const Bytes device = {18,   1,    0,    2,    0xEF, 2, 1, 64, 0x34,
                          0x12, 0x78, 0x56, 0x00, 0x02, 1, 2, 3,  1};
    const Bytes configuration = {
        9, 2, 41,   0, 2,  1,    0, 0xC0, 50, //
        9, 4, 0,    0, 1,  0xFE, 3, 1,    0,  //
        7, 5, 0x81, 2, 64, 0,    0,           //
        9, 4, 0,    1, 0,  0xFE, 3, 1,    0,  // an alternate setting: not an interface of its own
        9, 4, 1,    0, 0,  0x0A, 0, 0,    0,  //
        9, 4, 2,                              // cut short: the walk ends here
    };
    const DeviceLocation location{"/sys/devices/x/usb1/1-1", "1-1", 1, 3, 2};
    std::optional<DeviceRecord> record = describeDevice(location, device, configuration);
    ASSERT_TRUE(record);
    const Bytes& d = record->device;
    ASSERT_EQ(d.size(), kDeviceRecordSize);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(d.data())), location.path);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(d.data() + 0x100)), "1-1");
    EXPECT_EQ(get32(d, 0x120), 1u);
    EXPECT_EQ(get32(d, 0x124), 3u);
    EXPECT_EQ(get32(d, 0x128), 2u);
    // The descriptor's little-endian 0x34, 0x12 turns into 0x12, 0x34. Class, subclass and
    // protocol follow, then configuration value 1, one configuration and the two interfaces the
    // configuration descriptor states.
    EXPECT_EQ(Bytes(d.begin() + 0x12C, d.end()),
              (Bytes{0x12, 0x34, 0x56, 0x78, 0x02, 0x00, 0xEF, 2, 1, 1, 1, 2}));
    // Four bytes for each interface: class, subclass, protocol and a padding zero.
    EXPECT_EQ(record->interfaces, (Bytes{0xFE, 3, 1, 0, 0x0A, 0, 0, 0}));
    EXPECT_FALSE(
        describeDevice(location, Bytes(device.begin(), device.begin() + 8), configuration));

    const Bytes list = devlistReply(record);
    // An 8-byte header, a 4-byte device count, the record, and 4 bytes for each of the two
    // interfaces.
    ASSERT_EQ(list.size(), 12 + kDeviceRecordSize + 8);
    EXPECT_EQ(Bytes(list.begin(), list.begin() + 12),
              (Bytes{1, 0x11, 0, 5, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(devlistReply(std::nullopt), (Bytes{1, 0x11, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0}));
    // An import reply has neither the count nor the interfaces. Without a device it is the bare
    // header with status 1.
    EXPECT_EQ(importReply(record).size(), 8 + kDeviceRecordSize);
    EXPECT_EQ(importReply(std::nullopt), (Bytes{1, 0x11, 0, 3, 0, 0, 0, 1}));
}

TEST(UsbipProtocolTest, RepliesCarryStatusLengthAndInData) {
    const Bytes submit = retSubmit(0x0102, -32, {9, 8}, 2);
    ASSERT_EQ(submit.size(), kUrbHeaderSize + 2);
    EXPECT_EQ(get32(submit, 0), kRetSubmit);
    EXPECT_EQ(get32(submit, 4), 0x0102u);
    // Device id, direction and endpoint are zero in a reply, so the sequence number alone ties it
    // to its request.
    EXPECT_EQ(get32(submit, 8) | get32(submit, 12) | get32(submit, 16), 0u);
    // Statuses are negative error numbers in two's complement: -32 goes out as 0xFFFFFFE0.
    EXPECT_EQ(get32(submit, 20), static_cast<uint32_t>(-32));
    EXPECT_EQ(get32(submit, 24), 2u);
    EXPECT_EQ(get32(submit, 32), 0xFFFFFFFFu); // not isochronous
    EXPECT_EQ(Bytes(submit.end() - 2, submit.end()), (Bytes{9, 8}));
    const Bytes unlink = retUnlink(5, -104);
    ASSERT_EQ(unlink.size(), kUrbHeaderSize);
    EXPECT_EQ(get32(unlink, 0), kRetUnlink);
    EXPECT_EQ(get32(unlink, 20), static_cast<uint32_t>(-104));
}

} // namespace
