#include "UsbFixture.h"

#include "stm32f4xx_hal.h"
#include "usbd_cdc.h"
#include "usbd_core.h"

#include <algorithm>
#include <future>

namespace {

using sim::UsbSetup;
using sim::UsbStatus;

// Bit 7 of the request type says that the data stage runs towards the host. The low bits name the
// recipient: 0 for the device, 1 for an interface, 2 for an endpoint.
constexpr uint8_t kDeviceToHost = 0x80;

UsbSetup standard(uint8_t type, uint8_t request, uint16_t value, uint16_t index, uint16_t length) {
    return UsbSetup{type, request, value, index, length};
}

TEST_F(UsbFixture, EnumerationReadsTheDescriptorsAndConfiguresTheClass) {
    ASSERT_TRUE(host().enumerate());
    // Written as raw bytes so that the byte order is checked too: vendor 0x1209 has to arrive as
    // 0x09, 0x12.
    const Bytes expected = {18,   1,    0x00, 0x02, 0x02, 0, 0, 64, 0x09,
                            0x12, 0x01, 0x00, 0x00, 1,    1, 2, 3,  1};
    EXPECT_EQ(host().deviceDescriptor(), expected);
    const Bytes configuration = host().configurationDescriptor();
    ASSERT_EQ(configuration.size(), USB_CDC_CONFIG_DESC_SIZ);
    EXPECT_EQ(configuration[4], 2) << "two interfaces";
    // The optional has to hold a value before the lines below dereference it.
    ASSERT_TRUE(host().endpoint(0x83).has_value());
    EXPECT_EQ(host().endpoint(0x83)->maxPacket, 8);
    EXPECT_EQ(host().endpoint(0x83)->interval, 16);
    EXPECT_EQ(host().endpoint(0x02)->maxPacket, 64);

    // Request 0x08 asks for the active configuration, which comes back as a single byte.
    auto configured = host().control(standard(kDeviceToHost, 0x08, 0, 0, 1));
    EXPECT_EQ(configured.status, UsbStatus::Ok);
    EXPECT_EQ(configured.data, Bytes{1});
    EXPECT_EQ(device([](echo::State& s) { return s.inits; }), 1);
    EXPECT_EQ(device([](echo::State& s) { return int{s.device.dev_state}; }),
              USBD_STATE_CONFIGURED);
}

// Each step runs on the device as the previous one left it.
TEST_F(UsbFixture, StandardRequestsAnswerOrStall) {
    ASSERT_TRUE(host().enumerate());
    struct Step {
        const char* what;
        UsbSetup setup;
        UsbStatus status;
        Bytes data;
    };
    const Step steps[] = {
        {"device status: self-powered", standard(0x80, 0x00, 0, 0, 2), UsbStatus::Ok, {1, 0}},
        {"interface status", standard(0x81, 0x00, 0, 0, 2), UsbStatus::Ok, {0, 0}},
        {"endpoint status", standard(0x82, 0x00, 0, 0x82, 2), UsbStatus::Ok, {0, 0}},
        {"halt the bulk-IN endpoint", standard(0x02, 0x03, 0, 0x82, 0), UsbStatus::Ok, {}},
        {"halted", standard(0x82, 0x00, 0, 0x82, 2), UsbStatus::Ok, {1, 0}},
        {"clear the halt", standard(0x02, 0x01, 0, 0x82, 0), UsbStatus::Ok, {}},
        {"no longer halted", standard(0x82, 0x00, 0, 0x82, 2), UsbStatus::Ok, {0, 0}},
        {"endpoint not in use", standard(0x82, 0x00, 0, 0x85, 2), UsbStatus::Stall, {}},
        {"the next request works again", standard(0x80, 0x00, 0, 0, 2), UsbStatus::Ok, {1, 0}},
        {"alternate setting", standard(0x81, 0x0A, 0, 1, 1), UsbStatus::Ok, {0}},
        {"select alternate setting 0", standard(0x01, 0x0B, 0, 1, 0), UsbStatus::Ok, {}},
        {"no alternate setting 1", standard(0x01, 0x0B, 1, 1, 0), UsbStatus::Stall, {}},
        {"no interface 3", standard(0x81, 0x00, 0, 3, 2), UsbStatus::Stall, {}},
        {"full speed only: no qualifier",
         standard(0x80, 0x06, 0x0600, 0, 10),
         UsbStatus::Stall,
         {}},
        {"no other-speed configuration", standard(0x80, 0x06, 0x0700, 0, 9), UsbStatus::Stall, {}},
        {"one configuration: none at index 1",
         standard(0x80, 0x06, 0x0201, 0, 255),
         UsbStatus::Stall,
         {}},
        {"no string 9", standard(0x80, 0x06, 0x0309, 0x0409, 255), UsbStatus::Stall, {}},
        {"no configuration 2", standard(0x00, 0x09, 2, 0, 0), UsbStatus::Stall, {}},
        {"unknown request", standard(0x80, 0x0C, 0, 0, 2), UsbStatus::Stall, {}},
        {"unknown recipient", standard(0x83, 0x00, 0, 0, 2), UsbStatus::Stall, {}},
        {"remote wake-up", standard(0x00, 0x03, 1, 0, 0), UsbStatus::Ok, {}},
        {"shown in the status", standard(0x80, 0x00, 0, 0, 2), UsbStatus::Ok, {3, 0}},
        {"still configuration 1", standard(0x80, 0x08, 0, 0, 1), UsbStatus::Ok, {1}},
    };
    for (const Step& step : steps) {
        auto result = host().control(step.setup);
        EXPECT_EQ(result.status, step.status) << step.what;
        if (step.status == UsbStatus::Ok) {
            EXPECT_EQ(result.data, step.data) << step.what;
        }
    }
    EXPECT_EQ(host().bulkInPacket(0x82).status, UsbStatus::Nak) << "the halt was cleared";
}

TEST_F(UsbFixture, HaltedEndpointStallsUntilCleared) {
    ASSERT_TRUE(host().enumerate());
    // Request 0x03 sets a feature and 0x01 clears it. Value 0 selects the endpoint halt, and the
    // index carries the endpoint address.
    ASSERT_EQ(host().control(standard(0x02, 0x03, 0, 0x02, 0)).status, UsbStatus::Ok);
    EXPECT_EQ(host().bulkOut(0x02, {1, 2, 3}).status, UsbStatus::Stall);
    ASSERT_EQ(host().control(standard(0x02, 0x01, 0, 0x02, 0)).status, UsbStatus::Ok);
    // The halt has to leave reception armed, or this packet would meet Nak. The stalled packet did
    // not reach the device, so the echo holds the bytes once.
    EXPECT_EQ(host().bulkOut(0x02, {1, 2, 3}).status, UsbStatus::Ok);
    EXPECT_EQ(host().bulkIn(0x82, 64).data, (Bytes{1, 2, 3}));
}

TEST_F(UsbFixture, StringDescriptorsAreUtf16) {
    ASSERT_TRUE(host().enumerate());
    // String index 0 returns the list of languages: 4 bytes long, type 3, then 0x0409 low byte
    // first.
    EXPECT_EQ(host().getDescriptor(0x03, 0, 255).data, (Bytes{4, 3, 0x09, 0x04}));
    const std::pair<uint8_t, const char*> strings[] = {{1, echo::kManufacturer},
                                                       {2, echo::kProduct},
                                                       {3, echo::kSerial},
                                                       {4, echo::kConfiguration},
                                                       {5, echo::kInterface}};
    for (auto [index, text] : strings) {
        EXPECT_EQ(host().getDescriptor(0x03, index, 255, 0x0409).data, utf16(text)) << text;
    }
    // The length byte still gives the full size, 2 + 2 * 10 = 22 for "Test Maker", although just 4
    // bytes are sent. A host can use that to ask again with the right length.
    EXPECT_EQ(host().getDescriptor(0x03, 1, 4, 0x0409).data, (Bytes{22, 3, 'T', 0}))
        << "cut to wLength";
}

TEST(UsbGetString, CutsTextsTheLengthByteCannotDescribe) {
    std::string text(200, 'x');
    uint8_t buffer[USBD_MAX_STR_DESC_SIZ];
    uint16_t length = 0;
    USBD_GetString(text.c_str(), buffer, &length);
    // 200 characters would need 2 + 2 * 200 = 402 bytes, more than the length byte can hold. The
    // cut falls on an even size, 2 + 2 * 126 = 254, so no UTF-16 unit is split.
    EXPECT_EQ(length, 254);
    EXPECT_EQ(buffer[0], 254);
    EXPECT_EQ(buffer[253], 0);
    // The last unit is a whole character, with its low byte here and its zero high byte after it.
    EXPECT_EQ(buffer[252], 'x');
}

// A data stage that ends on a full packet and is shorter than asked for ends with a
// zero-length packet; one that gives all that was asked for does not.
TEST_F(UsbFixture, ControlDataStageEndsWithZeroLengthPacketOnlyWhenShort) {
    ASSERT_TRUE(host().enumerate());
    struct Case {
        uint16_t value;
        uint16_t length;
        std::vector<size_t> packets;
    };
    // The 64-byte string asked for with 255 needs the empty packet, since a full packet alone does
    // not tell the host that the data is over. Asked for with 64, the host has all it wanted. The
    // 67 bytes split into 64 + 3, and the short second packet marks the end by itself.
    const Case cases[] = {
        {0x0305, 255, {64, 0}},                         // the 64-byte interface string
        {0x0305, 64, {64}},     {0x0200, 255, {64, 3}}, // the 67-byte configuration
        {0x0200, 64, {64}},     {0x0100, 18, {18}},
    };
    for (const Case& c : cases) {
        auto result = host().control(standard(0x80, 0x06, c.value, 0x0409, c.length));
        EXPECT_EQ(result.status, UsbStatus::Ok);
        EXPECT_EQ(result.packets, c.packets) << std::hex << c.value << " " << std::dec << c.length;
    }
}

TEST_F(UsbFixture, LineCodingIsKeptAndClassRequestsReachTheInterface) {
    ASSERT_TRUE(host().enumerate());
    // 0xA1 is a class request to an interface with data towards the host, and 0x21 is the same
    // with data towards the device.
    const UsbSetup get{0xA1, CDC_GET_LINE_CODING, 0, 0, 7};
    // The rate comes first, low byte first: 00 C2 01 00 is 0x1C200 = 115200. The echo device's
    // callback just records its calls, so these bytes come from the class.
    EXPECT_EQ(host().control(get).data, (Bytes{0x00, 0xC2, 0x01, 0x00, 0, 0, 8}))
        << "115200 8N1 before a host sets it";
    const Bytes coding = {0x80, 0x25, 0x00, 0x00, 2, 2, 7}; // 9600, 2 stop bits, even, 7 bits
    EXPECT_EQ(host().control({0x21, CDC_SET_LINE_CODING, 0, 0, 7}, coding).status, UsbStatus::Ok);
    EXPECT_EQ(host().control(get).data, coding);
    EXPECT_EQ(host().control({0x21, CDC_SET_CONTROL_LINE_STATE, 3, 0, 0}).status, UsbStatus::Ok);
    EXPECT_EQ(host().control({0x21, CDC_SEND_BREAK, 100, 0, 0}).status, UsbStatus::Ok);

    // The lambda returns a copy, so the checks below can use it while the device keeps running.
    auto controls = device([](echo::State& s) { return s.controls; });
    // Both reads of the line coding are recorded too: get, set, get, line state, break. That puts
    // the set at index 1 and the line state at index 3.
    ASSERT_EQ(controls.size(), 5u);
    EXPECT_EQ(controls[1].command, CDC_SET_LINE_CODING);
    EXPECT_EQ(controls[1].data, coding);
    EXPECT_EQ(controls[3].command, CDC_SET_CONTROL_LINE_STATE);
    EXPECT_EQ(controls[4].command, CDC_SEND_BREAK);
}

// GET_LINE_CODING answers its 7 bytes, or fewer when the host asks for fewer: never padding.
TEST_F(UsbFixture, LineCodingAnswerIsAtMostItsSevenBytes) {
    ASSERT_TRUE(host().enumerate());
    const Bytes coding = {0x00, 0xC2, 0x01, 0x00, 0, 0, 8};
    for (uint16_t length : {7, 3, 8, 64, 255}) {
        SCOPED_TRACE(length);
        const sim::UsbResult result = host().control({0xA1, CDC_GET_LINE_CODING, 0, 0, length});
        EXPECT_EQ(result.status, UsbStatus::Ok);
        EXPECT_EQ(result.data, Bytes(coding.begin(), coding.begin() + std::min<int>(length, 7)));
    }
}

// An OUT data stage longer than the class's buffer is stalled before any of it is taken; one
// that fills the buffer reaches the interface whole.
TEST_F(UsbFixture, ClassDataStageBeyondTheClassBufferIsStalled) {
    ASSERT_TRUE(host().enumerate());
    struct Case {
        uint16_t length;
        UsbStatus status;
        size_t callsSoFar;
    };
    const Case cases[] = {
        {CDC_REQ_MAX_DATA_SIZE, UsbStatus::Ok, 1},
        {CDC_REQ_MAX_DATA_SIZE + 1, UsbStatus::Stall, 1},
        {200, UsbStatus::Stall, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const UsbSetup setup{0x21, CDC_SEND_ENCAPSULATED_COMMAND, 0, 0, c.length};
        const sim::UsbResult result =
            host().control(setup, Bytes(c.length, 0x55), 50 * sim::kMillisecond);
        EXPECT_EQ(result.status, c.status);
        auto controls = device([](echo::State& s) { return s.controls; });
        ASSERT_EQ(controls.size(), c.callsSoFar);
        EXPECT_EQ(controls[0].data.size(), CDC_REQ_MAX_DATA_SIZE);
    }
    EXPECT_EQ(host().control({0xA1, CDC_GET_LINE_CODING, 0, 0, 7}).status, UsbStatus::Ok)
        << "the next request is answered";
}

// The status stage of a class request without a data stage comes whatever the request
// addresses.
TEST_F(UsbFixture, ClassRequestWithoutADataStageIsAcknowledgedWhateverItAddresses) {
    ASSERT_TRUE(host().enumerate());
    const std::pair<const char*, UsbSetup> cases[] = {
        {"an interface", {0x21, CDC_SET_CONTROL_LINE_STATE, 3, 0, 0}},
        {"the device", {0x20, CDC_SET_CONTROL_LINE_STATE, 3, 0, 0}},
        {"an endpoint", {0x22, CDC_SET_CONTROL_LINE_STATE, 3, 0x02, 0}},
    };
    for (const auto& [what, setup] : cases) {
        SCOPED_TRACE(what);
        EXPECT_EQ(host().control(setup, {}, 50 * sim::kMillisecond).status, UsbStatus::Ok);
    }
    EXPECT_EQ(device([](echo::State& s) { return s.controls.size(); }), 3u);
}

// A host that was answered NAK tries again: a stall set meanwhile is what it gets.
TEST_F(UsbFixture, AnEndpointStalledWhileTheHostWaitsAnswersStall) {
    ASSERT_TRUE(host().enumerate());
    std::promise<sim::UsbResult> waiting;
    sim::UsbTransfer read;
    read.endpoint = 0x82;
    read.length = 64;
    // Without a time-out: under the virtual clock an idle device's second passes as fast as
    // the CPU thread runs, and a loaded host would see the read expire before the stall.
    read.timeout = 0;
    host().submit(read, [&](const sim::UsbResult& r) { waiting.set_value(r); });
    ASSERT_EQ(host().control(standard(0x80, 0x00, 0, 0, 2)).status, UsbStatus::Ok)
        << "meanwhile the read has been answered NAK";
    board().call([] { USBD_LL_StallEP(&echo::state().device, 0x82); });
    EXPECT_EQ(waiting.get_future().get().status, UsbStatus::Stall);
}

TEST_F(UsbFixture, BulkEchoEndsWholePacketsWithZeroLengthPacket) {
    ASSERT_TRUE(host().enumerate());
    const Bytes line = {'*', 'I', 'D', 'N', '?', '\n'};
    EXPECT_EQ(host().bulkOut(0x02, line).status, UsbStatus::Ok);
    // Asking for more than the echo holds makes the read end on a short packet and not on the byte
    // count.
    auto echoed = host().bulkIn(0x82, 256);
    EXPECT_EQ(echoed.status, UsbStatus::Ok);
    EXPECT_EQ(echoed.data, line);

    Bytes full(64);
    // Rising values make a lost, repeated or shifted byte visible.
    for (size_t i = 0; i < full.size(); ++i) {
        full[i] = static_cast<uint8_t>(i);
    }
    EXPECT_EQ(host().bulkOut(0x02, full).status, UsbStatus::Ok);
    echoed = host().bulkIn(0x82, 256);
    EXPECT_EQ(echoed.data, full);
    // 64 bytes fill the packet exactly, so the class has to add an empty one to end the transfer.
    EXPECT_EQ(echoed.packets, (std::vector<size_t>{64, 0}));
}

TEST_F(UsbFixture, EndpointNaksUntilArmedAndWhileTheInterruptIsMasked) {
    ASSERT_TRUE(host().enumerate());
    EXPECT_EQ(host().bulkInPacket(0x82).status, UsbStatus::Nak) << "nothing to send";
    EXPECT_EQ(host().bulkOutPacket(0x02, {1}).status, UsbStatus::Ok);
    // The device arms the OUT endpoint again when its echo has been taken, so a second packet has
    // to wait for the read below.
    EXPECT_EQ(host().bulkOutPacket(0x02, {2}).status, UsbStatus::Nak) << "echo not yet taken";
    EXPECT_EQ(host().bulkIn(0x82, 64).data, Bytes{1});
    EXPECT_EQ(host().bulkOutPacket(0x02, {2}).status, UsbStatus::Ok) << "armed again";
    EXPECT_EQ(host().bulkIn(0x82, 64).data, Bytes{2});

    board().call([] { HAL_NVIC_DisableIRQ(OTG_FS_IRQn); });
    // The endpoint was already armed, so the hardware takes this packet without any help from the
    // firmware. It then has no room for another until the interrupt is handled, which is why {4}
    // is refused.
    EXPECT_EQ(host().bulkOutPacket(0x02, {3}).status, UsbStatus::Ok) << "into the FIFO";
    EXPECT_EQ(host().bulkInPacket(0x82).status, UsbStatus::Nak) << "not yet handled";
    EXPECT_EQ(host().bulkOutPacket(0x02, {4}).status, UsbStatus::Nak);
    // The interrupt stayed pending while masked and is served now. The echo of {3} alone shows
    // that the refused packet left nothing behind.
    board().call([] { HAL_NVIC_EnableIRQ(OTG_FS_IRQn); });
    EXPECT_EQ(host().bulkIn(0x82, 64).data, Bytes{3});

    // 20 ms is longer than the endpoint's polling interval of 16, so the host has had a chance to
    // poll it.
    EXPECT_EQ(host().interruptIn(0x83, 0, 20 * sim::kMillisecond).status, UsbStatus::Timeout)
        << "the notification endpoint never sends";
}

// A composite device routes completions of its other function's endpoints to the CDC class too:
// they must not end the CDC transfer in flight.
TEST_F(UsbFixture, CompletionOnAnotherEndpointLeavesTheCdcTransferInFlight) {
    ASSERT_TRUE(host().enumerate());
    ASSERT_EQ(host().bulkOut(0x02, {9}).status, UsbStatus::Ok); // the echo waits for the host
    auto busy = [this] {
        return device([](echo::State& s) {
            auto* hcdc = static_cast<USBD_CDC_HandleTypeDef*>(s.device.pClassData);
            // These calls report completions that do not belong to the bulk-IN endpoint. The mask
            // strips the direction bit, since DataIn takes a bare endpoint number.
            USBD_CDC_DataIn(&s.device, 4);
            USBD_CDC_DataIn(&s.device, CDC_CMD_EP & 0x0FU);
            return hcdc->TxState;
        });
    };
    // TxState 1 means that a transfer is in flight. Had either call cleared it, the class could
    // accept new data while the echo was still waiting for the host.
    EXPECT_EQ(busy(), 1u);
    EXPECT_EQ(host().bulkIn(0x82, 64).data, Bytes{9});
    // Once the host has taken the echo, the real completion has to clear the flag, or no later
    // packet could be sent.
    EXPECT_EQ(device([](echo::State& s) {
                  return static_cast<USBD_CDC_HandleTypeDef*>(s.device.pClassData)->TxState;
              }),
              0u);
}

TEST_F(UsbFixture, WaitingTransferCompletesWhenTheDeviceArmsAndCanBeCancelled) {
    ASSERT_TRUE(host().enumerate());
    std::promise<sim::UsbResult> pending;
    sim::UsbTransfer read;
    read.endpoint = 0x82;
    read.length = 64;
    // With 0 the transfer waits without a time limit, so it can be submitted before there is
    // anything to read.
    read.timeout = 0;
    host().submit(read, [&](const sim::UsbResult& r) { pending.set_value(r); });
    EXPECT_EQ(host().bulkOut(0x02, {7, 8}).status, UsbStatus::Ok);
    // Blocks until the callback has run. The read met an endpoint with no data at first and is
    // completed by the echo of the packet sent after it.
    EXPECT_EQ(pending.get_future().get().data, (Bytes{7, 8}));

    std::promise<sim::UsbResult> cancelled;
    // The device has nothing to send, so this read is still waiting when it is cancelled. It needs
    // a promise of its own because a promise can be fulfilled just once.
    auto id = host().submit(read, [&](const sim::UsbResult& r) { cancelled.set_value(r); });
    host().cancel(id);
    // Cancelling still has to run the callback, otherwise this would wait for ever.
    EXPECT_EQ(cancelled.get_future().get().status, UsbStatus::Cancelled);
}

TEST_F(UsbFixture, TransfersToOneEndpointRunInTheirOrderWithoutInterleaving) {
    ASSERT_TRUE(host().enumerate());
    sim::UsbTransfer first;
    first.endpoint = 0x02;
    first.data = Bytes(100, 'a');
    first.timeout = 0; // the second packet waits for the test to read the first echo
    // The copy takes over the endpoint and the missing time limit, so the data alone differs.
    sim::UsbTransfer second = first;
    second.data = Bytes(100, 'b');
    std::promise<void> sent;
    host().submit(first, [](const sim::UsbResult&) {});
    host().submit(second, [&](const sim::UsbResult&) { sent.set_value(); });
    // Each 100-byte transfer goes out as 64 + 36, and the device echoes packet by packet.
    // Interleaved transfers would bring a 64-byte 'b' echo before the 36 bytes of 'a'.
    for (auto [size, fill] : {std::pair{64, 'a'}, {36, 'a'}, {64, 'b'}, {36, 'b'}}) {
        EXPECT_EQ(host().bulkIn(0x82, 256).data, Bytes(size, fill));
    }
    // The callback holds a reference to the promise, so the test must not return before the second
    // transfer is done.
    sent.get_future().get();
}

TEST_F(UsbFixture, BusResetEndsTheConfigurationAndEnumerationStartsItAfresh) {
    ASSERT_TRUE(host().enumerate());
    // Connecting again resets the bus. The device has to drop its configuration by itself, as no
    // request tells it to.
    ASSERT_TRUE(host().connect());
    EXPECT_EQ(device([](echo::State& s) { return s.deinits; }), 1);
    // The class releases its data on the reset, so code that uses this pointer has to expect null
    // between two configurations.
    EXPECT_EQ(device([](echo::State& s) { return s.device.pClassData == nullptr; }), true);
    EXPECT_NE(host().bulkOutPacket(0x02, {1}).status, UsbStatus::Ok) << "endpoint closed";
    ASSERT_TRUE(host().enumerate());
    // One init per configuration, two in all. The echo below shows that the endpoints were opened
    // and armed again.
    EXPECT_EQ(device([](echo::State& s) { return s.inits; }), 2);
    EXPECT_EQ(host().bulkOut(0x02, {5}).status, UsbStatus::Ok);
    EXPECT_EQ(host().bulkIn(0x82, 64).data, Bytes{5});
}

TEST_F(UsbFixture, SuspendAndResumeKeepTheConfiguration) {
    ASSERT_TRUE(host().enumerate());
    host().suspend();
    board().call([] {}); // the suspend has been posted before this
    // The configured state is replaced while suspended, so the core has to remember it for the
    // resume.
    EXPECT_EQ(device([](echo::State& s) { return int{s.device.dev_state}; }), USBD_STATE_SUSPENDED);
    host().resume();
    // Answered without a new enumeration, so the address and the configuration have both outlasted
    // the suspend.
    EXPECT_EQ(host().control(standard(0x80, 0x08, 0, 0, 1)).data, Bytes{1});
    EXPECT_EQ(device([](echo::State& s) { return int{s.device.dev_state}; }),
              USBD_STATE_CONFIGURED);
}

TEST_F(UsbFixture, RequestsBeforeTheAddressIsSetAreRefused) {
    // Connecting without enumerating leaves the device at address 0, where it has to answer little
    // more than descriptor reads.
    ASSERT_TRUE(host().connect());
    EXPECT_EQ(host().getDescriptor(0x01, 0, 18).status, UsbStatus::Ok) << "default state";
    EXPECT_EQ(host().control(standard(0x00, 0x09, 1, 0, 0)).status, UsbStatus::Stall)
        << "no configuration without an address";
    // The same status request is answered once the device is configured, so the stall comes from
    // the state and not from the request.
    EXPECT_EQ(host().control(standard(0x80, 0x00, 0, 0, 2)).status, UsbStatus::Stall);
}

} // namespace
