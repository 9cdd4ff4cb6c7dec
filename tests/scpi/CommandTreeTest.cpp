#include "Commands.h"
#include "SampleCommandTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>

namespace {

struct Lookup {
    const char* header;
    const char* pattern; // nullptr: undefined header
    Parameter::Index indices;
};

TEST(CommandTree, LookupMatchesExactFormsAndCollectsSuffixes) {
    SampleCommandTable table;
    const unsigned long bad = Commands::invalidIndex;
    const Lookup cases[] = {
        {"*idn", "*IDN", {}},
        {"chan2:mode", "[:SOURce]:CHANnel<chan>:MODE", {1}},
        {":SOUR:CHAN2:MODE", "[:SOURce]:CHANnel<chan>:MODE", {1}},
        {"SOURCE:CHANNEL2:MODE", "[:SOURce]:CHANnel<chan>:MODE", {1}},
        {"CHAN:MODE", "[:SOURce]:CHANnel<chan>:MODE", {0}},
        {"CHAN3:DPUL:PULS2", "[:SOURce]:CHANnel<chan>:DPULse:PULSe<idx>", {2, 1}},
        {"CHAN3:DPUL:PULS", "[:SOURce]:CHANnel<chan>:DPULse:PULSe<idx>", {2, 0}},
        {"SYST:ERR", "SYSTem:ERRor[:NEXT]", {}},
        {"SYST:ERR:NEXT", "SYSTem:ERRor[:NEXT]", {}},
        {"SYST:ERR:NEXT1", nullptr, {}},
        {"SYST:ERR:", nullptr, {}},
        {"CHAN1:PER", "[:SOURce]:CHANnel<chan>:PERiodic[:STATe]", {0}},
        {"CHAN1:PER:STAT", "[:SOURce]:CHANnel<chan>:PERiodic[:STATe]", {0}},
        {"STAT", nullptr, {}},
        {"STATE", "[:SOURce]:STATe", {}},
        {"CHAN1:PWM:P", "[:SOURce]:CHANnel<chan>:PWM:Phase", {0}},
        {"CHAN1:PWM:PHASE", "[:SOURce]:CHANnel<chan>:PWM:Phase", {0}},
        {"CHAN1:PWM:PHAS", nullptr, {}},
        {"STATus:DEVice:ENAB", "STATus:DEVice:ENAB", {}},
        {"STATus:DEVice:ENABLE", nullptr, {}},
        {"CHANN1:MODE", nullptr, {}},
        {"CHAN0:MODE", "[:SOURce]:CHANnel<chan>:MODE", {bad}},
        {"CHAN2147483648:MODE", "[:SOURce]:CHANnel<chan>:MODE", {bad}},
        {"CHAN2147483647:MODE", "[:SOURce]:CHANnel<chan>:MODE", {2147483646}},
        {"", nullptr, {}},
        {":", nullptr, {}},
        {"::::", nullptr, {}},
    };
    for (const Lookup& c : cases) {
        Parameter::Index indices{99};
        const Command* cmd = table.commands().lookup(std::string(c.header), indices);
        if (c.pattern == nullptr) {
            EXPECT_EQ(cmd, nullptr) << c.header;
            continue;
        }
        ASSERT_NE(cmd, nullptr) << c.header;
        EXPECT_STREQ(cmd->m_name, c.pattern) << c.header;
        EXPECT_EQ(indices, c.indices) << c.header;
    }
}

TEST(CommandTree, LaterPatternEndingAtTheSameNodeReplacesTheCommand) {
    Parameter* const none[1] = {nullptr};
    const ConstPointerVector<Parameter* const> params(none);
    const Command first("A:B", &params, nullptr, nullptr);
    const Command third("A:B", &params, nullptr, nullptr);
    Commands commands;
    commands.add(&first);
    commands.add(&third);
    Parameter::Index indices;
    EXPECT_EQ(commands.lookup(std::string("a:b"), indices), &third);
}

TEST(MapKey, BytesOrderAndText) {
    const mapkey zero(std::string("0"));
    // A key byte holds the index plus one, which leaves 0 to mark the end. The highest index is
    // therefore 254.
    EXPECT_EQ(zero.byte(0), 1);
    EXPECT_EQ(zero.byte(1), 0);
    EXPECT_EQ(zero.toString(), "0");
    EXPECT_EQ(mapkey(std::string("7,1")).toString(), "7,1");
    EXPECT_EQ(mapkey(std::string("254,0,3,2")).toString(), "254,0,3,2");
    EXPECT_TRUE(mapkey(std::string("0,5")) < mapkey(std::string("1,0")));
    // The end mark 0 sorts below a stored index, so a key comes before its own extensions.
    EXPECT_TRUE(mapkey(std::string("1")) < mapkey(std::string("1,0")));

    mapkey key;
    for (const char* bad : {"", ",", "255", "1,2,3,4,5", "-1", "1x", "99999999999"}) {
        EXPECT_FALSE(mapkey::fromText(bad, key)) << bad;
    }
    EXPECT_TRUE(mapkey::fromText("3,2", key));
    EXPECT_EQ(key.toString(), "3,2");
}

// Builds commands with names long enough to need several parts.
TEST(HeaderListing, LongListingComesInPartsWithOneBlockHeader) {
    Parameter* const none[1] = {nullptr};
    const ConstPointerVector<Parameter* const> params(none);
    const auto get = [](const ConstPointerVector<Parameter* const>*, Parameter::Index,
                        std::vector<std::any>, std::any&) { return Error::Info(); };
    std::vector<std::string> names;
    for (int i = 0; i < 200; ++i) {
        names.push_back("SYSTem:VERYlongname:NUMBer" + std::to_string(i) + ":ELEMent");
    }
    std::deque<Command> table;
    Commands commands;
    std::string expected;
    for (const std::string& name : names) {
        commands.add(&table.emplace_back(name.c_str(), &params, nullptr, get));
        expected += name + "?/qonly/\n";
    }
    std::string delivered;
    int parts = 0;
    Error::Info info(Error::AnswerContinues);
    while (info.m_errnumber == Error::AnswerContinues && parts < 10) {
        std::any part;
        info = commands.getSystHelpHead(nullptr, {}, {}, part);
        const auto& bytes = std::any_cast<const std::vector<unsigned char>&>(part);
        EXPECT_LE(bytes.size(), 3100u);
        delivered.append(bytes.begin(), bytes.end());
        ++parts;
    }
    EXPECT_EQ(info.m_errnumber, Error::NoError);
    EXPECT_GT(parts, 2);
    const std::string count = std::to_string(expected.size());
    EXPECT_EQ(delivered, "#" + std::to_string(count.size()) + count + expected);

    // The next request starts a new listing.
    std::any again;
    commands.getSystHelpHead(nullptr, {}, {}, again);
    const auto& bytes = std::any_cast<const std::vector<unsigned char>&>(again);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 2), "#4");
}

} // namespace
