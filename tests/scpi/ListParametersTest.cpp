#include "ListParameters.h"
#include "Blob.h"
#include "Units.h"

#include <gtest/gtest.h>

namespace {

ByteView view(const std::string& text) {
    // The size is passed explicitly, because blocks contain zero bytes that would end a C string.
    return ByteView(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

std::string bytes(std::initializer_list<int> values) {
    std::string text;
    for (int v : values) {
        text += static_cast<char>(v);
    }
    return text;
}

TEST(ListParameters, ElementTexts) {
    IntListParameter ints({1}, 0, 100, {});
    struct Case {
        const char* text;
        int code;
        const char* info;
        long value;
    };
    // Base prefixes follow SCPI, so #H10 is 16 and #B11 is 3, while the C form 0x10 is refused.
    const Case cases[] = {
        {"5", 0, "", 5},
        {"#H10", 0, "", 16},
        {"#B11", 0, "", 3},
        {"0x10", -102, "Number expected", 0},
        {"1.", -102, "Number expected", 0},
        {"101", -224, "Value out of range", 0},
        {"-1", -224, "Value out of range", 0},
    };
    for (const Case& c : cases) {
        long out = -1;
        const Error::Info info = ints.validateAndConvert(c.text, false, out);
        EXPECT_EQ(info.m_errnumber, c.code) << c.text;
        EXPECT_EQ(info.m_text, c.info) << c.text;
        if (c.code == 0) {
            EXPECT_EQ(out, c.value) << c.text;
        }
    }

    ByteListParameter anyByte({1}, 0, 0, {});
    unsigned char byte = 0;
    // With no range, a value too large for a byte keeps its low eight bits: 300 - 256 = 44.
    EXPECT_EQ(anyByte.validateAndConvert("300", byte).m_errnumber, 0);
    EXPECT_EQ(byte, 44);
    EXPECT_EQ(anyByte.validateAndConvert("12", byte).m_errnumber, 0);
    EXPECT_EQ(byte, 12);
    ByteListParameter small({1}, 1, 9, {});
    // A range of 1 to 9 makes 266 an error instead of its low byte 10.
    EXPECT_EQ(small.validateAndConvert("266", byte).m_errnumber, -224);

    DoubleListParameter times({8}, 1e-8, 10, {1e-3}, 1e-9, &Units::seconds());
    double real = 0;
    // The limits apply after the unit: 5 ns is 5e-9, below the minimum of 1e-8. MS stands for
    // milliseconds and gives 0.005.
    EXPECT_EQ(times.validateAndConvert("5NS", false, real).m_text, "Value out of range");
    EXPECT_EQ(times.validateAndConvert("5MS", false, real).m_errnumber, 0);
    EXPECT_DOUBLE_EQ(real, 0.005);
    EXPECT_EQ(times.validateAndConvert("5V", false, real).m_text, "Illegal unit");
    EXPECT_EQ(times.validateAndConvert("x", false, real).m_text, "Float value expected");

    MnemonicListParameter modes({1}, &MN::ChanMode, {});
    long mode = 0;
    // Mnemonics match in either case, but as the exact short or long form; DPULS is neither.
    EXPECT_EQ(modes.validateAndConvert("dpul", mode).m_errnumber, 0);
    EXPECT_EQ(mode, 3);
    EXPECT_EQ(modes.validateAndConvert("DPULS", mode).m_text, "Illegal mnemonic");
    StringListParameter texts({1}, "\"", '"', nullptr, {});
    std::string text;
    // The delimiters are stripped, and a comma between them belongs to the text.
    EXPECT_EQ(texts.validateAndConvert("\"a,b\"", text).m_errnumber, 0);
    EXPECT_EQ(text, "a,b");
    EXPECT_EQ(texts.validateAndConvert("a", text).m_text, "string delimiter expected");
}

TEST(ListParameters, Blocks) {
    struct Case {
        std::string block;
        bool swapped;
        int code;
        const char* info;
        std::vector<long> list;
        long more;
    };
    // The last column is the announced length minus the bytes present: #18 with 6 bytes leaves 2,
    // and the half element 2,0 is not in the list yet.
    const Case cases[] = {
        {"#14" + bytes({1, 0, 0, 0}), false, 0, "", {1}, 0},
        {"#14" + bytes({1, 0, 0, 0}), true, 0, "", {16777216}, 0},
        {"#18" + bytes({1, 0, 0, 0}), false, 0, "", {1}, 4},
        {"#18" + bytes({1, 0, 0, 0, 2, 0}), false, 0, "", {1}, 2},
        {"#13" + bytes({1, 0, 0, 0}), false, -102, "Definite length block", {}, 0},
        {"#0" + bytes({1}), false, 0, "", {}, 0},
        {"#0", false, -102, "", {}, 0},
        {"#", false, -102, "", {}, 0},
        {"#A12", false, -102, "", {}, 0},
        {"#9123", false, -102, "", {}, 0},
        {"#2x1" + bytes({1, 0, 0, 0}), false, 0, "", {}, 0},
        {"#14" + bytes({0xFF, 0xFF, 0xFF, 0xFF}), false, 0, "", {-1}, 0},
    };
    IntListParameter ints({1}, 0, 0, {});
    for (const Case& c : cases) {
        // The 99 must be gone afterwards, also when the block is refused.
        std::vector<long> out{99};
        const Error::Info info = ints.validateAndConvertList(view(c.block), c.swapped, out);
        EXPECT_EQ(info.m_errnumber, c.code) << c.block;
        EXPECT_EQ(info.m_text, c.info) << c.block;
        EXPECT_EQ(out, c.list) << c.block;
        // One object serves the whole table, so a count left by an earlier case must have been
        // cleared.
        EXPECT_EQ(ints.MoreBytesExpected(), c.more) << c.block;
    }

    IntListParameter ranged({1}, 0, 10, {});
    std::vector<long> out;
    EXPECT_EQ(
        ranged.validateAndConvertList(view("#18" + bytes({1, 0, 0, 0, 11, 0, 0, 0})), false, out)
            .m_text,
        "Value out of range");

    // The count belongs to the id, the flag to the object.
    IntListParameter a({1}, 0, 0, {});
    IntListParameter b({1}, 0, 0, {});
    a.setId(30);
    b.setId(30);
    a.validateAndConvertList(view("#18" + bytes({1, 0, 0, 0})), false, out);
    EXPECT_EQ(a.MoreBytesExpected(), 4);
    EXPECT_EQ(b.MoreBytesExpected(), 0);

    DoubleListParameter reals({1}, 0, 0, {}, 1e-9, nullptr);
    std::vector<double> values;
    EXPECT_EQ(reals
                  .validateAndConvertList(view("#18" + bytes({0, 0, 0, 0, 0, 0, 0xF0, 0x3F})),
                                          false, values)
                  .m_errnumber,
              0);
    // Read lowest byte first, the block is 0x3FF0000000000000, which is 1.0.
    EXPECT_EQ(values, std::vector<double>{1.0});
    // 0x7FF0000000000000 is infinity, refused although this parameter has no range.
    EXPECT_EQ(reals
                  .validateAndConvertList(view("#18" + bytes({0, 0, 0, 0, 0, 0, 0xF0, 0x7F})),
                                          false, values)
                  .m_text,
              "Value out of range");
}

// A query answers the stored list itself, no copy of it, and none for an instance never written.
TEST(ListParameters, QueryOfANeverWrittenInstance) {
    DoubleListParameter times({8}, 1e-8, 10, {1e-3, 2e-3}, 1e-9, &Units::seconds());
    std::any out;
    EXPECT_EQ(times.getValueParser(nullptr, {3}, {}, out).m_errnumber, 0);
    EXPECT_EQ(std::any_cast<DoubleListParameter::SharedList>(out), nullptr);
    EXPECT_EQ(times.getValue({3}), (std::vector<double>{1e-3, 2e-3}));
    EXPECT_EQ(times.getValueParser(nullptr, {8}, {}, out).m_errnumber, -114);
    EXPECT_EQ(times.setValueParser(nullptr, {0}, {}).m_errnumber, -109);
    EXPECT_EQ(times.setValueParser(nullptr, {0}, {std::vector<long>{1}}).m_errnumber, -104);
    EXPECT_EQ(times.setValueParser(nullptr, {0}, {std::vector<double>{5e-3}}).m_errnumber, 0);
    EXPECT_EQ(times.getValue({0}), std::vector<double>{5e-3});
    EXPECT_EQ(times.getValueParser(nullptr, {0}, {}, out).m_errnumber, 0);
    EXPECT_EQ(std::any_cast<DoubleListParameter::SharedList>(out), times.share({0}));
}

TEST(ListParameters, DisplayFormatFollowsTheDisplayUnit) {
    DoubleListParameter times({8}, 1e-8, 10, {}, 1e-6, &Units::seconds());
    const std::string seconds = times.getFormat();
    times.setUnitOut("us");
    EXPECT_NE(times.getFormat(), seconds);
    EXPECT_EQ(times.getUnitOut(), "us");
}

TEST(ListParameters, IntListUpdateFunctionAndObservers) {
    IntListParameter dp({1}, 0, 10000, {0});
    dp.setId(74);
    struct Counter : ParameterObserver {
        int calls = 0;
        void parameterChanged(const Parameter*) override { ++calls; }
    } counter;
    dp.addObserver(&counter);
    bool handle = true;
    dp.setUpdateFunction(
        [&handle](Parameter*, std::any value, Parameter::Index, void*) {
            EXPECT_EQ(std::any_cast<std::vector<long>>(value).size(), 2u);
            return handle;
        },
        nullptr);
    EXPECT_EQ(dp.setValueParser(nullptr, {0}, {std::vector<long>{1, 2}}).m_errnumber, 0);
    EXPECT_EQ(dp.getValue({0}), std::vector<long>{0});
    handle = false;
    dp.setValueParser(nullptr, {0}, {std::vector<long>{3, 4}});
    EXPECT_EQ(dp.getValue({0}), (std::vector<long>{3, 4}));
    EXPECT_EQ(counter.calls, 2);
    dp.reset();
    EXPECT_EQ(counter.calls, 3);
    EXPECT_EQ(dp.getValue({0}), std::vector<long>{0});
}

// A list beyond the capacity is refused whole from every source: the parser's set, a block
// announcing more elements (before any is converted), and a record of the saved settings.
TEST(ListParameters, CapacityOverAllInstances) {
    DoubleListParameter list({2}, 0, 0, {}, 1e-9, nullptr);
    list.setId(60);
    list.setPersistent(true);
    list.setCapacity(3);
    std::any out;
    EXPECT_EQ(list.setValueParser(nullptr, {0}, {std::vector<double>{1, 2}}).m_errnumber, 0);
    EXPECT_EQ(list.setValueParser(nullptr, {1}, {std::vector<double>{1, 2, 3, 4}}).m_errnumber,
              -223);
    EXPECT_EQ(list.setValueParser(nullptr, {1}, {std::vector<double>{1, 2}}).m_errnumber, -225);
    EXPECT_EQ(list.setValueParser(nullptr, {0}, {std::vector<double>{1, 2, 3}}).m_errnumber, 0);
    EXPECT_EQ(list.storedElements(), 3u);
    EXPECT_EQ(list.getValue({1}), std::vector<double>{});

    const std::vector<unsigned char> block{'#', '2', '3', '2'};
    std::vector<double> converted;
    EXPECT_EQ(list.validateAndConvertList(ByteView(block.data(), block.size()), false, converted)
                  .m_errnumber,
              -223);
    EXPECT_EQ(list.MoreBytesExpected(), 32); // the data still to come are dropped

    StringStorage tooMany("60\t2\n0\t1\n5\t\n1\t3\n1\t2\t3\t\n");
    Blob blob(tooMany);
    list.DeSerialize(blob);
    EXPECT_EQ(list.getValue({0}), (std::vector<double>{1, 2, 3}));
    StringStorage fits("60\t1\n1\t2\n7\t8\t\n");
    Blob fitting(fits);
    list.DeSerialize(fitting);
    EXPECT_EQ(list.getValue({0}), std::vector<double>{});
    EXPECT_EQ(list.getValue({1}), (std::vector<double>{7, 8}));
    EXPECT_EQ(list.storedElements(), 2u);
}

} // namespace
