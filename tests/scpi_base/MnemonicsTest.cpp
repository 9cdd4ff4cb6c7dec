#include "Mnemonics.h"
#include "TextUtils.h"
#include "Units.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct LookupCase {
    const Mnemonic* table;
    const char* text;
    long value;
};

TEST(Mnemonics, LookupAcceptsTheLongAndTheShortFormInAnyCaseOnly) {
    const LookupCase cases[] = {
        {&MN::ChanMode, "dpul", 3},
        {&MN::ChanMode, "DPULSE", 3},
        {&MN::ChanMode, "DPulse", 3},
        {&MN::ChanMode, "DPULS", -1},
        {&MN::ChanMode, "OFF", 0},
        {&MN::ChanMode, "clock", 1},
        {&MN::ChanMode, "CLOC", 1},
        {&MN::ChanMode, "", -1},
        {&MN::ChanMode, "DPULSE ", -1},
        {&MN::OnOff, "1", 1},
        {&MN::OnOff, "on", 1},
        {&MN::OnOff, "0", 0},
        {&MN::OnOff, "off", 0},
        {&MN::TriggerSource, "ext", 2},
        {&MN::TriggerSource, "GATE", 3},
        {&MN::UartBaudrate, "BR38", 9},
        {&MN::UartBaudrate, "br38k4", 9},
        {&MN::UartBaudrate, "BR58K6", 10},
        {&MN::UartBaudrate, "BR57K6", 10},
        {&MN::UartBaudrate, "br57k6", 10},
        {&MN::UartBaudrate, "57600", -1},
        {&MN::UartBaudrate, "BR38K", -1},
        {&MN::TimeUnitMinHours, "min", 0},
        {&MN::TimeUnitMinHours, "H", 1},
        {&MN::UsbConfiguration, "SER", 2},
        {&MN::UsbConfiguration, "usbtmc", 1},
    };
    for (const LookupCase& c : cases) {
        EXPECT_EQ(c.table->LookupByMnemonic(c.text), c.value) << c.text;
    }
}

struct ValueCase {
    const Mnemonic* table;
    long value;
    const char* shortForm;
    const char* text;
};

// OnOff has two rows for each value, so the first one decides: 1 gives "1" as short form, not ON.
// A value without a row, such as 9 or -1 in ChanMode, gives empty strings.
TEST(Mnemonics, LookupByValueGivesTheFirstRowWithTheValue) {
    const ValueCase cases[] = {
        {&MN::OnOff, 1, "1", "ON"},
        {&MN::OnOff, 0, "0", "OFF"},
        {&MN::TimeUnitMinHours, 0, "MIN", "min"},
        {&MN::TimeUnitMinHours, 1, "H", "h"},
        {&MN::UartBaudrate, 9, "BR38", "38k4"},
        {&MN::UartBaudrate, 10, "BR58K6", "57k6"},
        {&MN::TriggerSource, 2, "EXT", "External"},
        {&MN::ChanMode, 6, "PTR", "Pulse Train"},
        {&MN::ChanMode, 9, "", ""},
        {&MN::ChanMode, -1, "", ""},
    };
    for (const ValueCase& c : cases) {
        EXPECT_EQ(c.table->LookupByValue(c.value, false), c.shortForm) << c.value;
        EXPECT_EQ(c.table->LookupByValue(c.value, true), c.text) << c.value;
    }
}

// The text is cut at its first lower-case letter, and digits count as part of the short form:
// BR38k4 becomes BR38. A text that starts in lower case, like min, comes back whole instead of
// empty.
TEST(Mnemonics, ShortForm) {
    EXPECT_EQ(Mnemonic::ShortForm("DPULse"), "DPUL");
    EXPECT_EQ(Mnemonic::ShortForm("ON"), "ON");
    EXPECT_EQ(Mnemonic::ShortForm("CH1"), "CH1");
    EXPECT_EQ(Mnemonic::ShortForm("BR38k4"), "BR38");
    EXPECT_EQ(Mnemonic::ShortForm("EXTernal"), "EXT");
    EXPECT_EQ(Mnemonic::ShortForm("Phase"), "P");
    EXPECT_EQ(Mnemonic::ShortForm("min"), "min");
    EXPECT_EQ(Mnemonic::ShortForm(""), "");
}

// Lists are neither sorted nor freed of duplicates: TimeUnitMinHours has 1 before 0.
TEST(Mnemonics, ListsFollowTableOrder) {
    EXPECT_EQ(MN::TimeUnitMinHours.getIdList(), (std::vector<long>{1, 0}));
    EXPECT_EQ(MN::OnOff.getIdList(), (std::vector<long>{0, 0, 1, 1}));
    EXPECT_EQ(MN::TriggerEdge.getNameList(false), (std::vector<std::string>{"RISing", "FALLing"}));
    EXPECT_EQ(MN::TriggerSource.getNameList(true),
              (std::vector<std::string>{"Auto", "Bus", "External", "External Gate", "User"}));
    EXPECT_EQ(MN::UartBaudrate.getIdList().size(), 17u);
    EXPECT_EQ(MN::EditChannel.getNameList(false).back(), "CH8");
    EXPECT_EQ(MN::ChanMode.getNameList(true).back(), "PWM");
}

// A unit parameter's screen text, upper-cased, is the suffix its descriptor converts.
TEST(Mnemonics, UnitTablesNameTheSuffixesOfTheirDescriptors) {
    struct Pair {
        const Mnemonic* table;
        const UnitDescriptor* descriptor;
    };
    const Pair pairs[] = {{&MN::FreqUnit, &Units::hertz()},
                          {&MN::TimeUnitSeconds, &Units::seconds()},
                          {&MN::TimeUnitMinHours, &Units::hours()},
                          {&MN::PhaseUnit, &Units::degrees()},
                          {&MN::DutyUnit, &Units::percent()}};
    for (const Pair& p : pairs) {
        for (const std::string& text : p.table->getNameList(true)) {
            double value = 1.0;
            EXPECT_TRUE(p.descriptor->convert(str_toupper(text), UnitDescriptor::In, value))
                << text;
        }
    }
}

} // namespace
