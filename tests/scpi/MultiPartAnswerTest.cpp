#include "ParserFixture.h"

#include <cstring>

namespace {

// A query answered in three parts by a get function of its own.
class MultiPartAnswer : public ParserFixture {
protected:
    void SetUp() override {
        ParserFixture::SetUp();
        table.commands().add(&command);
    }

    std::string next() {
        std::vector<unsigned char> request(5);
        std::memcpy(request.data(), ScpiParser::continuationText, 5);
        table.bindFormat(parser);
        std::vector<unsigned char> reply;
        parser.parse(table.commands(), ByteView(request.data(), 5), reply);
        return std::string(reply.begin(), reply.end());
    }

    int part = 0;
    Parameter* const items[2] = {&table.bytelistpara, nullptr};
    const ConstPointerVector<Parameter* const> params{items};
    Command command{"TEST:PARTs", &params, nullptr,
                    [this](const Parameter::Params*, const Parameter::Index&,
                           const Parameter::Args&, std::any& out) {
                        static const char* texts[] = {"#16ab", "cd", "ef"};
                        const std::string text = texts[part];
                        out = std::vector<unsigned char>(text.begin(), text.end());
                        return Error::Info(++part < 3 ? Error::AnswerContinues : Error::NoError);
                    }};
};

// The parts carry the answer as it is; the line's terminator follows the last.
TEST_F(MultiPartAnswer, PartsFollowOnContinuationRequestsTheLastWithTheTerminator) {
    EXPECT_EQ(run("TEST:PART?"), "#16ab");
    EXPECT_TRUE(parser.moreAnswer());
    // Entries that arrive meanwhile only ask for the next part.
    EXPECT_EQ(run("*ESE 5"), "cd");
    EXPECT_TRUE(parser.moreAnswer());
    EXPECT_EQ(next(), "ef\n");
    EXPECT_FALSE(parser.moreAnswer());
    EXPECT_EQ(run("*ESE?"), "0\n");
    // Without a pending answer the continuation request does nothing.
    EXPECT_EQ(next(), "");
    EXPECT_EQ(errors(), "");
}

} // namespace
