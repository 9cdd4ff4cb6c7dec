#include "UsbFirmwareFixture.h"

#include "usbd_composite.h"

#include <cstdio>

namespace {

using sim::UsbSetup;
using sim::UsbStatus;

using DescriptorFixture = UsbFirmwareFixture;

// Builds a string descriptor: total length, type 3, then each character as UTF-16 with the low
// byte first. Five characters give 2 + 2 * 5 = 12 bytes. Only ASCII text converts correctly, and
// the length byte limits it to 126 characters.
Bytes utf16(const std::string& text) {
    Bytes descriptor{static_cast<uint8_t>(2 + 2 * text.size()), 0x03};
    for (char c : text) {
        descriptor.push_back(static_cast<uint8_t>(c));
        descriptor.push_back(0);
    }
    return descriptor;
}

constexpr uint16_t kVid = KELVO_USB_VID;
constexpr uint16_t kPid = KELVO_USB_PID;

TEST_F(DescriptorFixture, DeviceAndQualifierDescriptors) {
    const Bytes device = {18,        1,           0x00,      0x02, 0,    0, 0, 64, kVid & 0xFF,
                          kVid >> 8, kPid & 0xFF, kPid >> 8, 0x00, 0x02, 1, 2, 3,  1};
    EXPECT_EQ(host().deviceDescriptor(), device);
    // A full-speed device refuses the qualifier on the bus; the class still describes it.
    EXPECT_EQ(host().getDescriptor(6, 0, 10).status, UsbStatus::Stall);
    uint16_t length = 0;
    // Asks the class driver directly, since the request does not get through over the bus.
    const uint8_t* qualifier = USBD_COMPOSITE.GetDeviceQualifierDescriptor(&length);
    EXPECT_EQ(Bytes(qualifier, qualifier + length), (Bytes{10, 6, 0x00, 0x02, 0, 0, 0, 64, 1, 0}));
}

TEST_F(DescriptorFixture, ConfigurationDescriptorOfBothFunctions) {
    const Bytes expected = {
        9, 2,    105,  0,    3,    1,    4,  0xC0, 250, // configuration
        9, 4,    0,    0,    3,    0xFE, 3,  1,    0,   // interface 0: USBTMC, USB488
        7, 5,    0x84, 3,    2,    0,    1,             // interrupt IN
        7, 5,    0x01, 2,    64,   0,    0,             // bulk OUT
        7, 5,    0x81, 2,    64,   0,    0,             // bulk IN
        8, 11,   1,    2,    2,    2,    1,  0,         // interface association
        9, 4,    1,    0,    1,    2,    2,  1,    0,   // interface 1: CDC communications
        5, 0x24, 0,    0x10, 0x01,                      // header, CDC 1.10
        5, 0x24, 1,    0,    2,                         // call management
        4, 0x24, 2,    0x02,                            // abstract control management
        5, 0x24, 6,    1,    2,                         // union
        7, 5,    0x83, 3,    8,    0,    16,            // interrupt IN
        9, 4,    2,    0,    2,    0x0A, 0,  0,    0,   // interface 2: CDC data
        7, 5,    0x02, 2,    64,   0,    0,             // bulk OUT
        7, 5,    0x82, 2,    64,   0,    0,             // bulk IN
    };
    ASSERT_EQ(expected.size(), 105u);
    EXPECT_EQ(host().configurationDescriptor(), expected);
    EXPECT_EQ(host().getDescriptor(2, 1, 255).status, UsbStatus::Stall)
        << "the one configuration has index 0";
}

TEST_F(DescriptorFixture, StringDescriptors) {
    const uint32_t id = board().uid(0) ^ board().uid(1) ^ board().uid(2);
    char digits[16];
    std::snprintf(digits, sizeof digits, "%06lu", static_cast<unsigned long>(id));
    // The padding gives at least six digits and this keeps the last six: 42 becomes "000042",
    // 1234567890 becomes "567890".
    const std::string serial = std::string(digits).substr(std::string(digits).size() - 6);
    // String 0 lists the supported languages; its only entry, 0x0409, is the language the requests
    // below ask for.
    EXPECT_EQ(host().getDescriptor(3, 0, 255).data, (Bytes{4, 3, 0x09, 0x04}));
    EXPECT_EQ(host().getDescriptor(3, 1, 255, 0x0409).data, utf16("Tamsel"));
    EXPECT_EQ(host().getDescriptor(3, 2, 255, 0x0409).data, utf16("Kelvo"));
    EXPECT_EQ(host().getDescriptor(3, 3, 255, 0x0409).data, utf16(serial));
    EXPECT_EQ(host().getDescriptor(3, 4, 255, 0x0409).data, utf16("Standard Config"));
    EXPECT_EQ(host().getDescriptor(3, 5, 255, 0x0409).data, utf16("USBTMC Interface"));

    EXPECT_EQ(query("*IDN?\n"), "\"Kelvo-" + serial + ",1.3.0\"\n");
    char resource[64];
    // The IDs appear as four lower-case hexadecimal digits, unlike the decimal serial number.
    std::snprintf(resource, sizeof resource, "USB::0x%04x::0x%04x::%s::INSTR", kVid, kPid,
                  serial.c_str());
    EXPECT_EQ(query("SYST:COMM:USB:RES?\n"),
              "\"USBTMC Visa resource string\n\n" + std::string(resource) + "\"\n");
}

// The configuration descriptor composed from the functions' descriptors, against the 105 bytes
// the device sent when they were written out by hand.
TEST(CompositeConfiguration, ComposedDescriptorIsTheOneTheDeviceAlwaysSent) {
    const Bytes golden = {
        0x09, 0x02, 0x69, 0x00, 0x03, 0x01, 0x04, 0xC0, 0xFA, 0x09, 0x04, 0x00, 0x00, 0x03, 0xFE,
        0x03, 0x01, 0x00, 0x07, 0x05, 0x84, 0x03, 0x02, 0x00, 0x01, 0x07, 0x05, 0x01, 0x02, 0x40,
        0x00, 0x00, 0x07, 0x05, 0x81, 0x02, 0x40, 0x00, 0x00, 0x08, 0x0B, 0x01, 0x02, 0x02, 0x02,
        0x01, 0x00, 0x09, 0x04, 0x01, 0x00, 0x01, 0x02, 0x02, 0x01, 0x00, 0x05, 0x24, 0x00, 0x10,
        0x01, 0x05, 0x24, 0x01, 0x00, 0x02, 0x04, 0x24, 0x02, 0x02, 0x05, 0x24, 0x06, 0x01, 0x02,
        0x07, 0x05, 0x83, 0x03, 0x08, 0x00, 0x10, 0x09, 0x04, 0x02, 0x00, 0x02, 0x0A, 0x00, 0x00,
        0x00, 0x07, 0x05, 0x02, 0x02, 0x40, 0x00, 0x00, 0x07, 0x05, 0x82, 0x02, 0x40, 0x00, 0x00,
    };
    EXPECT_EQ(Bytes(USBD_Composite_CfgFSDesc.begin(), USBD_Composite_CfgFSDesc.end()), golden);
    uint16_t length = 0;
    const uint8_t* sent = USBD_COMPOSITE.GetFSConfigDescriptor(&length);
    EXPECT_EQ(Bytes(sent, sent + length), golden);
}

// Interface 0 and endpoints 1 and 4 are the USBTMC function's; the CDC class answers the rest
// (its class requests to the IN direction answer zeros).
TEST_F(DescriptorFixture, SetupRequestsReachTheirFunction) {
    struct Case {
        const char* what;
        UsbSetup setup;
        Bytes answer;
    };
    const Case cases[] = {
        {"USBTMC class request to interface 0", {0xA1, 6, 0, 0, 2}, {0x01, 0x00}},
        {"the same to interface 1", {0xA1, 6, 0, 1, 2}, {0x00, 0x00}},
        {"the same to interface 2", {0xA1, 6, 0, 2, 2}, {0x00, 0x00}},
        {"the same to the device", {0xA0, 6, 0, 0, 2}, {0x00, 0x00}},
        {"CDC line coding to interface 1", {0xA1, 0x21, 0, 1, 7}, {0x00, 0xC2, 0x01, 0, 0, 0, 8}},
        {"the same asked with 64", {0xA1, 0x21, 0, 1, 64}, {0x00, 0xC2, 0x01, 0, 0, 0, 8}},
        {"USBTMC endpoint request to 0x81", {0xA2, 3, 0x55, 0x81, 2}, {0x80, 0x55}},
        {"to 0x01", {0xA2, 3, 0x55, 0x01, 2}, {0x80, 0x55}},
        {"to 0x84", {0xA2, 3, 0x55, 0x84, 2}, {0x80, 0x55}},
        {"to 0x83", {0xA2, 3, 0x55, 0x83, 2}, {0x00, 0x00}},
        {"to 0x02", {0xA2, 3, 0x55, 0x02, 2}, {0x00, 0x00}},
        {"standard GET_STATUS of interface 0", {0x81, 0, 0, 0, 2}, {0x00, 0x00}},
        {"standard GET_INTERFACE of interface 0", {0x81, 10, 0, 0, 1}, {0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const sim::UsbResult result = host().control(c.setup);
        EXPECT_EQ(result.status, UsbStatus::Ok);
        EXPECT_EQ(result.data, c.answer);
    }
    EXPECT_EQ(host().control(UsbSetup{0xC1, 1, 0, 0, 2}).status, UsbStatus::Stall)
        << "vendor requests to interface 0";
}

} // namespace
