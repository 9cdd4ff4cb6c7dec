#include "ParserFixture.h"

namespace {

const char* const kWhole4 =
    "-224,\"Illegal parameter value;Block of whole 4-byte elements expected\"";

// An integer list without range (TEST:LIST) next to the sample table.
class BlockData : public ParserFixture {
protected:
    void SetUp() override {
        ParserFixture::SetUp();
        list.setId(200);
        table.commands().add(&extra.command);
    }

    // Appends the values one by one, so zero bytes stay in the string; a C string would end at the
    // first.
    static std::string bytes(std::initializer_list<int> values) {
        std::string text;
        for (int v : values) {
            text += static_cast<char>(v);
        }
        return text;
    }

    IntListParameter list{{1}, 0, 0, {}};
    ExtraCommand extra{"TEST:LIST", &list};
};

TEST_F(BlockData, BlockInTheUnitsOwnEntry) {
    struct Case {
        const char* order;
        std::string block;
        std::vector<long> list;
        const char* errors;
    };
    const Case cases[] = {
        {"NORM", "#14" + bytes({1, 0, 0, 0}), {1}, ""},
        {"SWAP", "#14" + bytes({1, 0, 0, 0}), {16777216}, ""},
        {"NORM", "#18" + bytes({0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0}), {-1, 2}, ""},
        {"NORM", "#13" + bytes({1, 0, 0, 0}), {}, "-102,\"Syntax error;Definite length block\""},
        {"NORM", "#0" + bytes({1, 2}), {}, "-109,\"Missing parameter\""},
        {"NORM", "#9", {}, "-102,\"Syntax error\""},
        {"NORM", "#15" + bytes({1, 0, 0, 0, 9}), {}, kWhole4},
        {"NORM", "#17" + bytes({1, 0, 0, 0, 2, 0, 0}), {}, kWhole4},
        {"NORM", "#11" + bytes({1}), {}, kWhole4},
    };
    for (const Case& c : cases) {
        list.reset();
        run(std::string("FORM:BORD ") + c.order);
        EXPECT_EQ(run("TEST:LIST " + c.block), "") << c.block;
        EXPECT_EQ(errors(), c.errors) << c.block;
        EXPECT_EQ(list.getValue({0}), c.list) << c.block;
        EXPECT_EQ(parser.bytesExpected(), 0u);
    }
}

TEST_F(BlockData, BlockContinuedOverEntriesTakesEffectWhenComplete) {
    run("FORM:BORD SWAP");
    // Six of 16 bytes: the first element, 0,0,0,1, and half of the second. An element may be split
    // between entries.
    EXPECT_EQ(run("TEST:LIST #216" + bytes({0, 0, 0, 1, 0, 0})), "");
    EXPECT_EQ(parser.bytesExpected(), 10u);
    EXPECT_TRUE(list.getValue({0}).empty());
    // A data entry: the terminating zero byte of the entry is not block data.
    EXPECT_EQ(run(bytes({0, 2, 0, 0, 0})), "");
    // 10 - 5 = 5; counting the terminating zero would give 4.
    EXPECT_EQ(parser.bytesExpected(), 5u);
    EXPECT_TRUE(list.getValue({0}).empty());
    // The last bytes, and a unit after the block in the same entry.
    EXPECT_EQ(run(bytes({3, 0, 0, 0, 4}) + ";TEST:LIST?"), "1,2,3,4\n");
    EXPECT_EQ(parser.bytesExpected(), 0u);
    EXPECT_EQ(list.getValue({0}), (std::vector<long>{1, 2, 3, 4}));
    EXPECT_EQ(errors(), "");
}

TEST_F(BlockData, HeaderAloneInItsEntry) {
    EXPECT_EQ(run("DPR:DATA #212"), "");
    EXPECT_EQ(parser.bytesExpected(), 12u);
    run(bytes({0, 0, 0, 0, 7, 0, 0, 0}));
    run(bytes({0x10, 0x27, 0, 0}));
    EXPECT_EQ(table.dpdata.getValue({0}), (std::vector<long>{0, 7, 10000}));
    EXPECT_EQ(errors(), "");
}

TEST_F(BlockData, OutOfRangeElementRefusesTheWholeBlock) {
    run("DPR:DATA #18" + bytes({1, 0, 0, 0}));
    run(bytes({0x11, 0x27, 0, 0})); // 10001
    EXPECT_EQ(errors(), "-224,\"Illegal parameter value;Value out of range\"");
    // The 1 sent first was in range, yet the list keeps {0}, since nothing is stored before the
    // block is complete.
    EXPECT_EQ(table.dpdata.getValue({0}), (std::vector<long>{0}));
}

TEST_F(BlockData, DataNoCommandTakesAreDroppedNotParsed) {
    // Too long, refused at once; the data that follow are counted and dropped.
    EXPECT_EQ(run("TEST:LIST #6100000"), "");
    EXPECT_EQ(errors(), "-223,\"Too much data;Block larger than any command takes\"");
    const std::string data(100, '*');
    for (int i = 0; i < 999; ++i) {
        run(data);
    }
    EXPECT_EQ(parser.bytesExpected(), 100u);
    EXPECT_EQ(run(data + "*ESE 3;*ESE?"), "3\n");
    EXPECT_EQ(errors(), "");

    // A block element out of range while more data are announced.
    run("DPR:DATA #18" + bytes({0x11, 0x27, 0, 0}));
    EXPECT_EQ(errors(), "-224,\"Illegal parameter value;Value out of range\"");
    EXPECT_EQ(run("*ESE"), "");
    EXPECT_EQ(run("*ESE?"), "3\n");

    // A query with block data: the data that follow are dropped.
    EXPECT_EQ(run("CHAN1:PTR:DUR? #216" + bytes({1, 2, 3})), "0.001000,0.001000\n");
    EXPECT_EQ(run(std::string(13, '?')), "");
    EXPECT_EQ(errors(), "");
    EXPECT_EQ(run("*ESE?"), "3\n");
}

// A block that ends inside an element is refused when its header arrives, and its data, in
// whatever entries they come, are dropped.
TEST_F(BlockData, BlockOfPartElementsIsRefusedAndItsDataDropped) {
    struct Case {
        const char* header;
        std::vector<std::string> data;
        const char* errors;
    };
    const Case cases[] = {
        {"DPR:DATA #15", {bytes({1, 0, 0}), bytes({0, 2})}, kWhole4},
        {"DPR:DATA #17", {bytes({1, 0, 0, 0, 2, 0, 0})}, kWhole4},
        {"CHAN1:PTR:DUR #212",
         {std::string(12, '\1')},
         "-224,\"Illegal parameter value;Block of whole 8-byte elements expected\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.header), "") << c.header;
        for (const std::string& data : c.data) {
            EXPECT_EQ(run(data), "") << c.header;
        }
        EXPECT_EQ(parser.bytesExpected(), 0u) << c.header;
        EXPECT_EQ(errors(), c.errors) << c.header;
        EXPECT_EQ(run("*ESE?"), "0\n") << c.header;
    }
    EXPECT_EQ(table.dpdata.getValue({0}), (std::vector<long>{0}));
    EXPECT_EQ(run("CHAN1:PTR:DUR?"), "0.001000,0.001000\n");
}

TEST_F(BlockData, ListThatIsNotTheLastParameterCannotWaitForMoreBytes) {
    ExtraCommand twoParameters{"TEST:TWO", &list, &table.intpara};
    table.commands().add(&twoParameters.command);
    EXPECT_EQ(run("TEST:TWO #18" + bytes({1, 0, 0, 0})), "");
    // Four of the 8 bytes are missing and another parameter has to follow them, so the command is
    // refused instead of staying pending.
    EXPECT_EQ(errors(), "-102,\"Syntax error;Too few DBL data\"");
    EXPECT_EQ(run("abcd"), ""); // the announced data are dropped
    EXPECT_EQ(run("*ESE 2;*ESE?"), "2\n");
    EXPECT_EQ(errors(), "");
}

TEST_F(BlockData, ContinuationRequestCancelsAPendingBlock) {
    run("TEST:LIST #18" + bytes({5, 0, 0, 0}));
    EXPECT_EQ(parser.bytesExpected(), 4u);
    const std::string dummy = ScpiParser::continuationText;
    std::vector<unsigned char> request(dummy.begin(), dummy.end());
    table.bindFormat(parser);
    std::vector<unsigned char> reply;
    parser.parse(table.commands(), ByteView(request.data(), request.size()), reply);
    EXPECT_TRUE(reply.empty());
    EXPECT_EQ(parser.bytesExpected(), 0u);
    EXPECT_EQ(run("TEST:LIST?"), "\n");
    EXPECT_TRUE(list.getValue({0}).empty());
}

TEST_F(BlockData, BytesAndRealsInBlocks) {
    run("FORM:BORD SWAP");
    // Bytes are never reordered.
    ExtraCommand bytesCommand{"TEST:BYTES", &table.bytelistpara};
    table.commands().add(&bytesCommand.command);
    EXPECT_EQ(run("TEST:BYTES #13" + bytes({1, 2, 3})), "");
    EXPECT_EQ(run("TEST:BYTES?"), "#13" + bytes({1, 2, 3}) + "\n");
    // A big-endian 1 ms, then a NaN.
    EXPECT_EQ(run("CHAN2:PTR:DUR #18" + bytes({0x3F, 0x50, 0x62, 0x4D, 0xD2, 0xF1, 0xA9, 0xFC})),
              "");
    EXPECT_EQ(run("CHAN2:PTR:DUR?"), "0.001000\n");
    run("CHAN2:PTR:DUR #18" + bytes({0x7F, 0xF8, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(errors(), "-224,\"Illegal parameter value;Value out of range\"");
}

} // namespace
