#include "UsbFirmwareFixture.h"

#include "Usb.h"

namespace {

using sim::UsbStatus;
using usbtmc::kToEndpoint;
using usbtmc::kToInterface;

// Attribute bits of a response. They combine: a last transfer that also ends in the requested
// terminator has 3.
constexpr uint8_t kEom = 0x01;
constexpr uint8_t kTermChar = 0x02;

using UsbtmcFixture = UsbFirmwareFixture;

std::string repeat(const std::string& text, int times, const char* separator) {
    std::string all;
    for (int i = 0; i < times; ++i) {
        all += (i == 0 ? "" : separator) + text;
    }
    return all;
}

// TransferSize 6, the six message bytes and two alignment bytes that are not line ends.
TEST_F(UsbtmcFixture, AlignmentBytesBehindTheMessageAreDropped) {
    // 12 + 6 + 2 = 20 bytes. Were the two 0xAA bytes kept, they would begin the next command line.
    const Bytes packet = usbtmc::messageOut("*ESE?\n", nextTag(), 6, 0xAA);
    ASSERT_EQ(packet.size(), 20u);
    ASSERT_EQ(host().bulkOutPacket(usbtmc::kBulkOut, packet).status, UsbStatus::Ok);
    EXPECT_EQ(readMessage(), "0\n");
    EXPECT_EQ(errors(), "");
}

// 100 message bytes: 52 in the first packet behind the header, 48 in the second.
TEST_F(UsbtmcFixture, AMessageOverTwoPacketsIsOneLine) {
    std::string message = "*ESE 16;*ESE?";
    message += std::string(99 - message.size(), ' ') + "\n";
    Bytes transfer = usbtmc::messageOut(message, nextTag());
    ASSERT_EQ(transfer.size(), 112u);
    ASSERT_EQ(host()
                  .bulkOutPacket(usbtmc::kBulkOut, Bytes(transfer.begin(), transfer.begin() + 64))
                  .status,
              UsbStatus::Ok);
    ASSERT_EQ(
        host().bulkOutPacket(usbtmc::kBulkOut, Bytes(transfer.begin() + 64, transfer.end())).status,
        UsbStatus::Ok);
    EXPECT_EQ(readMessage(), "16\n");
    onCpu([] {
        EXPECT_EQ(Usb::usbtmcBytesExpected(), 0u);
        EXPECT_EQ(Usb::usbtmcBytesReceived(), 0u);
        EXPECT_FALSE(Usb::usbtmcTransferContinues());
    });
}

// The host goes in the middle of a transfer; the next enumeration starts with no line begun.
TEST_F(UsbtmcFixture, ATransferCutOffByABusResetDoesNotBeginTheNextMessage) {
    // The 64 bytes sent hold both complete commands but not the line end. If the line survived the
    // reset, or ran because of it, the later query would not give a plain 0.
    const Bytes transfer =
        usbtmc::messageOut("*ESE 16;*ESE?" + std::string(86, ' ') + "\n", nextTag());
    ASSERT_EQ(host()
                  .bulkOutPacket(usbtmc::kBulkOut, Bytes(transfer.begin(), transfer.begin() + 64))
                  .status,
              UsbStatus::Ok);
    ASSERT_TRUE(host().enumerate());
    EXPECT_EQ(query("*ESE?\n"), "0\n");
    EXPECT_EQ(errors(), "");
}

// 2 000 lines in one transfer: the rest of the transfer is held off with NAKs while the queue
// cannot take a whole packet more, and every line runs.
TEST_F(UsbtmcFixture, ALongScriptInOneTransferRunsEveryLine) {
    std::string script;
    for (int i = 0; i < 2000; ++i) {
        script += "*ESE " + std::to_string(i % 256) + "\n";
    }
    ASSERT_EQ(
        host().bulkOut(usbtmc::kBulkOut, usbtmc::messageOut(script, nextTag()), false, 0).status,
        UsbStatus::Ok);
    EXPECT_EQ(query("*ESE?\n"), std::to_string(1999 % 256) + "\n");
    EXPECT_EQ(errors(), "");
}

// Messages that follow a query before the host has read its answer run meanwhile; their
// answers follow it in the same response message.
TEST_F(UsbtmcFixture, MessagesBehindAnUnreadAnswerRunAndAnswerAfterIt) {
    ASSERT_EQ(write("*ESE 3;*ESE?\n").status, UsbStatus::Ok);
    passes();
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(write("*SRE?\n" + repeat("*SRE 5", 9, "\n") + "\n").status, UsbStatus::Ok);
    }
    EXPECT_EQ(readMessage(), "3\n0\n5\n5\n");
    EXPECT_EQ(errors(), "");
}

// 300 queries in one transfer: the host cannot ask for their answers before the transfer is
// through, and their answers do not fit the FIFO. The device breaks the deadlock: the answers
// that find no room are dropped whole, with -430, and the transfer goes through.
TEST_F(UsbtmcFixture, ADeadlockedTransferGoesThroughAndItsAnswersArriveWhole) {
    const std::string reply = query("*IDN?;*SRE?\n");
    ASSERT_EQ(reply.back(), '\n');
    std::string script;
    for (int i = 0; i < 300; ++i) {
        script += "*IDN?;*SRE?\n";
    }
    ASSERT_EQ(
        host().bulkOut(usbtmc::kBulkOut, usbtmc::messageOut(script, nextTag()), false, 0).status,
        UsbStatus::Ok);
    // Once the transfer is through, the lines still queued answer as usual.
    std::string answers;
    for (passes(); (statusByte() & 0x10) != 0; passes()) {
        answers += readMessage();
    }
    ASSERT_GT(answers.size(), 0u);
    ASSERT_LT(answers.size(), 300 * reply.size());
    EXPECT_EQ(answers, repeat(reply, static_cast<int>(answers.size() / reply.size()), ""));
    EXPECT_EQ(errors(), "-430,\"Query DEADLOCKED\"");
    EXPECT_EQ(query("*ESE 1;*ESE?\n"), "1\n");
}

TEST_F(UsbtmcFixture, ARequestBeforeTheReplyIsAnsweredOnceTheReplyExists) {
    // Sent by hand because read() would issue its own request. The reply fetched below has to
    // carry tag 9, that of the request which was already waiting.
    ASSERT_EQ(host().bulkOut(usbtmc::kBulkOut, usbtmc::requestIn(100, 9)).status, UsbStatus::Ok);
    EXPECT_EQ(host().bulkInPacket(usbtmc::kBulkIn).status, UsbStatus::Nak);
    write("*ESE?\n");
    const usbtmc::Response response =
        usbtmc::parseResponse(host().bulkIn(usbtmc::kBulkIn, 200).data);
    ASSERT_TRUE(response.ok);
    EXPECT_EQ(response.tag, 9);
    EXPECT_EQ(response.message, "0\n");
    EXPECT_EQ(response.attributes, kEom);
}

// Each request gets one transfer of at most its TransferSize; EOM marks the last.
TEST_F(UsbtmcFixture, ResponsesFollowTheRequestedTransferSizes) {
    struct Case {
        const char* what;
        std::string setup;
        std::string query;
        uint32_t transferSize;
        std::vector<size_t> carried;
    };
    // The reply lengths follow from the answers, separators and line end: 15 x 1 + 14 + 1 = 30, 13
    // x 3 + 12 + 1 = 52 and 5 x 3 + 4 + 1 = 20. With its header the 52-byte reply would fill a
    // 64-byte packet exactly, hence the split.
    const Case cases[] = {
        {"30 bytes, 10 at a time", "*SRE 0", repeat("*SRE?", 15, ";"), 10, {10, 10, 10}},
        {"52 bytes: 40, then 12", "*ESE 255", repeat("*ESE?", 13, ";"), 100, {40, 12}},
        {"20 bytes in one", "*ESE 255", repeat("*ESE?", 5, ";"), 100, {20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(c.setup + "\n" + c.query + "\n");
        std::vector<usbtmc::Response> transfers;
        const std::string message = readMessage(c.transferSize, &transfers);
        ASSERT_EQ(transfers.size(), c.carried.size());
        for (size_t i = 0; i < transfers.size(); ++i) {
            EXPECT_EQ(transfers[i].message.size(), c.carried[i]);
            EXPECT_EQ(transfers[i].attributes & kEom, i + 1 == transfers.size() ? kEom : 0);
            // A transfer that is a multiple of 64 would not end in a short packet, and the host
            // could not tell that it is over.
            EXPECT_NE(transfers[i].length % 64, 0u) << "ends in a short packet";
        }
        EXPECT_EQ(message.back(), '\n');
    }
}

TEST_F(UsbtmcFixture, TermCharBitReportsALastByteThatMatches) {
    write("*ESE?\n");
    EXPECT_EQ(read(100, '\n').attributes, kEom | kTermChar);
    write("*ESE?\n");
    EXPECT_EQ(read(100, 'x').attributes, kEom);
}

TEST_F(UsbtmcFixture, HeadersThatAreNotValidAreIgnored) {
    // Each packet breaks one rule: an inverted tag that should be 0xFA, an unknown message ID, and
    // a header of 4 bytes instead of 12. The bus still accepts them, but neither 32 nor 64 may
    // reach the register.
    Bytes wrongInverse = usbtmc::messageOut("*ESE 32\n", 5);
    wrongInverse[2] = 0x00;
    Bytes vendor = usbtmc::messageOut("*ESE 64\n", 6);
    vendor[0] = 0x7E;
    const Bytes shortHeader = {1, 7, 0xF8, 0};
    for (const Bytes& packet : {wrongInverse, vendor, shortHeader}) {
        ASSERT_EQ(host().bulkOut(usbtmc::kBulkOut, packet).status, UsbStatus::Ok);
    }
    EXPECT_EQ(query("*ESE?\n"), "0\n");
    EXPECT_EQ(errors(), "");
}

TEST_F(UsbtmcFixture, InitiateClearDropsTheReplyAndTheErrors) {
    write("FOO\n*ESE?\n");
    passes();
    // 0x14 is bit 2, the error queue, plus bit 4, message available.
    EXPECT_EQ(statusByte() & 0x14, 0x14) << "an error and a reply wait";
    deviceClear();
    EXPECT_EQ(statusByte() & 0x14, 0);
    EXPECT_EQ(errors(), "");
    ASSERT_EQ(host().bulkOut(usbtmc::kBulkOut, usbtmc::requestIn(100, 3)).status, UsbStatus::Ok);
    EXPECT_EQ(host().bulkInPacket(usbtmc::kBulkIn).status, UsbStatus::Nak) << "nothing to send";
    EXPECT_EQ(query("*SRE?\n"), "0\n");
}

// A response the host never takes is dropped by the clear; the channel goes on.
TEST_F(UsbtmcFixture, InitiateClearDropsAResponseInFlight) {
    write("*ESE?\n");
    // The reply is requested but never fetched, and a second one queues up behind it. After the
    // clear, the query must return its own 8 and neither of the old answers.
    ASSERT_EQ(host().bulkOut(usbtmc::kBulkOut, usbtmc::requestIn(100, 4)).status, UsbStatus::Ok);
    write("*SRE?\n");
    passes();
    deviceClear();
    EXPECT_EQ(query("*ESE 8;*ESE?\n"), "8\n");
}

// Input that would keep the channel waiting for good: it recovers without a device clear.
TEST_F(UsbtmcFixture, BlocksAndTransfersThatNeverCompleteAreGivenUp) {
    std::string binary(200, '\n');
    binary.replace(50, 7, "*ESE 1\n");
    struct Case {
        const char* what;
        Bytes transfer;
        bool quiet; // given up only after a quiet period
        std::string error;
    };
    const Case cases[] = {
        {"a block larger than any command takes, refused at its header",
         usbtmc::messageOut("DPR:DATA #9999999999\n", nextTag()), false, "-223"},
        {"the same with its data in the transfer",
         usbtmc::messageOut("DPR:DATA #9999999999" + binary, nextTag()), false, "-223"},
        {"a block cut off by the end of its message",
         usbtmc::messageOut("DPR:DATA #3100" + binary.substr(0, 10), nextTag()), false, "-161"},
        {"a transfer announcing more than it sends",
         usbtmc::messageOut("*ESE 2\n*ESE 3", nextTag(), 0xFFFFFFF0u), true, ""},
        {"a block in a transfer announcing more",
         usbtmc::messageOut("DPR:DATA #3100" + binary.substr(0, 10), nextTag(), 5000), true,
         "-161"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write("*ESE 0\n");
        ASSERT_EQ(host().bulkOut(usbtmc::kBulkOut, c.transfer).status, UsbStatus::Ok);
        if (c.quiet) {
            waitSimulated(3 * sim::kSecond);
        }
        EXPECT_EQ(query("*ESE?\n"), c.quiet && c.error.empty() ? "2\n" : "0\n");
        EXPECT_EQ(errors().substr(0, c.error.size()), c.error);
    }
    const Bytes endless = usbtmc::messageOut("*ESE 4\n*ESE 5", nextTag(), 0xFFFFFFF0u);
    ASSERT_EQ(host().bulkOut(usbtmc::kBulkOut, endless).status, UsbStatus::Ok);
    EXPECT_EQ(classRequest(kToEndpoint, 1, 0, usbtmc::kBulkOut, 2).data, (Bytes{0x01, 0x00}));
    EXPECT_EQ(query("*ESE?\n"), "4\n") << "an abort ends the transfer at once";
}

// A message written in two transfers, EOM on the second only, is one message: its line is not
// cut where the first transfer ends.
TEST_F(UsbtmcFixture, AMessageOverTwoTransfersEndsWithTheOneThatHasEom) {
    Bytes first = usbtmc::messageOut("*ESE 1", nextTag());
    first[8] = 0; // no EOM
    ASSERT_EQ(host().bulkOut(usbtmc::kBulkOut, first).status, UsbStatus::Ok);
    ASSERT_EQ(write("6;*ESE?\n").status, UsbStatus::Ok);
    EXPECT_EQ(readMessage(), "16\n");
    EXPECT_EQ(errors(), "");
}

// A host whose read gave up aborts the bulk-IN transfer it names: the transfer is flushed, the
// rest of its reply dropped, and the next query gets its own answer. The errors stay.
TEST_F(UsbtmcFixture, AbortBulkInDropsTheReplyInProgress) {
    write("FOO\nSYST:HELP:HEAD?\n");
    const uint8_t tag = nextTag();
    ASSERT_EQ(host().bulkOut(usbtmc::kBulkOut, usbtmc::requestIn(100, tag)).status, UsbStatus::Ok);
    passes();
    EXPECT_EQ(classRequest(kToEndpoint, 3, tag, usbtmc::kBulkIn, 2).data, (Bytes{0x01, tag}));
    Bytes status;
    for (int i = 0; i < 100; ++i) {
        status = classRequest(kToEndpoint, 4, 0, usbtmc::kBulkIn, 8).data;
        if (status.empty() || status[0] != 0x02) {
            break;
        }
        passes(1);
    }
    EXPECT_EQ(status, (Bytes{0x01, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(host().bulkInPacket(usbtmc::kBulkIn).status, UsbStatus::Nak);
    EXPECT_EQ(query("*ESE?\n"), "0\n");
    EXPECT_EQ(errors().substr(0, 4), "-113");
}

TEST_F(UsbtmcFixture, ReadStatusByteAnswersOnTheInterruptEndpoint) {
    write("FOO\n");
    passes();
    const uint8_t status = statusByte();
    ASSERT_NE(status & 0x04, 0);
    // Request 128 is READ_STATUS_BYTE with tag 5 in wValue. The control answer holds success, the
    // tag and 0; the status byte itself comes on the interrupt endpoint behind 0x80 | 5 = 0x85.
    const sim::UsbResult control = classRequest(kToInterface, 128, 5, 0, 3);
    EXPECT_EQ(control.data, (Bytes{0x01, 0x05, 0x00}));
    EXPECT_EQ(host().interruptIn(usbtmc::kInterrupt).data, (Bytes{0x85, status}));
}

TEST_F(UsbtmcFixture, ServiceRequestIsNotifiedOnTheInterruptEndpoint) {
    write("*SRE 4\n");
    write("FOO\n");
    // *SRE 4 enables bit 2, which the unknown command sets. The request for service adds bit 6, so
    // the byte is 0x40 + 0x04 = 0x44; the first byte, 0x81, marks a service request.
    EXPECT_EQ(host().interruptIn(usbtmc::kInterrupt).data, (Bytes{0x81, 0x44}));
    // Bit 2 is still set from FOO, as nothing has read the queue, yet a new error must notify
    // again.
    write("BAR\n");
    EXPECT_EQ(host().interruptIn(usbtmc::kInterrupt).data, (Bytes{0x81, 0x44})) << "again";
}

// The first notification still waits on the interrupt endpoint when the second service request
// comes (the reply of *SRE? sets MAV): each reaches the host with the status byte of its moment.
TEST_F(UsbtmcFixture, AServiceRequestWhileTheFirstWaitsForTheHostIsNotifiedOnItsOwn) {
    write("*SRE 4\n");
    write("FOO\n");
    passes();
    write("*SRE?\n");
    passes();
    EXPECT_EQ(host().interruptIn(usbtmc::kInterrupt).data, (Bytes{0x81, 0x44}));
    EXPECT_EQ(host().interruptIn(usbtmc::kInterrupt).data, (Bytes{0x81, 0x54}));
    EXPECT_EQ(host().interruptIn(usbtmc::kInterrupt, 0, 20 * sim::kMillisecond).status,
              UsbStatus::Timeout)
        << "nothing more";
}

TEST_F(UsbtmcFixture, ClassRequestsAnswerTheirDataStages) {
    struct Case {
        const char* what;
        uint8_t type;
        uint8_t request;
        uint16_t value;
        uint16_t index;
        uint16_t length;
        Bytes data;
    };
    // For endpoint requests the index is the endpoint address. INITIATE_ABORT_BULK_IN finds no
    // transfer to abort, so it answers 0x80, failed, followed by the tag from wValue. The last row
    // asks for 4 of the 24 capability bytes and gets just the first four.
    const Case cases[] = {
        {"INITIATE_ABORT_BULK_OUT", kToEndpoint, 1, 0x12, 0x01, 2, {0x01, 0x00}},
        {"CHECK_ABORT_BULK_OUT_STATUS", kToEndpoint, 2, 0, 0x01, 8, {1, 0, 0, 0, 0, 0, 0, 0}},
        {"INITIATE_ABORT_BULK_IN", kToEndpoint, 3, 0x34, 0x81, 2, {0x80, 0x34}},
        {"CHECK_ABORT_BULK_IN_STATUS", kToEndpoint, 4, 0, 0x81, 8, {1, 0, 0, 0, 0, 0, 0, 0}},
        {"CHECK_CLEAR_STATUS", kToInterface, 6, 0, 0, 2, {0x01, 0x00}},
        {"GET_CAPABILITIES", kToInterface, 7, 0, 0, 0x18, {0x01, 0,    0x00, 0x01, 0x00, 0x01,
                                                           0,    0,    0,    0,    0,    0,
                                                           0x00, 0x01, 0x04, 0x05, 0,    0,
                                                           0,    0,    0,    0,    0,    0}},
        {"INDICATOR_PULSE", kToInterface, 64, 0, 0, 1, {0x01}},
        {"a shorter wLength cuts the data stage", kToInterface, 7, 0, 0, 4, {0x01, 0, 0x00, 0x01}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const sim::UsbResult result = classRequest(c.type, c.request, c.value, c.index, c.length);
        EXPECT_EQ(result.status, UsbStatus::Ok);
        EXPECT_EQ(result.data, c.data);
    }
}

// REN_CONTROL, GO_TO_LOCAL and LOCAL_LOCKOUT have no answer: the data stage a host asks for is
// stalled, and without one the request is acknowledged. A request the device does not know is
// stalled whatever it asks for. Either way the control transfer ends at once.
TEST_F(UsbtmcFixture, RequestsWithoutAnAnswerEndInAStallOrTheirStatusStage) {
    struct Case {
        const char* what;
        sim::UsbSetup setup;
        Bytes data;
        UsbStatus status;
    };
    const Case cases[] = {
        {"REN_CONTROL", {kToInterface, 160, 1, 0, 1}, {}, UsbStatus::Stall},
        {"GO_TO_LOCAL", {kToInterface, 161, 0, 0, 1}, {}, UsbStatus::Stall},
        {"LOCAL_LOCKOUT", {kToInterface, 162, 0, 0, 1}, {}, UsbStatus::Stall},
        {"REN_CONTROL without a data stage", {kToInterface, 160, 1, 0, 0}, {}, UsbStatus::Ok},
        {"GO_TO_LOCAL without a data stage", {kToInterface, 161, 0, 0, 0}, {}, UsbStatus::Ok},
        {"LOCAL_LOCKOUT without a data stage", {kToInterface, 162, 0, 0, 0}, {}, UsbStatus::Ok},
        {"an unknown request", {kToInterface, 99, 0, 0, 2}, {}, UsbStatus::Stall},
        {"the same without a data stage", {kToInterface, 99, 0, 0, 0}, {}, UsbStatus::Stall},
        {"the same with an OUT data stage", {0x21, 99, 0, 0, 4}, Bytes(4, 0x11), UsbStatus::Stall},
        {"the same to the bulk-IN endpoint", {kToEndpoint, 99, 0, 0x81, 2}, {}, UsbStatus::Stall},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(host().control(c.setup, c.data, 50 * sim::kMillisecond).status, c.status);
    }
    EXPECT_EQ(query("*ESE?\n"), "0\n") << "the device goes on";
    EXPECT_EQ(classRequest(kToInterface, 64, 0, 0, 1).data, Bytes{0x01}) << "and so does EP0";
}

// Without a configuration the USBTMC function has no state to answer from.
TEST_F(UsbtmcFixture, RequestsToTheUnconfiguredFunctionAreStalled) {
    ASSERT_EQ(host().control({0x00, 9, 0, 0, 0}).status, UsbStatus::Ok);
    EXPECT_EQ(classRequest(kToInterface, 7, 0, 0, 24, 50 * sim::kMillisecond).status,
              UsbStatus::Stall)
        << "GET_CAPABILITIES";
    EXPECT_EQ(host().control({0x81, 0, 0, 0, 2}, {}, 50 * sim::kMillisecond).status,
              UsbStatus::Stall)
        << "GET_STATUS of interface 0";
    ASSERT_EQ(host().control({0x00, 9, 1, 0, 0}).status, UsbStatus::Ok);
    EXPECT_EQ(classRequest(kToInterface, 7, 0, 0, 24).data.size(), 24u);
}

// 500 durations as a binary block in one transfer of 4 052 bytes, read back packed (4 007 bytes)
// and in ASCII (4 500 bytes): each reply is larger than the FIFO and arrives as one message,
// EOM on its last transfer only.
TEST_F(UsbtmcFixture, RepliesLargerThanTheFifoArriveAsOneMessage) {
    // Has to come before the write, which stores 500 durations in the list.
    liftListCapacity();
    const std::vector<double> durations(500, 1e-6);
    // Selects the packed format that the first case relies on; the second switches to ASCII in its
    // own query.
    write("FORM:DATA PACK;:CHAN1:PTR:DUR " + doubleBlock(durations) + "\n");
    // Packed: "#44000" is 6 bytes, plus 500 x 8 and the line end, 4007. ASCII: 500 x 8 characters,
    // 499 commas and the line end, 4500.
    const std::pair<std::string, std::string> cases[] = {
        {"CHAN1:PTR:DUR?\n", doubleBlock(durations) + "\n"},
        {"FORM:DATA ASC;:CHAN1:PTR:DUR?\n", realList(500, "0.000001") + "\n"},
    };
    for (const auto& [query, reply] : cases) {
        SCOPED_TRACE(query);
        write(query);
        std::vector<usbtmc::Response> transfers;
        EXPECT_EQ(readMessage(4096, &transfers), reply);
        // The FIFO holds 3988 message bytes at most, so even the 4007-byte reply needs a second
        // transfer although 4096 were requested.
        ASSERT_EQ(transfers.size(), 2u);
        EXPECT_EQ(transfers[0].attributes & kEom, 0);
        EXPECT_EQ(transfers[1].attributes & kEom, kEom);
    }
    EXPECT_EQ(errors(), "");
}

} // namespace
