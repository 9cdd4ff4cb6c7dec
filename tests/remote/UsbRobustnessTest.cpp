/*
 * Sends 1000 pseudo-random steps of USB traffic at the firmware, over both bulk-OUT endpoints and
 * the control endpoint, and ignores their results. Then it clears both channels, empties the error
 * queue and checks that each channel still answers a query. The generator has a fixed seed, so
 * each run sends the same sequence.
 */
#include "UsbFirmwareFixture.h"

namespace {

using sim::UsbSetup;
using sim::UsbStatus;

using UsbRobustnessFixture = UsbFirmwareFixture;

// A linear congruential generator in plain 32-bit arithmetic, whose overflow wraps by definition,
// so a failure can be repeated on any platform. The low 8 bits are dropped because they repeat
// after short periods. range must not be 0.
class Random {
public:
    uint32_t next(uint32_t range) {
        m_state = m_state * 1103515245u + 12345u;
        return (m_state >> 8) % range;
    }
    Bytes bytes(size_t count) {
        Bytes data(count);
        for (uint8_t& byte : data) {
            // Mostly text, with line ends, block headers and binary bytes among it.
            const uint32_t kind = next(10);
            byte = static_cast<uint8_t>(kind == 0   ? "\n\r#0"[next(4)]
                                        : kind == 1 ? next(256)
                                        : kind == 2 ? '0' + next(10)
                                                    : 'A' + next(26));
        }
        return data;
    }

private:
    uint32_t m_state = 20240611;
};

// Packets of any content on both bulk-OUT endpoints, headers with any TransferSize, requests
// that are never fetched, and class requests of any kind, in a fixed pseudo-random order. The
// device must go on answering, and a device clear on each interface brings both back.
TEST_F(UsbRobustnessFixture, ArbitraryTrafficNeverStopsTheDevice) {
    Random random;
    const uint8_t requests[] = {1, 2, 3, 4, 5, 6, 7, 64, 128, 160, 161, 162, 0x21, 0x22, 0x23, 99};
    const uint16_t indices[] = {0, 1, 2, 0x01, 0x81, 0x84, 0x82, 0x83};
    for (int step = 0; step < 1000; ++step) {
        switch (random.next(5)) {
        case 0: {
            const Bytes packet = random.bytes(1 + random.next(64));
            host().bulkOutPacket(usbtmc::kBulkOut, packet);
            break;
        }
        case 1: {
            // One in three announces nearly 2^32 bytes; the others announce 0 to 199 for a body of
            // 0 to 149, so the size can be too small as well as too large.
            const uint32_t size =
                random.next(3) == 0 ? 0xFFFFFFFFu - random.next(100) : random.next(200);
            const Bytes body = random.bytes(random.next(150));
            host().bulkOut(usbtmc::kBulkOut,
                           usbtmc::messageOut(std::string(body.begin(), body.end()), nextTag(),
                                              size, static_cast<uint8_t>(random.next(256))));
            break;
        }
        case 2:
            host().bulkOut(usbtmc::kBulkOut, usbtmc::requestIn(random.next(100), nextTag()));
            break;
        case 3:
            host().bulkOut(0x02, random.bytes(1 + random.next(64)));
            break;
        default: {
            // 0x20 marks a class request and the recipient is 1 for an interface or 2 for an
            // endpoint, giving types 0xA1, 0xA2, 0x21 and 0x22.
            const uint8_t in = random.next(2) == 0 ? 0x80 : 0x00;
            const uint8_t recipient = static_cast<uint8_t>(1 + random.next(2));
            // A braced list is evaluated left to right, which keeps the order of the random draws,
            // and so the whole run, fixed.
            const UsbSetup setup{static_cast<uint8_t>(in | 0x20 | recipient),
                                 requests[random.next(sizeof requests)],
                                 static_cast<uint16_t>(random.next(0x10000)),
                                 indices[random.next(sizeof indices / sizeof indices[0])],
                                 static_cast<uint16_t>(in != 0 ? random.next(40) : 0)};
            host().control(setup);
            break;
        }
        }
    }
    deviceClear();
    // deviceClear() covers the USBTMC interface only. For CDC, interface 1 gets request 0x23,
    // SEND_BREAK, without a data stage.
    ASSERT_EQ(host().control(UsbSetup{0x21, 0x23, 0xFFFF, 1, 0}).status, UsbStatus::Ok);
    passes();
    // The traffic may have queued errors, so they are discarded unchecked.
    errors();
    // Sets the register before reading it, so the answer does not depend on what the random text
    // did. The CDC query then reads the same 8 through the other channel.
    EXPECT_EQ(query("*ESE 8;*ESE?\n"), "8\n");
    EXPECT_EQ(cdcQuery("*ESE?\n", 2), "8\n");
}

} // namespace
