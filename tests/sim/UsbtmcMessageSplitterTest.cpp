#include "UsbtmcMessageSplitter.h"

#include <gtest/gtest.h>

namespace {

using Messages = std::vector<std::string>;

// The messages' texts, each marked with a leading '?' when it holds a query.
Messages split(const std::string& stream, size_t piece = 0) {
    sim::UsbtmcMessageSplitter splitter;
    Messages messages;
    for (size_t at = 0; at < stream.size();) {
        const size_t size = piece == 0 ? stream.size() : std::min(piece, stream.size() - at);
        for (sim::UsbtmcMessageSplitter::Message& message :
             splitter.feed(stream.data() + at, size)) {
            messages.push_back((message.query ? "?" : "") + message.text);
        }
        at += size;
    }
    return messages;
}

TEST(UsbtmcMessageSplitter, MessagesEndAtLineFeedsOutsideBlockData) {
    const std::string block = std::string("#212") + "ab\ncd\n\n\nefgh" + "\n";
    struct Case {
        const char* what;
        std::string stream;
        Messages messages;
    };
    const Case cases[] = {
        {"lines", "*IDN?\n:CHAN1:MODE?\n*RST\n", {"?*IDN?\n", "?:CHAN1:MODE?\n", "*RST\n"}},
        {"an unfinished line waits", "*RST\n*ID", {"*RST\n"}},
        {"block data with line feeds",
         ":DPR:DATA " + block + "*OPC?\n",
         {":DPR:DATA " + block, "?*OPC?\n"}},
        {"a '#' in a string starts no block",
         ":CHAN1:UART:STR \"#9\"\n*IDN?\n",
         {":CHAN1:UART:STR \"#9\"\n", "?*IDN?\n"}},
        {"an indefinite block ends at the line feed",
         ":DPR:DATA #0abc\n*IDN?\n",
         {":DPR:DATA #0abc\n", "?*IDN?\n"}},
        {"a non-numeric '#' form", ":X #H1F\n", {":X #H1F\n"}},
        {"an unbalanced quote ends with the line", "\"abc\n*IDN?\n", {"\"abc\n", "?*IDN?\n"}},
        {"a block behind an unbalanced quote",
         ":CHAN1:UART:STR \"ab\n:DPR:DATA " + block,
         {":CHAN1:UART:STR \"ab\n", ":DPR:DATA " + block}},
        {"a '?' in a string or in block data is no query",
         ":CHAN1:UART:STR \"a?\"\n:DPR:DATA #13a?b\n",
         {":CHAN1:UART:STR \"a?\"\n", ":DPR:DATA #13a?b\n"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(split(c.stream), c.messages) << c.what;
        EXPECT_EQ(split(c.stream, 1), c.messages) << c.what << ", byte by byte";
    }
}

TEST(UsbtmcMessageSplitter, EndlessMessageIsPassedOnAtItsLimit) {
    const std::string endless(sim::UsbtmcMessageSplitter::kMaxMessage + 10, 'x');
    const Messages messages = split(endless, 4096);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].size(), sim::UsbtmcMessageSplitter::kMaxMessage);
}

} // namespace
