/*
 * Exercises the transmit FIFO and its USBTMC variant directly, with no USB traffic. Reply bytes
 * are pushed in, then drain() plays the host: for each request header PatchBulkHeader() fixes the
 * size of the next transfer, and pop() hands out exactly that many bytes, header included. The
 * table of cases pins how a reply is cut into transfers and which of them carries EOM. The
 * remaining tests cover the terminator bit, the room kept for the header, and the status bit that
 * the FIFOs share.
 */
#include "ChannelFixture.h"

#include "ScpiStatus.h"
#include "TransmitFifoUsbtmc.h"

namespace {

using FifoFixture = ChannelFixture;

bool messageAvailable() { return (ScpiStatus::Stb.Get() & 0x10) != 0; }

void push(TransmitFifo& fifo, const std::string& bytes) {
    fifo.Push(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// termChar is an int so that -1 can mean "no terminator" while all 256 byte values stay usable.
UsbtmcBulkInHeader request(uint32_t transferSize, uint8_t tag = 7, int termChar = -1) {
    UsbtmcBulkInHeader header{};
    header.bytes[0] = Usbtmc::RequestDevDepMsgIn;
    header.bytes[1] = tag;
    // The header repeats the tag inverted as a check: tag 7 gives 0xF8.
    header.bytes[2] = static_cast<uint8_t>(~tag);
    Usbtmc::writeLe32(header.bytes + 4, transferSize);
    if (termChar >= 0) {
        header.bytes[8] = Usbtmc::kTermCharEnabled;
        header.bytes[9] = static_cast<uint8_t>(termChar);
    }
    return header;
}

// One transfer as the host receives it.
struct Transfer {
    uint32_t length;  // header included
    uint32_t carried; // message bytes
    uint8_t attributes;
    bool operator==(const Transfer& o) const {
        return length == o.length && carried == o.carried && attributes == o.attributes;
    }
};

// Lets a failed comparison print its transfers; the cast to int shows the attributes as a number,
// not as a character.
std::ostream& operator<<(std::ostream& out, const Transfer& t) {
    return out << "{" << t.length << ", " << t.carried << ", " << int{t.attributes} << "}";
}

// Answers each request in turn, as the transmit service does, checking every header against
// its request; returns the transfers and appends the message bytes to message.
std::vector<Transfer> drain(TransmitFifoUsbtmc& fifo,
                            const std::vector<UsbtmcBulkInHeader>& requests, std::string& message) {
    std::vector<Transfer> transfers;
    for (const UsbtmcBulkInHeader& req : requests) {
        // Requests left over once the FIFO is empty are not answered, so a reply that ends too
        // early shows up as a shorter list of transfers.
        if (fifo.unsentBytes() == 0) {
            break;
        }
        // Must come before pop(): it decides how much this request gets and returns that size with
        // the 12 header bytes.
        const uint32_t size = fifo.PatchBulkHeader(&req);
        const unsigned char* data = fifo.pop(size);
        EXPECT_EQ(data[0], 2);
        EXPECT_EQ(data[1], req.bTag());
        EXPECT_EQ(data[2], static_cast<uint8_t>(~req.bTag()));
        const uint32_t carried = Usbtmc::readLe32(data + 4);
        EXPECT_EQ(carried + Usbtmc::kHeaderSize, size);
        message.append(reinterpret_cast<const char*>(data) + 12, carried);
        transfers.push_back({size, carried, data[8]});
    }
    return transfers;
}

struct Case {
    const char* what;
    size_t replyLength;
    std::vector<UsbtmcBulkInHeader> requests;
    std::vector<Transfer> transfers;
    bool continues = false;
};

// The expected lengths are message bytes plus 12. A reply of 52 would make 64 bytes, a full packet
// with no short one to end the transfer, so it goes as 40 + 12 = 52 and then 12 + 12 = 24. With
// TransferSize 0xFFFFFFFF, adding 12 in 32 bits would wrap to 11, so that row catches a limit
// computed in that way.
const Case kCases[] = {
    {"20 bytes in one transfer", 20, {request(100)}, {{32, 20, 1}}},
    {"52 bytes: no transfer of whole packets",
     52,
     {request(100), request(100)},
     {{52, 40, 0}, {24, 12, 1}}},
    {"30 bytes, 10 at a time",
     30,
     {request(10), request(10), request(10)},
     {{22, 10, 0}, {22, 10, 0}, {22, 10, 1}}},
    {"TransferSize 0 moves nothing, the next request gets it all",
     20,
     {request(0), request(100)},
     {{12, 0, 0}, {32, 20, 1}}},
    {"TransferSize near 2^32", 100, {request(0xFFFFFFFFu)}, {{112, 100, 1}}},
    {"a full FIFO", 3988, {request(4096)}, {{4000, 3988, 1}}},
    {"a part of a longer reply ends without EOM", 20, {request(100)}, {{32, 20, 0}}, true},
};

TEST_F(FifoFixture, PatchBulkHeaderCases) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        TransmitFifoUsbtmc fifo;
        std::string reply;
        for (size_t i = 0; i < c.replyLength; ++i) {
            // The running alphabet makes lost, repeated or swapped bytes show in the comparison
            // with the drained message.
            reply += static_cast<char>('A' + i % 26);
        }
        push(fifo, reply);
        // With the flag set, even the transfer that empties the FIFO must have attributes 0,
        // because EOM belongs to a later part.
        fifo.setMessageContinues(c.continues);
        std::string message;
        EXPECT_EQ(drain(fifo, c.requests, message), c.transfers);
        EXPECT_EQ(message, reply);
        EXPECT_EQ(fifo.unsentBytes(), 0u);
    }
}

// Attribute 3 is EOM (1) plus the terminator bit (2). In the last check "1," ends in a comma and
// gets 0, while "2\n" ends the reply and matches, so it gets 3.
TEST_F(FifoFixture, TermCharBitMarksALastByteThatMatches) {
    TransmitFifoUsbtmc fifo;
    push(fifo, "1,2\n");
    std::string message;
    EXPECT_EQ(drain(fifo, {request(100, 1, '\n')}, message), (std::vector<Transfer>{{16, 4, 3}}));
    push(fifo, "1,2\n");
    EXPECT_EQ(drain(fifo, {request(100, 1, 'x')}, message), (std::vector<Transfer>{{16, 4, 1}}));
    push(fifo, "1,2\n");
    EXPECT_EQ(drain(fifo, {request(2, 1, '\n'), request(2, 1, '\n')}, message),
              (std::vector<Transfer>{{14, 2, 0}, {14, 2, 3}}));
}

TEST_F(FifoFixture, UsbtmcFifoKeepsRoomForTheFirstHeader) {
    TransmitFifoUsbtmc usbtmc;
    TransmitFifo plain;
    // 4000 bytes of storage less the 12 of one header.
    EXPECT_EQ(usbtmc.GetNumEmptyBytes(), 3988u);
    EXPECT_EQ(plain.GetNumEmptyBytes(), 4000u);
    push(usbtmc, std::string(3988, 'a'));
    EXPECT_EQ(usbtmc.GetNumEmptyBytes(), 0u);
}

// Bit 4 of the status byte: set while any FIFO holds a reply, clear once all have been sent.
TEST_F(FifoFixture, MessageAvailableFollowsEveryFifo) {
    TransmitFifo cdc;
    TransmitFifoUsbtmc usbtmc;
    EXPECT_FALSE(messageAvailable());
    push(cdc, "abc");
    push(usbtmc, "1\n");
    EXPECT_TRUE(messageAvailable());
    cdc.pop(3);
    EXPECT_TRUE(messageAvailable()) << "the USBTMC reply still waits";
    std::string message;
    drain(usbtmc, {request(100)}, message);
    EXPECT_FALSE(messageAvailable());
    EXPECT_EQ(message, "1\n");
}

} // namespace
