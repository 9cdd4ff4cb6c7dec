#include "ServiceFixture.h"

#include "ScpiStatus.h"

#include <numeric>

namespace {

bool messageAvailable() { return (ScpiStatus::Stb.Get() & 0x10) != 0; }

std::string joined(const std::vector<std::string>& parts) {
    return std::accumulate(parts.begin(), parts.end(), std::string());
}

TEST_F(ServiceFixture, LinesServedInOnePassAreAnsweredInOnePushInOrder) {
    feed("*ESE 16\n*ESE?\n*SRE?\n");
    serve();
    EXPECT_EQ(sent(), "16\n0\n");
}

// Lines go on running while a reply waits for the host, their replies behind it; once the FIFO
// has no room for a reply, it waits whole (never cut in two by a later one) until the FIFO drains.
TEST_F(ServiceFixture, LinesBehindAWaitingReplyRunAndAnswerInOrder) {
    liftListCapacity();
    feed("*ESE?\n");
    serve();
    feed("*ESE 8\n*ESE?\n");
    serve();
    EXPECT_EQ(sent(), "0\n8\n");

    feedServed("FORM:DATA PACK\nCHAN1:PTR:DUR " + doubleBlock(std::vector<double>(300, 1e-6)) +
               "\nFORM:DATA ASC\n");
    ASSERT_EQ(errors(), "");
    const std::string list = realList(300, "0.000001") + "\n"; // 2 700 bytes
    feed("CHAN1:PTR:DUR?\n");
    serve();
    feed("CHAN1:PTR:DUR?\n*ESE?\n");
    serve();
    serve();
    EXPECT_EQ(sent(), list + list.substr(0, TransmitFifo::kBufferSize - list.size()));
    serve();
    EXPECT_EQ(sent(), list.substr(TransmitFifo::kBufferSize - list.size()));
    serve();
    EXPECT_EQ(sent(), "8\n");
}

// 500 durations answer 4 500 bytes: in parts that each fit the FIFO, every one but the last
// saying that the message goes on; the line behind the query runs once the answer is through.
TEST_F(ServiceFixture, ListAnswerLongerThanAPartGoesOutInPartsThatFitTheFifo) {
    feedServed("FORM:DATA PACK\nCHAN1:PTR:DUR " + doubleBlock(std::vector<double>(500, 1e-6)) +
               "\nFORM:DATA ASC\n");
    ASSERT_EQ(errors(), "");
    feed("CHAN1:PTR:DUR?\n*ESE?\n");
    const std::vector<std::string> parts = replyParts();
    ASSERT_EQ(parts.size(), 2u);
    for (const std::string& part : parts) {
        EXPECT_LT(part.size(), TransmitFifo::kBufferSize);
    }
    EXPECT_EQ(joined(parts), realList(500, "0.000001") + "\n0\n");
    EXPECT_FALSE(messageAvailable());
}

// The listing answers in parts; every part but the last says that the message goes on. The
// line's terminator follows the block.
TEST_F(ServiceFixture, MultiPartAnswerEndsTheMessageOnlyWithItsLastPart) {
    lengthenListing();
    feed("SYST:HELP:HEAD?\n");
    const std::vector<std::string> parts = replyParts();
    ASSERT_GT(parts.size(), 1u);
    const std::string listing = joined(parts);
    ASSERT_EQ(listing[0], '#');
    const size_t digits = static_cast<size_t>(listing[1] - '0');
    EXPECT_EQ(listing.size(), 2 + digits + std::stoul(listing.substr(2, digits)) + 1);
    EXPECT_EQ(listing.back(), '\n');
}

TEST_F(ServiceFixture, DeviceClearDropsTheReplyAndTheAnswerInProgress) {
    lengthenListing();
    feed("SYST:HELP:HEAD?\n");
    serve();
    ASSERT_TRUE(channel.moreAnswer());
    ASSERT_TRUE(messageAvailable());
    channel.IOReset();
    feed("*ESE?\n"); // before the main loop has completed the clear: dropped with the queue
    serve();
    EXPECT_FALSE(channel.moreAnswer());
    EXPECT_FALSE(messageAvailable());
    EXPECT_EQ(channel.getFifo()->unsentBytes(), 0u);
    feed("*ESE?\n");
    serve();
    EXPECT_EQ(sent(), "0\n");
}

// A block larger than any command takes is refused at its header, and the rest of its transfer
// is skipped; a device clear ends the skipping too.
TEST_F(ServiceFixture, DeviceClearEndsTheSkippingOfAnOversizedBlock) {
    feed("DPR:DATA #6100000\n");
    serve();
    EXPECT_EQ(errors().rfind("-223", 0), 0u);
    feed("*ESE?\n");
    serve();
    EXPECT_EQ(sent(), "") << "taken as block data";
    channel.IOReset();
    serve();
    feed("*ESE?\n");
    serve();
    EXPECT_EQ(sent(), "0\n");
}

} // namespace
