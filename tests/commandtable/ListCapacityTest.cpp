// The capacities of the lists and texts on the real command table: the durations of the eight
// pulse trains share one, a direct-programming write has one of its own, each UART text and bit
// string has one. Values beyond them are refused with a text that says so, store nothing and
// keep the previous value; the block data of a refused list are dropped, never read as
// commands.
#include "CommandTableFixture.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using PT = ParseTable;

class ListCapacity : public CommandTableFixture {
protected:
    void sendBlock(const std::string& header, const std::vector<uint8_t>& data) {
        EXPECT_EQ(parseBlock(parser, *commands, header, data), "");
    }
    static std::vector<uint8_t> durations(size_t count, double seconds) {
        std::vector<uint8_t> bytes(count * sizeof seconds);
        for (size_t i = 0; i < count; ++i) {
            std::memcpy(bytes.data() + i * sizeof seconds, &seconds, sizeof seconds);
        }
        return bytes;
    }
    size_t durationsOf(unsigned long channel) {
        return PT::chanpulsetraindurations.getValue({channel}).size();
    }
};

TEST_F(ListCapacity, PulseTrainsShareTheirCapacity) {
    constexpr size_t kAll = PT::kPulsetrainCapacity;
    ASSERT_EQ(kAll, 180u);
    // Beyond it, a list is refused whole and the previous one stays; its data do not run as
    // commands.
    run("CHAN2:PTR:DUR 1MS,2MS");
    sendBlock("CHAN2:PTR:DUR", durations(kAll + 1, 2e-6));
    EXPECT_EQ(errors(), "-223,\"Too much data;block of 181 elements, at most 180\"");
    EXPECT_EQ(run("SYST:ERR:COUN?;:CHAN2:PTR:DUR?"), "0,0.001000,0.002000\n");

    // One channel may hold all of it.
    sendBlock("CHAN1:PTR:DUR", durations(kAll - 2, 1e-6));
    EXPECT_EQ(errors(), "");
    EXPECT_EQ(durationsOf(0), kAll - 2);

    // A list that fits alone but not beside the other channels' lists.
    EXPECT_EQ(run("CHAN3:PTR:DUR 1MS"), "");
    EXPECT_EQ(errors(), "-225,\"Out of memory;list of 1 elements beside 180, at most 180 in all\"");
    EXPECT_EQ(run("CHAN3:PTR:DUR?"), "0.001000,0.001000\n");

    // Replacing a channel's own list counts only the new one.
    EXPECT_EQ(run("CHAN2:PTR:DUR 1MS;DUR?"), "0.001000\n");
    EXPECT_EQ(run("CHAN3:PTR:DUR 1MS;DUR?"), "0.001000\n");
    EXPECT_EQ(errors(), "");
    EXPECT_EQ(PT::chanpulsetraindurations.storedElements(), kAll);
    // *RST frees them all.
    run("*RST");
    EXPECT_EQ(PT::chanpulsetraindurations.storedElements(), 0u);
}

// Set through the command's handler: a SCPI line holds 99 characters.
TEST_F(ListCapacity, TextsHoldUpTo255Characters) {
    for (StringParameter* text : {&PT::chanuartstring, &PT::chanbitstreamstring}) {
        const std::string before = text->getValue({3}, 0);
        for (size_t length : {255u, 256u}) {
            SCOPED_TRACE(length);
            const std::string value(length, '1');
            const Error::Info info = text->setValueParser(nullptr, {3}, {std::any(value)});
            if (length <= PT::kTextCapacity) {
                EXPECT_EQ(info.m_errnumber, Error::NoError);
                EXPECT_EQ(text->getValue({3}, 0), value);
            } else {
                EXPECT_EQ(info.m_errnumber, Error::TooMuchData);
                EXPECT_EQ(info.m_text, "text of 256 characters, at most 255");
                EXPECT_EQ(text->getValue({3}, 0), std::string(255, '1'));
            }
        }
        EXPECT_NE(before, text->getValue({3}, 0));
    }
}

// A pattern of 3999 entries is written in appends of at most 100 pairs.
TEST_F(ListCapacity, DirectProgrammingDataComeInWritesOfAtMost100Pairs) {
    EXPECT_EQ(run("DPR ON"), "");
    sendBlock("DPR:DATA", dpDataBlock(0, 101, 100));
    EXPECT_EQ(errors(), "-223,\"Too much data;block of 203 elements, at most 201\"");
    EXPECT_EQ(SignalGeneration::getTransitionlist().m_count, 0);
    long start = 0;
    while (start < 3999) {
        const size_t pairs = static_cast<size_t>(std::min<long>(100, 3999 - start));
        sendBlock("DPR:DATA", dpDataBlock(start, pairs, 100));
        start += static_cast<long>(pairs);
    }
    EXPECT_EQ(errors(), "");
    EXPECT_EQ(SignalGeneration::getTransitionlist().m_count, 3999);
}

} // namespace
