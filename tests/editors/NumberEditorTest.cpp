// The real-value and integer editors driven by taps: the field as opened, key entry, cursor and
// steps, the range test with and without live mode, confirm, close, delete held down, the unit
// selection, and the integer keypad.
#include "DbUtil.h"
#include "EditorFixture.h"
#include "GuiColors.h"
#include "ScalarParameters.h"

namespace {

using namespace EditorTest;

constexpr Touchscreen::rect kStepUp{396, 102, 456, 162};
constexpr Touchscreen::rect kStepDown{396, 164, 456, 224};
constexpr Touchscreen::rect kClose = EditorLayout::bottomButton(20);
constexpr Touchscreen::rect kConfirm = EditorLayout::bottomButton(120);
constexpr Touchscreen::rect kDelete = EditorLayout::bottomButton(220);
constexpr Touchscreen::rect kLeft = EditorLayout::bottomButton(320);
constexpr Touchscreen::rect kRight = EditorLayout::bottomButton(420);
constexpr Touchscreen::rect kUnit{381, 51, 480, 95};
// The row below the glyphs of the number field, where the cursor is underlined.
constexpr int kCursorRow = 85;

// The key of a character of "0123456789-.", six to a row ("." is the last and missing only in
// the integer editor, so the others sit in the same place in both).
Touchscreen::rect keyOf(char ch) {
    const int position = static_cast<int>(std::string("0123456789-.").find(ch));
    const int16_t x = static_cast<int16_t>(24 + 62 * (position % 6));
    const int16_t y = static_cast<int16_t>(102 + 62 * (position / 6));
    return {x, y, static_cast<int16_t>(x + 60), static_cast<int16_t>(y + 60)};
}

class NumberEditorTest : public EditorFixture {
protected:
    NumberEditBaseView& edit() { return view<NumberEditBaseView>(); }
    std::string text() { return edit().getText(); }
    double stored(long id) { return DbUtil::getParameter<DoubleParameter>(id).getValue(0); }

    // Keys by their characters; U and D step up and down, L and R move the cursor, X deletes.
    void press(const std::string& keys) {
        for (char ch : keys) {
            switch (ch) {
            case 'U':
                tapOn(kStepUp);
                break;
            case 'D':
                tapOn(kStepDown);
                break;
            case 'L':
                tapOn(kLeft);
                break;
            case 'R':
                tapOn(kRight);
                break;
            case 'X':
                tapOn(kDelete);
                break;
            default:
                tapOn(keyOf(ch));
                break;
            }
        }
    }
};

TEST_F(NumberEditorTest, OpensOnTheValuePaddedByItsFormatWithTheCursorOnTheUnitsDigit) {
    openReal(kReal);
    ASSERT_EQ(current(), EditorScreen::DoubleEdit);
    EXPECT_EQ(text(), "  1.50");
    EXPECT_EQ(edit().getMaxChars(), 6);
    EXPECT_EQ(edit().getCursor(), 3);
    const Touchscreen::rect field = edit().numberField().getRect();
    EXPECT_EQ(field.x1, 275);
    EXPECT_EQ(field.x2, 379) << "16 x 6.5 pixels, left of the unit button";
    // Six glyphs right-aligned from x 282: the third, the 1, is underlined.
    EXPECT_EQ(spanNot(kCursorRow, 0, 381, GuiColor::Black), std::make_pair(314, 330));
    EXPECT_LT(spanNot(70, 0, 381, GuiColor::Black).second, 380);
}

TEST_F(NumberEditorTest, KeyEntry) {
    const struct {
        long id;
        const char* keys;
        const char* text;
    } cases[] = {
        {kReal, "75", "75"},          // the first digit replaces the value, the next ones append
        {kReal, ".", "  1.50"},       // a point does not start an entry
        {kReal, ".7", "7"},           // ... and leaves the first digit to replace the value
        {kReal, "-", "-1.50"},        // the sign goes in front at once
        {kReal, "7555555", "755555"}, // the seventh character is refused
        {kReal, "75-", "-75"},        // the sign toggles at any time
        {kReal, "75--", "75"},        {kReal, "75X", "7"},
        {kTen, "75-", "75"}, // no sign without negative values
    };
    for (const auto& c : cases) {
        openReal(c.id);
        press(c.keys);
        EXPECT_EQ(text(), c.text) << c.keys;
        tapOn(kClose);
    }
}

TEST_F(NumberEditorTest, StepsChangeTheDigitUnderTheCursor) {
    const struct {
        const char* keys;
        const char* text;
    } cases[] = {
        {"U", "  2.50"},                     // still padded to six characters
        {"D", "  0.50"},   {"RU", "  1.60"}, // right skips the point and lands on the tenths
        {"LU", " 11.50"},                    // on the leading space, step up creates the tens digit
        {"LD", "  1.50"},                    // ... and step down has nothing to take from
        {"LUD", "  1.50"},
    };
    for (const auto& c : cases) {
        openReal(kReal);
        press(c.keys);
        EXPECT_EQ(text(), c.text) << c.keys;
        tapOn(kClose);
    }
}

TEST_F(NumberEditorTest, StepsStopAtTheMaximumAndStoreItOnlyLive) {
    for (const bool live : {false, true}) {
        DbUtil::getParameter<DoubleParameter>(kTen).setValue({0}, 9, 0);
        openReal(kTen, live ? 1 : 0);
        ASSERT_EQ(text(), " 9.00");
        press("U");
        EXPECT_EQ(text(), "10.00");
        press("U");
        EXPECT_EQ(text(), "10.00") << "live " << live;
        EXPECT_EQ(stored(kTen), live ? 10.0 : 9.0) << "live " << live;
        tapOn(kClose);
    }
}

TEST_F(NumberEditorTest, ConfirmAboveTheMaximumShowsItFirstAndStoresItOnTheSecond) {
    openReal(kTen);
    press("20");
    tapOn(kConfirm);
    EXPECT_EQ(current(), EditorScreen::DoubleEdit);
    EXPECT_EQ(text(), "10.00");
    EXPECT_EQ(stored(kTen), 9.0);
    tapOn(kConfirm);
    EXPECT_EQ(current(), 1);
    EXPECT_EQ(stored(kTen), 10.0);
    EXPECT_EQ(returned(), EditorValue::confirmed(kTen));
}

TEST_F(NumberEditorTest, ConfirmOfATextThatIsNoNumberKeepsTheEditorOpen) {
    openReal(kReal);
    press("5.5.");
    tapOn(kConfirm);
    EXPECT_EQ(current(), EditorScreen::DoubleEdit);
    EXPECT_EQ(stored(kReal), 1.5);
}

TEST_F(NumberEditorTest, CloseWritesTheOpeningValueBack) {
    openReal(kReal);
    DbUtil::getParameter<DoubleParameter>(kReal).setValue({0}, 3, 0); // as a remote command would
    tapOn(kClose);
    EXPECT_EQ(current(), 1);
    EXPECT_EQ(stored(kReal), 1.5);
    EXPECT_EQ(returned(), EditorValue::Closed);
}

// A live editor stores every step; close undoes them all, whatever happened in between. The
// editor's side wins over a remote command that came meanwhile, as a confirm would.
TEST_F(NumberEditorTest, CloseInALiveEditorRestoresTheOpeningValue) {
    struct Case {
        const char* name;
        bool unitChange;
        bool remoteChange;
    };
    const Case cases[] = {
        {"a step", false, false},
        {"a step and a unit change", true, false},
        {"a step, a unit change and a remote command", true, true},
    };
    for (const Case& c : cases) {
        DbUtil::getParameter<DoubleParameter>(kReal).setUnitOut("Hz");
        DbUtil::getParameter<DoubleParameter>(kReal).setValue({0}, 1.5, 0);
        openReal(kReal, 1);
        press("U");
        ASSERT_EQ(stored(kReal), 2.5) << c.name << ": stored at once";
        if (c.unitChange) {
            tapOn(kUnit);
            ASSERT_EQ(current(), EditorScreen::EnumSelect) << c.name;
            tap(200, 47 + 47 + 22, 100); // kHz
            ASSERT_EQ(current(), EditorScreen::DoubleEdit) << c.name;
            press("U");
            ASSERT_NE(stored(kReal), 2.5) << c.name << ": a step in the new unit";
        }
        if (c.remoteChange) {
            DbUtil::getParameter<DoubleParameter>(kReal).setValue({0}, 7, 0);
        }
        tapOn(kClose);
        EXPECT_EQ(current(), 1) << c.name;
        EXPECT_EQ(stored(kReal), 1.5) << c.name;
        EXPECT_EQ(returned(), EditorValue::Closed) << c.name;
    }
}

TEST_F(NumberEditorTest, DeleteHeldDownDeletesRepeatedly) {
    openReal(kReal);
    press("75555");
    holdOn(kDelete, 1350);
    EXPECT_GE(text().size(), 1u);
    EXPECT_LE(text().size(), 3u) << "more than one character deleted";
}

TEST_F(NumberEditorTest, AChosenUnitBecomesTheDisplayUnit) {
    openReal(kReal);
    tapOn(kUnit);
    ASSERT_EQ(current(), EditorScreen::EnumSelect);
    EXPECT_EQ(view<EnumSelectView>().getItems(), (std::vector<std::string>{"Hz", "kHz", "MHz"}));
    EXPECT_EQ(view<EnumSelectView>().getIndex(), 0) << "opens on the current unit";
    tap(200, 47 + 47 + 22, 100); // kHz
    ASSERT_EQ(current(), EditorScreen::DoubleEdit);
    EXPECT_EQ(DbUtil::getParameter<DoubleParameter>(kReal).getUnitOut(), "kHz");
    EXPECT_EQ(text(), " 0.00150") << "1.5 Hz at the resolution of 0.01 Hz";
    tapOn(kConfirm);
    EXPECT_EQ(stored(kReal), 1.5);
    EXPECT_EQ(returned(), EditorValue::confirmed(kReal));
}

TEST_F(NumberEditorTest, AClosedUnitSelectionKeepsTheTypedTextAndTheOpeningValue) {
    openReal(kReal);
    press("75L");
    tapOn(kUnit);
    tapOn(kClose);
    ASSERT_EQ(current(), EditorScreen::DoubleEdit);
    EXPECT_EQ(text(), "75");
    EXPECT_EQ(edit().getCursor(), 1);
    EXPECT_EQ(DbUtil::getParameter<DoubleParameter>(kReal).getUnitOut(), "Hz");
    tapOn(kConfirm);
    EXPECT_EQ(stored(kReal), 75.0);
    EXPECT_EQ(returned(), EditorValue::confirmed(kReal));
}

TEST_F(NumberEditorTest, TheIntegerEditorHasElevenKeysAndNoUnit) {
    open(EditorScreen::IntegerEdit, kChannelNumber, {{kChannelNumber, {2}}});
    ASSERT_EQ(current(), EditorScreen::IntegerEdit);
    EXPECT_EQ(text(), "         71");
    EXPECT_EQ(edit().numberField().getRect().x2, 480);
    EXPECT_EQ(pixel(keyOf('-').x1 + 5, keyOf('-').y1 + 5), GuiColor::Teal);
    EXPECT_EQ(pixel(keyOf('.').x1 + 5, keyOf('.').y1 + 5), GuiColor::Black) << "no point";
    EXPECT_GT(spanNot(70, 381, 480, GuiColor::Black).second, 460) << "digits, no unit button";
    press(".12-");
    EXPECT_EQ(text(), "-12");
    tapOn(kConfirm);
    EXPECT_EQ(DbUtil::getParameter<IntParameter>(kChannelNumber).getValue({2}, 0), -12);
    EXPECT_EQ(returned(), EditorValue::confirmed(kChannelNumber));
}

TEST_F(NumberEditorTest, IntegerStepsBeyondThe32BitRangeStopAtItsEnd) {
    DbUtil::getParameter<IntParameter>(kChannelNumber).setValue({0}, 2147483647L, 0);
    open(EditorScreen::IntegerEdit, kChannelNumber, {{kChannelNumber, {0}}});
    press("LLLLLLLLLU"); // one billion more
    EXPECT_EQ(text(), " 2147483647");
    press("D");
    EXPECT_EQ(text(), " 1147483647");
}

} // namespace
