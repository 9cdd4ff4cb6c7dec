#include "Blob.h"
#include "FirmwareFixture.h"
#include "ListParameters.h"
#include "ScalarParameters.h"
#include "Units.h"

#include <gtest/gtest.h>

namespace {

struct Counter : ParameterObserver {
    int calls = 0;
    void parameterChanged(const Parameter*) override { ++calls; }
};

// The persistent parameters of a small instrument, saved and recalled in id order.
struct Settings {
    Settings() {
        level.setId(3);
        durations.setId(52);
        number.setId(56);
        text.setId(48);
        bytes.setId(80);
        pulses.setId(40);
        for (Parameter* p : all()) {
            p->addObserver(&counter);
        }
    }
    std::vector<Parameter*> all() { return {&level, &pulses, &text, &durations, &number, &bytes}; }
    std::string save() {
        StringStorage text;
        Blob blob(text);
        for (Parameter* p : all()) {
            p->Serialize(blob);
        }
        return text.text();
    }
    void recall(const std::string& text) {
        StringStorage storage(text);
        Blob blob(storage);
        for (Parameter* p : all()) {
            p->DeSerialize(blob);
        }
    }

    // The first braces give the number of instances per dimension, counted from 0: {7, 1} is the
    // last key of pulses, and 8 is the first key that number refuses.
    MnemonicParameter level{{1}, &MN::InfoDebugLevel, "ERR"};
    DoubleParameter pulses{{8, 2}, 0, 10, 0.5e-3, 1e-9, &Units::seconds(), "us"};
    StringParameter text{{8}, "\"", '"', nullptr, "GG"};
    DoubleListParameter durations{{8}, 0, 10, {1e-3, 1e-3}, 1e-9, &Units::seconds()};
    // The smallest int is written as a subtraction because 2147483648 does not fit a 32-bit int.
    IntParameter number{{8}, -2147483647 - 1, 2147483647, 71};
    ByteListParameter bytes{{2}, 0, 0, {}};
    Counter counter;
};

TEST(SettingsText, RecordLayout) {
    Settings s;
    s.level.setValue(5, 0);
    s.durations.setValue({0}, {0.001, 0.002});
    // 71 is the default of number, yet the instance is saved: what counts is that it was set, not
    // that it differs.
    s.number.setValue({2}, 71, 0);
    s.number.setValue({5}, -1, 0);
    s.bytes.setValueParser(nullptr, {1}, {std::vector<unsigned char>{}});
    // A record is the id and the instance count, then key and value per instance. A list puts its
    // length beside the key and its elements on the next line, with a TAB after each, so an empty
    // list leaves an empty line.
    EXPECT_EQ(s.save(), "3\t1\n0\t5\n"
                        "40\t0\n"
                        "48\t0\n"
                        "52\t1\n0\t2\n0.001\t0.002\t\n"
                        "56\t2\n2\t71\n5\t-1\n"
                        "80\t1\n1\t0\n\n");
}

TEST(SettingsText, SaveAndRecallRestoreEveryKind) {
    Settings s;
    s.level.setValue(6, 0);
    s.pulses.setValue({7, 1}, 1.0 / 3, 0);
    s.pulses.setValue({0, 0}, 2e-9, 0);
    s.text.setValue({4}, "a b,c", 0);
    s.durations.setValue({0}, {0.001, 1.0 / 7});
    s.durations.setValue({6}, {});
    s.number.setValue({1}, -2147483647 - 1, 0);
    std::vector<unsigned char> raw{0x00, 0xAB, 0xFF};
    s.bytes.setValueParser(nullptr, {1}, {raw});
    const std::string text = s.save();

    Settings r;
    r.recall(text);
    EXPECT_EQ(r.level.getValue(0), 6);
    EXPECT_EQ(r.pulses.getValue({7, 1}, 0), 1.0 / 3);
    EXPECT_EQ(r.pulses.getValue({0, 0}, 0), 2e-9);
    EXPECT_EQ(r.text.getValue({4}, 0), "a b,c");
    EXPECT_EQ(r.durations.getValue({0}), (std::vector<double>{0.001, 1.0 / 7}));
    std::any out;
    r.durations.getValueParser(nullptr, {6}, {}, out);
    EXPECT_TRUE(std::any_cast<DoubleListParameter::SharedList>(out)->empty());
    EXPECT_EQ(r.number.getValue({1}, 0), -2147483647 - 1);
    EXPECT_EQ(r.bytes.getValue({1}), raw);
    EXPECT_EQ(r.save(), text);
    // Observers: once per parameter that read at least one instance.
    EXPECT_EQ(r.counter.calls, 6);
}

TEST(SettingsText, RecordOfAnotherParameterChangesNothing) {
    Settings s;
    s.number.setValue({2}, 5, 0);
    StringStorage foreign("99\t1\n2\t7\n");
    Blob blob(foreign);
    s.number.DeSerialize(blob);
    EXPECT_EQ(s.number.getValue({2}, 0), 5);
    // Nothing of the foreign record was consumed.
    EXPECT_EQ(blob.position(), 0u);
}

TEST(SettingsText, EmptyRecordClearsWithoutNotifying) {
    Settings s;
    s.number.setValue({2}, 5, 0);
    const int before = s.counter.calls;
    StringStorage empty("56\t0\n");
    Blob blob(empty);
    s.number.DeSerialize(blob);
    EXPECT_EQ(s.number.getValue({2}, 0), 71);
    EXPECT_EQ(s.counter.calls, before);
}

// A record is taken whole or not at all. In "56, 2 instances, 2 = 71" the first instance is
// complete, but the second is absent, so the 5 must stay.
TEST(SettingsText, DamagedTextsLeaveParametersAsTheyWere) {
    const char* texts[] = {
        "",
        "56",
        "56\t",
        "56\t2\n2\t71\n",                                    // ends early
        "56\t1\n2\tx\n",                                     // not a number
        "56\t1\n2\t99999999999\n",                           // beyond 32 bits
        "56\t1\n8\t1\n",                                     // no such instance
        "56\t1\n300\t1\n",                                   // not a key
        "56\t1\n1,2\t1\n",                                   // key of another shape
        "56\t4294967295\n0\t1\n",                            // count beyond 32 bits
        "56\t999999\n0\t1\n",                                // count beyond the text
        "52\t1\n0\t3\n0.1\t0.2\t\n",                         // list shorter than announced
        "52\t1\n0\t1\n0.1\n",                                // element without TAB
        "52\t1\n0\t1\n0.1\t",                                // no line end
        "52\t1\n0\t1\n1e999999999999999999999999999999\t\n", // field too long
        "80\t1\n1\t2\nabc\n",                                // odd hex
        "80\t1\n1\t2\nabzz\n",                               // not hex
        "80\t1\n1\t-1\n\n",                                  // negative count
        "48\t1\n0\t\xff\n",                                  // strings are taken as they are
    };
    // The values set here differ from the defaults, so a reset would show as well as an overwrite.
    // The texts for durations and bytes name other instances than the ones set, so those checks
    // catch a parameter that is cleared before its record has proved good.
    for (const char* text : texts) {
        Settings s;
        s.number.setValue({2}, 5, 0);
        s.durations.setValue({1}, {0.5});
        s.bytes.setValueParser(nullptr, {0}, {std::vector<unsigned char>{9}});
        s.counter.calls = 0;
        s.recall(text);
        EXPECT_EQ(s.number.getValue({2}, 0), 5) << text;
        EXPECT_EQ(s.durations.getValue({1}), std::vector<double>{0.5}) << text;
        EXPECT_EQ(s.bytes.getValue({0}), std::vector<unsigned char>{9}) << text;
    }
}

// A refused text is traced, so the test runs on a board.
class SettingsTextOnBoard : public FirmwareFixture {
protected:
    void SetUp() override {
        FirmwareFixture::SetUp();
        bringUp();
    }
};

// A string its field cannot carry is refused rather than changed; the longest that fits, and
// every other character, read back exactly.
TEST_F(SettingsTextOnBoard, StringsReadBackExactlyOrRefuseTheText) {
    const std::string longest(Blob::stringFieldLimit, 'x');
    const std::string odd = "\x01 \"'\r\xff,;";
    struct Case {
        std::string value;
        bool refused;
    };
    const Case cases[] = {
        {"", false},           {odd, false},        {longest, false},
        {longest + "x", true}, {"tab\there", true}, {"line\nend", true},
    };
    for (const Case& c : cases) {
        Settings s;
        s.text.setValue({3}, c.value, 0);
        s.number.setValue({0}, 12, 0);
        StringStorage text;
        Blob blob(text);
        for (Parameter* p : s.all()) {
            p->Serialize(blob);
        }
        EXPECT_EQ(blob.writeRefused(), c.refused) << c.value;
        EXPECT_EQ(console().find("Parameter 48 [3] cannot be saved") != std::string::npos,
                  c.refused);
        if (!c.refused) {
            Settings r;
            r.recall(text.text());
            EXPECT_EQ(r.text.getValue({3}, 0), c.value);
            EXPECT_EQ(r.number.getValue({0}, 0), 12);
        }
    }
}

TEST(Blob, FieldsAndLimits) {
    StringStorage fields("12\t-7\nabc\t\t12345678901\n");
    Blob blob(fields);
    long a = 0;
    int b = 0;
    std::string c;
    std::string empty = "x";
    blob >> a >> b >> c >> empty;
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, -7);
    EXPECT_EQ(c, "abc");
    EXPECT_EQ(empty, "");
    EXPECT_TRUE(blob.good());
    blob >> a;
    EXPECT_FALSE(blob.good());
    EXPECT_EQ(a, 0);
    blob >> c;
    EXPECT_EQ(c, "");
    EXPECT_EQ(blob.position(), fields.size());

    StringStorage text("abcdef\tx");
    Blob lines(text);
    char buffer[5];
    EXPECT_FALSE(lines.getline(buffer, 4));
    EXPECT_STREQ(buffer, "");
    lines.rewind(7);
    EXPECT_TRUE(lines.getline(buffer, 4));
    EXPECT_STREQ(buffer, "x");
}

} // namespace
