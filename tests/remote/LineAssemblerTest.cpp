#include "ChannelFixture.h"

namespace {

using Ends = RemoteChannel::Ends;

struct Chunk {
    std::string bytes;
    Ends ends = Ends::Nothing;
};

struct Case {
    const char* what;
    std::vector<Chunk> chunks;
    std::vector<std::string> entries;
    // The start of the expected error list, enough to hold the error number; empty when no error
    // may be raised.
    std::string errors;
    bool crEndsLine = false;
};

std::string repeat(char c, size_t n) { return std::string(n, c); }

constexpr size_t kLine = RemoteChannel::kLineSize;

// Line feeds, carriage returns and zeros among the bytes.
std::string blockData(size_t length) {
    std::string data;
    for (size_t i = 0; i < length; ++i) {
        data += static_cast<char>(i % 256);
    }
    return data;
}

const std::string kBlock300 = blockData(300);
// Two entries of a line's length and one of 60 bytes.
const std::string kBlock = blockData(2 * kLine + 60);
const std::string kBlockHeader =
    "#" + std::to_string(std::to_string(kBlock.size()).size()) + std::to_string(kBlock.size());

const Case kCases[] = {
    {"a carriage return is dropped", {{"*IDN?\r\n"}}, {"*IDN?"}, ""},
    {"two lines in one call", {{"*ESE 4\n*ESE?\n"}}, {"*ESE 4", "*ESE?"}, ""},
    {"the end of a message ends the line", {{"*IDN?", Ends::Message}}, {"*IDN?"}, ""},
    {"a line over two calls", {{"SYST:"}, {"ERR?\n"}}, {"SYST:ERR?"}, ""},
    {"zero bytes are dropped", {{std::string("A\0B", 3), Ends::Message}}, {"AB"}, ""},
    {"a zero byte inside a message does not end it",
     {{std::string("*ES\0E?", 6), Ends::Message}},
     {"*ESE?"},
     ""},
    {"an empty line is not queued", {{"\n\r\n\n"}}, {}, ""},
    {"a '#' that ends a call is text", {{"X #"}, {"3abc\n"}}, {"X #3abc"}, ""},
    {"a block: header entry, then entries of a line's length",
     {{"DPR:DATA " + kBlockHeader + kBlock + "\n"}},
     {"DPR:DATA " + kBlockHeader, kBlock.substr(0, kLine), kBlock.substr(kLine, kLine),
      kBlock.substr(2 * kLine)},
     ""},
    {"a '#' and a digit in a quoted text are text; a block follows the text",
     {{"X 'a#12;b' #13abc\n"}},
     {"X 'a#12;b' #13", "abc"},
     ""},
    {"a quote of the other kind leaves the text open",
     {{"X \"it's #15\"\nY #11z\n"}},
     {"X \"it's #15\"", "Y #11", "z"},
     ""},
    {"a block over several calls",
     {{"DPR:DATA #15"}, {"ab"}, {"c\nd"}, {"\n*OPC\n"}},
     {"DPR:DATA #15", "abc\nd", "*OPC"},
     ""},
    {"an empty block is complete with its header",
     {{"DPR:DATA #10\n*OPC\n"}},
     {"DPR:DATA #10", "*OPC"},
     ""},
    {"an indefinite block is refused with the rest of its line",
     {{"DPR:DATA #0abc\n*OPC\n"}},
     {"*OPC"},
     "-161"},
    {"a length digit that is none refuses the block",
     {{"DPR:DATA #3x5;*ESE 1\n*OPC\n"}},
     {"*OPC"},
     "-161"},
    {"a header cut off by the end of the message is refused",
     {{"DPR:DATA #3", Ends::Message}, {"*OPC", Ends::Message}},
     {"*OPC"},
     "-161"},
    {"a header beyond the line buffer: the block is skipped",
     {{repeat('A', kLine - 5) + " #3300" + kBlock300 + "\n*OPC\n"}},
     {"*OPC"},
     "-102"},
    {"a block larger than any command takes: refused, with the rest of its transfer",
     {{"DPR:DATA #6100000abc\n*ESE 1\n", Ends::Transfer}, {"*OPC\n", Ends::Transfer}},
     {"*OPC"},
     "-223"},
    {"a block cut off by the end of its message: the parser is told by an empty entry",
     {{"DPR:DATA #15ab", Ends::Message}, {"*OPC", Ends::Message}},
     {"DPR:DATA #15", "ab", "", "*OPC"},
     "-161"},
    {"the end of a transfer without EOM does not end the line",
     {{"*ESE", Ends::Transfer}, {" 1\n"}},
     {"*ESE 1"},
     ""},
    {"a line longer than the buffer keeps its first kLineSize bytes",
     {{repeat('B', kLine + 50) + "\n*OPC\n"}},
     {repeat('B', kLine), "*OPC"},
     ""},
    {"on the serial port a carriage return ends the line",
     {{"*IDN?\r*OPC\r\n"}},
     {"*IDN?", "*OPC"},
     "",
     true},
    {"carriage returns in block data stay data",
     {{"D #14a\rb\n\r\n"}},
     {"D #14", "a\rb\n"},
     "",
     true},
};

TEST_F(ChannelFixture, LineAssemblerCases) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        channel.IOReset();
        channel.serviceReceiveSide();
        Error::clear();
        channel.setCarriageReturnEndsLine(c.crEndsLine);
        for (const Chunk& chunk : c.chunks) {
            feed(chunk.bytes, chunk.ends);
        }
        EXPECT_EQ(entries(), c.entries);
        const std::string raised = errors();
        if (c.errors.empty()) {
            EXPECT_EQ(raised, "");
        } else {
            EXPECT_EQ(raised.rfind(c.errors, 0), 0u) << raised;
        }
    }
}

TEST_F(ChannelFixture, TheFortiethLineIsRefusedWithAQueueOverrun) {
    for (int i = 0; i < 40; ++i) {
        feed("*ESE " + std::to_string(i) + "\n");
    }
    const std::vector<std::string> queued = entries();
    // The number of entries is the limit here, not the text: with their zero bytes the 39 lines
    // take 302 of the ring's 500 bytes.
    ASSERT_EQ(queued.size(), 39u);
    EXPECT_EQ(queued.back(), "*ESE 38");
    EXPECT_EQ(errors(), "-310,\"System error;Command queue overrun\"");
}

// The rest of an over-long line is refused with it, a block header in it included: no block
// starts, and nothing behind the header runs.
TEST_F(ChannelFixture, AnOverlongLineIsRefusedWholeAndTracedOnce) {
    const struct {
        size_t length;
        std::vector<std::string> entries;
        std::string errors;
    } cases[] = {
        {kLine, {repeat('B', kLine), "*OPC"}, ""}, // the parser refuses the line
        {kLine - 1, {"*OPC"}, "-102"},             // the header did not fit the line
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        markTraces();
        feed(repeat('B', c.length) + "#15abcde;*ESE 1\n*OPC\n");
        EXPECT_EQ(entries(), c.entries);
        EXPECT_EQ(errors().substr(0, c.errors.size()), c.errors);
        EXPECT_EQ(tracedCount("Command too long\33[0m"), 1u) << console();
    }
}

// Packets in a fixed pseudo-random order, some that complete one entry and some that complete as
// many entries, or as much text, as a packet can: whenever the channel says it takes the next
// packet, that packet is stored whole, however full the queue is by then.
TEST_F(ChannelFixture, APacketTheChannelTakesNeverOverrunsTheQueue) {
    auto times = [](const std::string& text, int count) {
        std::string all;
        for (int i = 0; i < count; ++i) {
            all += text;
        }
        return all;
    };
    // The longest line, then a short one that fills its last packet.
    std::string longLine = repeat('L', kLine - 1) + "\n";
    longLine += repeat('M', RemoteChannel::kPacketSize - 1 - longLine.size() % 64) + "\n";
    std::vector<std::string> longLinePackets;
    for (size_t at = 0; at < longLine.size(); at += RemoteChannel::kPacketSize) {
        longLinePackets.push_back(longLine.substr(at, RemoteChannel::kPacketSize));
    }
    // Runs of packets that belong together: a line or a block header over several.
    const std::vector<std::string> runs[] = {
        {"A" + repeat('\n', 63)},
        {times("a\n", 32)},
        {times("#11x", 16)},
        longLinePackets,
        {"\n" + times("#11x", 15) + "z#1", "1y" + times("b\n", 31)},
    };
    uint32_t seed = 99;
    int stored = 0;
    for (int step = 0; step < 2000; ++step) {
        seed = seed * 1103515245u + 12345u;
        for (const std::string& packet : runs[(seed >> 16) % std::size(runs)]) {
            ASSERT_EQ(packet.size(), RemoteChannel::kPacketSize);
            if (!channel.canTakePacket()) {
                stored += static_cast<int>(entries().size()); // the main loop makes room
                ASSERT_TRUE(channel.canTakePacket());
            }
            feed(packet);
            ASSERT_EQ(errors(), "") << "step " << step;
        }
    }
    EXPECT_GT(stored, 20000);
}

// A device clear in the middle of a block: what follows is text again, and what was queued
// before the clear is dropped once the main loop has completed it.
TEST_F(ChannelFixture, DeviceClearEndsABlockThatNeverCompletes) {
    // The header announces 999999999 bytes and only 300 follow, so the block is still open at the
    // clear.
    feed("DPR:DATA #9999999999" + kBlock300);
    channel.IOReset();
    EXPECT_TRUE(channel.deviceClearPending());
    feed("*OPC\n");
    channel.serviceReceiveSide();
    EXPECT_FALSE(channel.deviceClearPending());
    EXPECT_EQ(entries(), std::vector<std::string>{}) << "queued before the main loop's part";
    feed("*ESE?\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"*ESE?"});
}

} // namespace
