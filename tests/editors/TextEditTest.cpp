// The text and binary editors and the message screen driven by taps: the length limits, shift,
// confirm offered only for an acceptable text, close and confirm, help and its return, a held
// delete, and the message screen's close.
#include "DbUtil.h"
#include "EditorFixture.h"
#include "GuiColors.h"

namespace {

using namespace EditorTest;

constexpr Touchscreen::rect kClose = EditorLayout::bottomButton(20);
constexpr Touchscreen::rect kConfirm = EditorLayout::bottomButton(120);
constexpr Touchscreen::rect kDelete = EditorLayout::bottomButton(220);
constexpr Touchscreen::rect kShift = EditorLayout::bottomButton(320);
constexpr Touchscreen::rect kHelp = EditorLayout::bottomButton(420);
constexpr Touchscreen::rect kBinaryOne{298, 138, 351, 191};

// Key i of the letter keyboard, eight to a row.
Touchscreen::rect letterKey(int i) {
    // Keys are 53 pixels wide on a pitch of 56, which leaves a gap of 3. Key 11 sits in column 3
    // of row 1, so its corner is (17 + 168, 48 + 56) = (185, 104).
    const int16_t x = static_cast<int16_t>(17 + 56 * (i % 8));
    const int16_t y = static_cast<int16_t>(48 + 56 * (i / 8));
    return {x, y, static_cast<int16_t>(x + 53), static_cast<int16_t>(y + 53)};
}

class TextEditTest : public EditorFixture {
protected:
    // Stores the text first, so that the editor opens on it. An ASSERT in a helper leaves just the
    // helper: if the editor did not open, the failure is recorded but the calling test runs on.
    void openText(long id, const std::string& stored) {
        DbUtil::setStringParameter({id, {0}}, stored);
        open(EditorScreen::TextEdit, id, {{id, {0}}}, "Text");
        ASSERT_EQ(current(), EditorScreen::TextEdit);
    }
    void openBinary(const std::string& stored) {
        DbUtil::setStringParameter({kBitstream, {0}}, stored);
        open(EditorScreen::BinaryEdit, kBitstream, {{kBitstream, {0}}}, "Bits");
        ASSERT_EQ(current(), EditorScreen::BinaryEdit);
    }
    // The text editor and the binary editor are both read through this view type.
    StringEditView& edit() { return view<StringEditView>(); }
    std::string stored(long id) { return DbUtil::getStringParameter({id, {0}}); }
};

// The text starts two short of the limit of 39, so b and c still fit and the tap on key 3 must
// leave the length unchanged.
TEST_F(TextEditTest, TheFortiethCharacterIsRefused) {
    openText(kUartText, std::string(37, 'a'));
    EXPECT_EQ(edit().getMaxChars(), 39);
    tapOn(letterKey(1));
    tapOn(letterKey(2));
    EXPECT_EQ(edit().getText(), std::string(37, 'a') + "bc");
    tapOn(letterKey(3));
    EXPECT_EQ(edit().getText().size(), 39u);
}

// Shift cycles from lower case to upper case, to the page with the digits, and back. Key 0 tells
// the pages apart (A, 0, a); keys 2 and 26 check the returned page beyond its first caption.
TEST_F(TextEditTest, ShiftThreeTimesReturnsToLowerCase) {
    openText(kUartText, "");
    for (const char* caption : {"A", "0", "a"}) {
        tapOn(kShift);
        EXPECT_EQ(edit().key(0)->getText(), caption);
    }
    EXPECT_EQ(edit().key(2)->getText(), "c");
    EXPECT_EQ(edit().key(26)->getText(), " ");
}

TEST_F(TextEditTest, ConfirmIsOfferedOnlyForATextTheParameterAcceptsAsTyped) {
    openText(kNoQuotes, "ab");
    EXPECT_TRUE(edit().isConfirmEnabled());
    // Two shifts reach the page where key 11 is the double quote and key 0 types the digit 0.
    tapOn(kShift);
    tapOn(kShift);
    tapOn(letterKey(11)); // the double quote
    EXPECT_EQ(edit().getText(), "ab\"");
    EXPECT_FALSE(edit().isConfirmEnabled());
    EXPECT_EQ(pixel(122, 282), GuiColor::DarkGrey);
    tapOn(kConfirm);
    EXPECT_EQ(current(), EditorScreen::TextEdit);
    tapOn(letterKey(0)); // a quote inside the text, which the parameter's validator refuses
    EXPECT_FALSE(edit().isConfirmEnabled());
    // The first delete takes the 0 and the second the quote. The text is ab again, and confirm
    // must come back without reopening the editor.
    tapOn(kDelete);
    tapOn(kDelete);
    EXPECT_TRUE(edit().isConfirmEnabled());
    EXPECT_EQ(pixel(122, 282), GuiColor::Teal);
    tapOn(kConfirm);
    EXPECT_EQ(stored(kNoQuotes), "ab");
}

TEST_F(TextEditTest, AQuoteAtAnEndOfAPlainTextDisablesConfirm) {
    openText(kUartText, "GG");
    tapOn(kShift);
    tapOn(kShift);
    // A quote at the end would be lost on storing, so the text would not come back as typed. The 0
    // typed after it moves the quote inside, and the text is then stored unchanged.
    tapOn(letterKey(11));
    EXPECT_FALSE(edit().isConfirmEnabled()) << "the parameter would store GG";
    tapOn(letterKey(0));
    EXPECT_TRUE(edit().isConfirmEnabled()) << "a quote inside is kept";
    tapOn(kConfirm);
    EXPECT_EQ(stored(kUartText), "GG\"0");
}

TEST_F(TextEditTest, CloseReturnsWithBit30AndConfirmStoresWithBit31) {
    openText(kUartText, "GG");
    // The same key is typed before both ways out: close must drop the x, confirm must store it.
    tapOn(letterKey(23)); // x
    tapOn(kClose);
    EXPECT_EQ(current(), 1);
    EXPECT_EQ(stored(kUartText), "GG");
    EXPECT_EQ(returned(), EditorValue::closed(kUartText));

    openText(kUartText, "GG");
    tapOn(letterKey(23));
    tapOn(kConfirm);
    EXPECT_EQ(stored(kUartText), "GGx");
    EXPECT_EQ(returned(), EditorValue::confirmed(kUartText));
}

TEST_F(TextEditTest, HelpShowsTheHelpTextAndTheTypedTextWaits) {
    openText(kUartText, "GG");
    EXPECT_EQ(pixel(440, 300), GuiColor::Black) << "no help text, no help button";
    tapOn(kHelp);
    EXPECT_EQ(current(), EditorScreen::TextEdit);
    tapOn(kClose);

    // The help text is stored under the id of the parameter it explains, used as the index. It is
    // set before the editor is opened, which then shows the help button.
    DbUtil::setStringParameter({EditorValue::HelpTextParameter, {kUartText}},
                               "The characters the channel sends");
    openText(kUartText, "GG");
    EXPECT_EQ(pixel(422, 282), GuiColor::Teal);
    tapOn(letterKey(23));
    tapOn(kHelp);
    ASSERT_EQ(current(), EditorScreen::Message);
    EXPECT_EQ(view<MessageView>().getText(), "The characters the channel sends");
    EXPECT_GT(countColour(0, 51, 480, 275, GuiColor::White), 0);
    // This tap hits the close button of the message screen. The editor must come back with the x
    // still typed and must still return its own value.
    tap(40, 300, 100);
    ASSERT_EQ(current(), EditorScreen::TextEdit);
    EXPECT_EQ(edit().getText(), "GGx");
    tapOn(kConfirm);
    EXPECT_EQ(stored(kUartText), "GGx");
    EXPECT_EQ(returned(), EditorValue::confirmed(kUartText));
}

TEST_F(TextEditTest, TheBinaryEditorTakesAtMost21Characters) {
    // Twenty stored characters leave room for one more, so the first tap appends and the second is
    // refused.
    openBinary(std::string(20, '0'));
    EXPECT_EQ(edit().getMaxChars(), 21);
    EXPECT_EQ(pixel(2, 13), GuiColor::Teal) << "a title bar";
    tapOn(kBinaryOne);
    tapOn(kBinaryOne);
    EXPECT_EQ(edit().getText(), std::string(20, '0') + "1");
}

TEST_F(TextEditTest, DeleteHeldDownDeletesRepeatedly) {
    openBinary("101101");
    tapOn(kDelete);
    EXPECT_EQ(edit().getText(), "10110");
    // The hold starts on five characters and may leave one to three, so two to four deletions
    // pass; the range keeps the test independent of the exact repeat timing.
    holdOn(kDelete, 1350);
    EXPECT_GE(edit().getText().size(), 1u);
    EXPECT_LE(edit().getText().size(), 3u);
}

TEST_F(TextEditTest, ALongPressReleasedOnTheMessageScreensCloseReturns) {
    DbUtil::setStringParameter({kMessage, {0}}, "-113,\"Undefined header\"");
    open(EditorScreen::Message, 123, {{kMessage, {0}}}, "Errors");
    ASSERT_EQ(current(), EditorScreen::Message);
    holdOn({20, 279, 60, 319}, 1500);
    EXPECT_EQ(current(), 1);
    // The screen was opened with the value 123, yet close returns the plain Closed and nothing
    // built from 123.
    EXPECT_EQ(returned(), EditorValue::Closed);
}

} // namespace
