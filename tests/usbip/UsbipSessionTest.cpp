// The URB side of the USB/IP server against a port that completes transfers when the test says
// so: what each command becomes, how results and unlinks come back, what a closed session drops.
#include "UsbipSession.h"
#include "UsbipTestDevice.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace sim;
using namespace sim::usbip;

struct Reply {
    uint32_t command = 0;
    uint32_t seqnum = 0;
    int32_t status = 0;
    uint32_t actual = 0;
    std::vector<uint8_t> data;
};

uint32_t be32(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at]) << 24 | static_cast<uint32_t>(bytes[at + 1]) << 16 |
           static_cast<uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}

// Plays the client: submit and unlink hand commands straight to the session, the port's finish
// stands for the device's answer, and replies decodes the bytes the session has queued. All of it
// runs on the test thread, so the order of the calls is the order of events.
class UsbipSessionTest : public testing::Test {
protected:
    // The port and the wake count stand before the session because members are initialised in this
    // order and destroyed in reverse, and the session is created with both.
    ManualUrbPort port;
    int wakes = 0;
    std::shared_ptr<UsbipSession> session =
        UsbipSession::create(port, kTestConfiguration, [this] { ++wakes; });
    // Sequence numbers of the IN submits. A RET_SUBMIT does not say its direction, so the client
    // has to remember which replies carry data.
    std::set<uint32_t> inSeqnums;

    void submit(uint32_t seqnum, uint32_t endpoint, uint32_t direction, uint32_t length,
                std::vector<uint8_t> data = {}, uint32_t flags = 0,
                std::array<uint8_t, 8> setup = {}) {
        UrbCommand command;
        command.command = kCmdSubmit;
        command.seqnum = seqnum;
        command.endpoint = endpoint;
        command.direction = direction;
        command.length = length;
        command.data = std::move(data);
        command.flags = flags;
        command.setup = setup;
        if (direction == kDirIn) {
            inSeqnums.insert(seqnum);
        }
        session->handle(std::move(command));
    }

    void unlink(uint32_t seqnum, uint32_t target) {
        UrbCommand command;
        command.command = kCmdUnlink;
        command.seqnum = seqnum;
        command.unlinkSeqnum = target;
        session->handle(command);
    }

    // Takes everything queued so far and splits it into replies, so a second call returns just
    // what has come in between.
    std::vector<Reply> replies() {
        std::vector<uint8_t> bytes;
        session->takeReplies(bytes);
        std::vector<Reply> out;
        for (size_t at = 0; at + kUrbHeaderSize <= bytes.size();) {
            Reply reply{be32(bytes, at),
                        be32(bytes, at + 4),
                        static_cast<int32_t>(be32(bytes, at + 20)),
                        be32(bytes, at + 24),
                        {}};
            at += kUrbHeaderSize;
            // An OUT reply can also have a non-zero actual length, but no bytes lie behind it.
            // Skipping by that length would lose step with the stream.
            if (reply.command == kRetSubmit && inSeqnums.count(reply.seqnum) > 0) {
                reply.data.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                  bytes.begin() + static_cast<std::ptrdiff_t>(at + reply.actual));
                at += reply.actual;
            }
            out.push_back(reply);
        }
        return out;
    }
};

UsbResult result(UsbStatus status, std::vector<uint8_t> data = {}, size_t transferred = 0) {
    UsbResult r;
    r.status = status;
    // Reads data before the move below empties it. An OUT result brings no data, so its count
    // comes from the transferred argument.
    r.transferred = data.empty() ? transferred : data.size();
    r.data = std::move(data);
    return r;
}

// The command names no transfer type; it follows from the endpoint in kTestConfiguration. Endpoint
// 4 IN is 0x84 with attributes 3, an interrupt endpoint, while 0x01 and 0x81 are bulk. Endpoint 0
// is the control pipe and takes its request from the set-up bytes.
TEST_F(UsbipSessionTest, EachSubmitBecomesTheTransferItNames) {
    const std::array<uint8_t, 8> getDescriptor = {0x80, 6, 0, 1, 0, 0, 18, 0};
    submit(1, 0, kDirIn, 64, {}, 0, getDescriptor);
    submit(2, 1, kDirOut, 64, std::vector<uint8_t>(64, 0xAA), kZeroPacket);
    submit(3, 4, kDirIn, 2);
    submit(4, 1, kDirIn, 4096);
    ASSERT_EQ(port.submitted().size(), 4u);
    const UsbTransfer& control = port.submitted()[0].transfer;
    EXPECT_EQ(control.type, UsbTransferType::Control);
    EXPECT_EQ(control.setup.bytes(), getDescriptor);
    const UsbTransfer& out = port.submitted()[1].transfer;
    EXPECT_EQ(out.type, UsbTransferType::Bulk);
    EXPECT_EQ(out.endpoint, 0x01);
    EXPECT_EQ(out.data, std::vector<uint8_t>(64, 0xAA));
    EXPECT_TRUE(out.zeroLengthPacket);
    const UsbTransfer& notification = port.submitted()[2].transfer;
    EXPECT_EQ(notification.type, UsbTransferType::Interrupt);
    EXPECT_EQ(notification.endpoint, 0x84);
    EXPECT_EQ(notification.length, 2u);
    const UsbTransfer& in = port.submitted()[3].transfer;
    EXPECT_EQ(in.endpoint, 0x81);
    EXPECT_EQ(in.length, 4096u);
    for (const ManualUrbPort::Submitted& submitted : port.submitted()) {
        EXPECT_EQ(submitted.transfer.timeout, 0) << "a URB has no time-out of its own";
    }
    EXPECT_EQ(session->pendingUrbs(), 4u);
    EXPECT_TRUE(replies().empty());
}

// Every IN case offers a 4-byte buffer. Five bytes are cut to four and reported as an overflow. A
// single byte is a success unless the client set kShortNotOk, and even then the byte is delivered.
TEST_F(UsbipSessionTest, ResultsBecomeTheStatusAndDataOfRetSubmit) {
    struct Case {
        const char* name;
        UsbResult result;
        uint32_t flags;
        int32_t status;
        size_t actual;
    };
    const std::vector<uint8_t> four = {1, 2, 3, 4};
    const Case cases[] = {
        {"whole", result(UsbStatus::Ok, four), 0, 0, 4},
        {"short is fine", result(UsbStatus::Ok, {1}), 0, 0, 1},
        {"short not ok", result(UsbStatus::Ok, {1}), kShortNotOk, -error::kRemoteIo, 1},
        {"more than the buffer", result(UsbStatus::Ok, {1, 2, 3, 4, 5}), 0, -error::kOverflow, 4},
        {"stall", result(UsbStatus::Stall), 0, -error::kPipe, 0},
        {"no answer", result(UsbStatus::Timeout), 0, -error::kProtocol, 0},
        {"babble", result(UsbStatus::Overflow, four), 0, -error::kOverflow, 4},
        {"gone", result(UsbStatus::NoDevice), 0, -error::kNoDevice, 0},
    };
    uint32_t seqnum = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        submit(seqnum, 1, kDirIn, 4, {}, c.flags);
        // The port keeps finished transfers in its list, so the newest one is the last.
        port.finish(port.submitted().size() - 1, c.result);
        std::vector<Reply> got = replies();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].command, kRetSubmit);
        EXPECT_EQ(got[0].seqnum, seqnum);
        EXPECT_EQ(got[0].status, c.status);
        EXPECT_EQ(got[0].actual, c.actual);
        EXPECT_EQ(got[0].data.size(), c.actual);
        ++seqnum;
    }
    submit(seqnum, 1, kDirOut, 3, {7, 8, 9});
    port.finish(port.submitted().size() - 1, result(UsbStatus::Ok, {}, 3));
    std::vector<Reply> out = replies();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].actual, 3u);
    EXPECT_TRUE(out[0].data.empty());
    EXPECT_EQ(session->pendingUrbs(), 0u);
}

// An unlinked URB has two possible outcomes. If the cancel won, there is no RET_SUBMIT and the
// unlink reports a connection reset. If the transfer finished first, its RET_SUBMIT goes out ahead
// of an unlink reply with status 0.
TEST_F(UsbipSessionTest, UnlinkAnswersByWhatHappenedFirst) {
    submit(1, 1, kDirIn, 64);
    submit(2, 1, kDirIn, 64);
    unlink(3, 1);
    unlink(4, 2);
    // Cancelling is only a request: the unlink's reply waits for the transfer to complete, as only
    // that tells which came first.
    EXPECT_TRUE(port.submitted()[0].cancelled);
    EXPECT_TRUE(port.submitted()[1].cancelled);
    // The first is cancelled before it completes; the second completed before the cancel.
    port.finish(0, result(UsbStatus::Cancelled));
    port.finish(1, result(UsbStatus::Ok, {0x42}));
    unlink(5, 99); // nothing pending by that number
    std::vector<Reply> got = replies();
    // Five commands give four replies, because URB 1 is answered through its unlink alone.
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(std::make_tuple(got[0].command, got[0].seqnum, got[0].status),
              std::make_tuple(kRetUnlink, 3u, -error::kConnectionReset));
    EXPECT_EQ(std::make_tuple(got[1].command, got[1].seqnum, got[1].status),
              std::make_tuple(kRetSubmit, 2u, 0));
    EXPECT_EQ(got[1].data, std::vector<uint8_t>{0x42});
    EXPECT_EQ(std::make_tuple(got[2].command, got[2].seqnum, got[2].status),
              std::make_tuple(kRetUnlink, 4u, 0));
    EXPECT_EQ(std::make_tuple(got[3].command, got[3].seqnum, got[3].status),
              std::make_tuple(kRetUnlink, 5u, 0));
}

TEST_F(UsbipSessionTest, SetAddressIsAnsweredWithoutReachingTheDevice) {
    // Request 5 is SET_ADDRESS, here with address 7. The session itself replies with success, and
    // the port sees nothing.
    submit(1, 0, kDirOut, 0, {}, 0, {0x00, 5, 7, 0, 0, 0, 0, 0});
    EXPECT_TRUE(port.submitted().empty());
    std::vector<Reply> got = replies();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].status, 0);
}

TEST_F(UsbipSessionTest, ClosingCancelsEverythingAndDropsLateResults) {
    submit(1, 1, kDirIn, 64);
    submit(2, 4, kDirIn, 2);
    session->close();
    EXPECT_TRUE(port.submitted()[0].cancelled);
    EXPECT_TRUE(port.submitted()[1].cancelled);
    // Counted after the close, so that a wake from closing itself does not matter.
    const int wakesBefore = wakes;
    // The completions still run after the close, so they must cope with a session that queues
    // nothing more.
    port.finish(0, result(UsbStatus::Cancelled));
    port.finish(1, result(UsbStatus::Ok, {0x81, 0}));
    // A submit after the close is neither passed on to the port nor answered.
    submit(3, 1, kDirIn, 64);
    EXPECT_TRUE(replies().empty());
    EXPECT_EQ(wakes, wakesBefore);
    EXPECT_EQ(port.submitted().size(), 2u);
}

} // namespace
