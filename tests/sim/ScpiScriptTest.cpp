// How kelvo-sim --script reads a lab script: its program messages, and which of them the
// instrument answers.
#include "ScpiScript.h"

#include <gtest/gtest.h>

namespace {

TEST(ScpiScript, LinesKeepTheirNumbersAndCommentsAndBlankLinesAreLeftOut) {
    const std::vector<sim::ScriptLine> lines = sim::scriptLines(
        "# set up\r\n*RST\r\n\n   \n  # indented comment\nCHAN1:NUMB:VAL #H1F  \n*IDN?");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].number, 2u);
    EXPECT_EQ(lines[0].text, "*RST");
    EXPECT_EQ(lines[1].number, 6u);
    EXPECT_EQ(lines[1].text, "CHAN1:NUMB:VAL #H1F") << "a # inside a line is the instrument's";
    EXPECT_EQ(lines[2].number, 7u) << "the last line needs no line end";
    EXPECT_TRUE(sim::scriptLines("").empty());
}

TEST(ScpiScript, AQueryIsAUnitWhoseHeaderEndsInAQuestionMark) {
    const std::pair<const char*, bool> cases[] = {
        {"*IDN?", true},
        {"CHAN1:PULS:PULS?", true},
        {"CHAN1:PULS:PULS? MAX", true},
        {"CHAN1:PULS:PULS 20NS", false},
        {"CHAN1:MODE PULS;PULS:PULS?", true},
        {"CHAN1:MODE PULS; PULS:DEL 1US", false},
        {";*OPC?", true},
        {"*RST;", false},
        {"CHAN1:UART:STR 'why?';:*RST", false},
        {"CHAN1:UART:STR \"a;b?\"", false},
        {"CHAN1:UART:STR 'a;b';STR?", true},
        {"CHAN1:PTR:DUR #18?;?;?;?;", false},
        {"", false},
    };
    for (const auto& [message, query] : cases) {
        EXPECT_EQ(sim::isQuery(message), query) << message;
    }
}

} // namespace
