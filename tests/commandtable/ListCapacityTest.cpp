// The capacities of the lists on the real command table: the durations of the eight pulse
// trains share one, a direct-programming write has one of its own. Lists beyond them are
// refused, store nothing and keep the previous list; their block data are dropped, never read
// as commands.
#include "CommandTableFixture.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using PT = ParseTable;

constexpr const char* kTooMuch = "-223,\"Too much data\"";
constexpr const char* kNoMemory = "-225,\"Out of memory\"";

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
    ASSERT_EQ(PT::kPulsetrainCapacity, 128u);
    // Beyond it, a list is refused whole and the previous one stays; its data do not run as
    // commands.
    run("CHAN2:PTR:DUR 1MS,2MS");
    sendBlock("CHAN2:PTR:DUR", durations(129, 2e-6));
    EXPECT_EQ(errors(), kTooMuch);
    EXPECT_EQ(run("SYST:ERR:COUN?;:CHAN2:PTR:DUR?"), "0,0.001000,0.002000\n");

    // One channel may hold all of it.
    sendBlock("CHAN1:PTR:DUR", durations(126, 1e-6));
    EXPECT_EQ(errors(), "");
    EXPECT_EQ(durationsOf(0), 126u);

    // A list that fits alone but not beside the other channels' lists.
    EXPECT_EQ(run("CHAN3:PTR:DUR 1MS"), "");
    EXPECT_EQ(errors(), kNoMemory);
    EXPECT_EQ(run("CHAN3:PTR:DUR?"), "0.001000,0.001000\n");

    // Replacing a channel's own list counts only the new one.
    EXPECT_EQ(run("CHAN2:PTR:DUR 1MS;DUR?"), "0.001000\n");
    EXPECT_EQ(run("CHAN3:PTR:DUR 1MS;DUR?"), "0.001000\n");
    EXPECT_EQ(errors(), "");
    EXPECT_EQ(PT::chanpulsetraindurations.storedElements(), 128u);
    // *RST frees them all.
    run("*RST");
    EXPECT_EQ(PT::chanpulsetraindurations.storedElements(), 0u);
}

// A pattern of 3999 entries is written in appends of at most 100 pairs.
TEST_F(ListCapacity, DirectProgrammingDataComeInWritesOfAtMost100Pairs) {
    EXPECT_EQ(run("DPR ON"), "");
    sendBlock("DPR:DATA", dpDataBlock(0, 101, 100));
    EXPECT_EQ(errors(), kTooMuch);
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
