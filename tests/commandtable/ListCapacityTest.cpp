// The capacities of the lists and texts on the real command table: the durations of the eight
// pulse trains share one, a direct-programming write has one of its own, each UART text and bit
// string has one. Values beyond them are refused with a text that says so, store nothing and
// keep the previous value; the block data of a refused list are dropped, never read as
// commands.
#include "Board/Heap.h"
#include "CommandTableFixture.h"

#include <algorithm>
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
    // The test's own data, not the firmware's heap.
    static std::vector<uint8_t> durations(size_t count, double seconds) {
        sim::BoardScope harness;
        std::vector<uint8_t> bytes(count * sizeof seconds);
        for (size_t i = 0; i < count; ++i) {
            std::memcpy(bytes.data() + i * sizeof seconds, &seconds, sizeof seconds);
        }
        return bytes;
    }
    size_t durationsOf(unsigned long channel) {
        return PT::chanpulsetraindurations.share({channel})->size();
    }
    // Whether the channel's list is count durations of seconds, read where it is stored.
    static bool holds(unsigned long channel, size_t count, double seconds) {
        const auto list = PT::chanpulsetraindurations.share({channel});
        return list->size() == count &&
               std::all_of(list->begin(), list->end(), [&](double d) { return d == seconds; });
    }
};

TEST_F(ListCapacity, PulseTrainsShareTheirCapacityInBlocksAndAsciiLists) {
    constexpr size_t kAll = PT::kPulsetrainCapacity;
    ASSERT_EQ(kAll, 4096u);
    // One past it, a list is refused whole at its block's header and the previous one stays;
    // its data do not run as commands.
    run("CHAN2:PTR:DUR 1MS,2MS");
    sendBlock("CHAN2:PTR:DUR", durations(kAll + 1, 2e-6));
    EXPECT_EQ(errors(), "-223,\"Too much data;list of 4097 elements, at most 4096\"");
    EXPECT_EQ(run("SYST:ERR:COUN?;:CHAN2:PTR:DUR?"), "0,0.001000,0.002000\n");

    // One channel may hold what the others leave, up to all of it.
    sendBlock("CHAN1:PTR:DUR", durations(kAll - 2, 1e-6));
    EXPECT_EQ(errors(), "");
    EXPECT_EQ(durationsOf(0), kAll - 2);

    // Then a list that fits alone but not beside the others', ASCII or block, is refused.
    const std::string besideAll =
        "-225,\"Out of memory;list of 1 elements beside 4096, at most 4096 in all\"";
    EXPECT_EQ(run("CHAN3:PTR:DUR 1MS"), "");
    EXPECT_EQ(errors(), besideAll);
    sendBlock("CHAN3:PTR:DUR", durations(1, 1e-6));
    EXPECT_EQ(errors(), besideAll);
    EXPECT_EQ(run("CHAN3:PTR:DUR?"), "0.001000,0.001000\n");

    // Replacing a channel's own list counts only the new one: at the capacity, and one past.
    EXPECT_EQ(run("CHAN2:PTR:DUR 3MS,4MS;DUR?"), "0.003000,0.004000\n");
    EXPECT_EQ(run("CHAN2:PTR:DUR 3MS,4MS,5MS"), "");
    EXPECT_EQ(errors(),
              "-225,\"Out of memory;list of 3 elements beside 4094, at most 4096 in all\"");
    EXPECT_EQ(run("CHAN2:PTR:DUR?"), "0.003000,0.004000\n");
    EXPECT_EQ(PT::chanpulsetraindurations.storedElements(), kAll);
    EXPECT_EQ(PT::chanpulsetraindurations.heldElements(), kAll);
    // *RST frees them all.
    run("*RST");
    EXPECT_EQ(PT::chanpulsetraindurations.storedElements(), 0u);
}

// Eight lists of the whole capacity: the first is taken, the seven others are refused with
// their channels' lists as they were.
TEST_F(ListCapacity, EightListsOfTheWholeCapacityLeaveAllButTheFirstAsTheyWere) {
    for (unsigned long channel = 1; channel <= 8; ++channel) {
        sendBlock("CHAN" + std::to_string(channel) + ":PTR:DUR",
                  durations(PT::kPulsetrainCapacity, 1e-6 * static_cast<double>(channel)));
    }
    // The error queue keeps the seven alike once.
    EXPECT_EQ(errors(),
              "-225,\"Out of memory;list of 4096 elements beside 4096, at most 4096 in all\"");
    EXPECT_TRUE(holds(0, PT::kPulsetrainCapacity, 1e-6));
    for (unsigned long channel = 1; channel < 8; ++channel) {
        EXPECT_EQ(PT::chanpulsetraindurations.share({channel}),
                  PT::chanpulsetraindurations.sharedDefault());
    }
    EXPECT_EQ(PT::chanpulsetraindurations.heldElements(), PT::kPulsetrainCapacity);
}

// A list that the room cannot hold beside the one it replaces makes that one go first: a
// channel holding the whole capacity takes another list as long. Should the new list then
// fail, the channel is left with none.
TEST_F(ListCapacity, AListThatCannotBeBuiltBesideItsOwnReplacesItAsItArrives) {
    constexpr size_t kAll = PT::kPulsetrainCapacity;
    sendBlock("CHAN1:PTR:DUR", durations(kAll, 1e-6));
    sendBlock("CHAN1:PTR:DUR", durations(kAll, 2e-6));
    EXPECT_EQ(errors(), "");
    EXPECT_TRUE(holds(0, kAll, 2e-6));
    EXPECT_EQ(PT::chanpulsetraindurations.heldElements(), kAll);

    std::vector<uint8_t> bad = durations(kAll, 3e-6);
    const double tooLong = 20;
    std::memcpy(bad.data() + bad.size() - sizeof tooLong, &tooLong, sizeof tooLong);
    sendBlock("CHAN1:PTR:DUR", bad);
    EXPECT_EQ(errors(), "-224,\"Illegal parameter value;Value out of range\"");
    EXPECT_EQ(durationsOf(0), 0u);
    EXPECT_EQ(PT::chanpulsetraindurations.heldElements(), 0u);
}

// One SCPI line carries a text of the capacity, under the long form of its header.
TEST_F(ListCapacity, TextsOfTheirCapacityComeOnOneLine) {
    for (const std::string header :
         {":SOURce:CHANnel8:UART:STRing", ":SOURce:CHANnel8:BITStream:STRing"}) {
        SCOPED_TRACE(header);
        const std::string text(PT::kTextCapacity, '1');
        EXPECT_EQ(run(header + " '" + text + "'"), "");
        EXPECT_EQ(run(header + "?"), "\"" + text + "\"\n");
        EXPECT_EQ(run(header + " '" + text + "0'"), "");
        EXPECT_EQ(errors(), "-223,\"Too much data;text of 256 characters, at most 255\"");
        EXPECT_EQ(run(header + "?"), "\"" + text + "\"\n");
    }
}

// A pattern of 3999 entries is written in appends of at most 100 pairs.
TEST_F(ListCapacity, DirectProgrammingDataComeInWritesOfAtMost100Pairs) {
    EXPECT_EQ(run("DPR ON"), "");
    sendBlock("DPR:DATA", dpDataBlock(0, 101, 100));
    EXPECT_EQ(errors(), "-223,\"Too much data;list of 203 elements, at most 201\"");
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
