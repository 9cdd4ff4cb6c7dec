#include "UsbFirmwareFixture.h"

#include "usbd_cdc_if.h"

namespace {

using sim::UsbStatus;

using CdcFixture = UsbFirmwareFixture;

std::string queries(const char* query, int count) {
    std::string line;
    for (int i = 0; i < count; ++i) {
        line += (i == 0 ? "" : ";") + std::string(query);
    }
    return line + "\n";
}

TEST_F(CdcFixture, ACarriageReturnEndsTheLine) {
    EXPECT_EQ(cdcQuery("*ESE?\r", 2), "0\n");
    EXPECT_EQ(cdcQuery("*SRE?\r\n", 2), "0\n");
    EXPECT_EQ(errors(), "") << "the empty line behind the carriage return is not queued";
}

TEST_F(CdcFixture, ALineOverTwoPacketsIsOneLine) {
    cdcWrite("*ESE 4;");
    EXPECT_EQ(cdcQuery("*ESE?\n", 2), "4\n");
}

TEST_F(CdcFixture, TwoQueriesInOneTransferAreAnsweredInOrder) {
    EXPECT_EQ(cdcQuery("*ESE 2;*ESE?\n*SRE?\n", 4), "2\n0\n");
}

// Answers of 64, 64 and 22 bytes.
TEST_F(CdcFixture, RepliesGoOutInPacketsOf64Bytes) {
    cdcWrite("*ESE 255\n");
    std::vector<size_t> transfers;
    const std::string reply = cdcQuery(
        queries("*ESE?", 16) + queries("*ESE?", 16) + queries("*SRE?", 11), 150, &transfers);
    EXPECT_EQ(transfers, (std::vector<size_t>{64, 64, 22}));
    EXPECT_EQ(reply.substr(0, 8), "255,255,");
    EXPECT_EQ(reply.substr(128), "0,0,0,0,0,0,0,0,0,0,0\n");
}

// 500 durations in one write of 4 037 bytes: the host is held off while the queue is full,
// nothing is lost; the replies (4 007 and 4 500 bytes) are larger than the FIFO.
TEST_F(CdcFixture, BlocksAndLongRepliesArriveWhole) {
    liftListCapacity();
    const std::vector<double> durations(500, 1e-6);
    ASSERT_EQ(cdcWrite("FORM:DATA PACK;:CHAN1:PTR:DUR " + doubleBlock(durations) + "\n").status,
              UsbStatus::Ok);
    const std::string packed = doubleBlock(durations) + "\n";
    EXPECT_EQ(cdcQuery("CHAN1:PTR:DUR?\n", packed.size()), packed);
    const std::string ascii = realList(500, "0.000001") + "\n";
    EXPECT_EQ(cdcQuery("FORM:DATA ASC\nCHAN1:PTR:DUR?\n", ascii.size()), ascii);
    EXPECT_EQ(errors(), "");
}

// 200 queries in one write, about ten to a packet: the host is held off while the queue cannot
// take a whole packet more, and every line is answered, in order.
TEST_F(CdcFixture, APipelinedScriptIsAnsweredLineByLine) {
    std::string script;
    std::string expected;
    for (int i = 0; i < 200; ++i) {
        script += "*ESE " + std::to_string(i % 256) + ";*ESE?\n";
        expected += std::to_string(i % 256) + "\n";
    }
    EXPECT_EQ(cdcQuery(script, expected.size()), expected);
    EXPECT_EQ(errors(), "");
}

// A host that writes 300 queries and reads nothing: after a second the device stops waiting and
// goes on executing; the replies that find no room are dropped whole, with -410 and a trace of
// what was dropped. What the host then reads is whole replies, never one cut and spliced.
TEST_F(CdcFixture, RepliesAHostDoesNotTakeAreDroppedWhole) {
    const std::string reply = cdcQuery("*IDN?;*ESE?\n", 23);
    ASSERT_EQ(reply.back(), '\n');
    std::string script;
    for (int i = 0; i < 300; ++i) {
        script += "*IDN?;*ESE?\n";
    }
    markTraces();
    ASSERT_EQ(host().bulkOut(0x02, Bytes(script.begin(), script.end()), false, 0).status,
              UsbStatus::Ok);
    passes();
    std::string received;
    for (;;) {
        const sim::UsbResult packet = host().bulkInPacket(0x82);
        if (packet.status != UsbStatus::Ok) {
            break;
        }
        received.append(packet.data.begin(), packet.data.end());
        passes(1);
    }
    ASSERT_GT(received.size(), 0u);
    ASSERT_LT(received.size(), 300 * reply.size());
    EXPECT_EQ(received.size() % reply.size(), 0u);
    for (size_t at = 0; at < received.size(); at += reply.size()) {
        ASSERT_EQ(received.substr(at, reply.size()), reply) << "at " << at;
    }
    EXPECT_EQ(errors(), "-410,\"Query INTERRUPTED\"");
    EXPECT_TRUE(traced("bytes in ")) << console();
    EXPECT_EQ(cdcQuery("*ESE?\n", 2), "0\n");
}

// A break is the serial port's device clear: it ends a block that would never complete.
TEST_F(CdcFixture, BreakRecoversTheSerialPort) {
    cdcWrite("DPR:DATA #3100abc");
    passes();
    const uint8_t toInterface = 0x21;
    const uint8_t sendBreak = 0x23;
    EXPECT_EQ(classRequest(toInterface, sendBreak, 0xFFFF, 1, 0).status, UsbStatus::Ok);
    EXPECT_EQ(classRequest(toInterface, sendBreak, 0, 1, 0).status, UsbStatus::Ok);
    EXPECT_EQ(cdcQuery("*ESE?\n", 2), "0\n");
}

// A pseudo-terminal carries no break, so the serial port recovers by itself: a block larger
// than any command takes is refused at its header with the rest of its transfer, and a block
// whose data stop coming is given up after a quiet period.
TEST_F(CdcFixture, BlocksThatNeverCompleteAreGivenUpWithoutABreak) {
    EXPECT_EQ(cdcWrite("DPR:DATA #9999999999\n*ESE 1\n").status, UsbStatus::Ok);
    EXPECT_EQ(cdcQuery("*ESE?\n", 2), "0\n");
    EXPECT_EQ(errors().substr(0, 4), "-223");
    EXPECT_EQ(cdcWrite("DPR:DATA #3100abcdefghij\n").status, UsbStatus::Ok);
    waitSimulated(3 * sim::kSecond);
    EXPECT_EQ(errors().substr(0, 4), "-161");
    EXPECT_EQ(cdcQuery("*ESE?\n", 2), "0\n");
}

// A notification on the USBTMC interrupt endpoint completes while a CDC reply waits for the
// host: the CDC transfer stays in flight, and the reply arrives whole.
TEST_F(CdcFixture, InterruptEndpointCompletionLeavesTheCdcTransferInFlight) {
    cdcWrite(queries("*SRE?", 11));
    passes(4);
    write("*SRE 4\nFOO\n");
    EXPECT_EQ(host().interruptIn(usbtmc::kInterrupt).data, (Bytes{0x81, 0x44}));
    bool inFlight = false;
    onCpu([&] { inFlight = CDC_Transmit_GetState(); });
    EXPECT_TRUE(inFlight);
    EXPECT_EQ(cdcRead(22), "0,0,0,0,0,0,0,0,0,0,0\n");
}

} // namespace
