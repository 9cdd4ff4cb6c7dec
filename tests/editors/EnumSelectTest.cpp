// The enumeration selector driven by taps: a list longer than its five rows with the slider,
// one offered entry per value, choosing and closing.
#include "DbUtil.h"
#include "EditorFixture.h"
#include "GuiColors.h"

namespace {

using namespace EditorTest;

constexpr Touchscreen::rect kClose{20, 279, 60, 319};

// A point inside row r, at its left edge.
constexpr int rowY(int row) { return 47 + 47 * row + 22; }

class EnumSelectTest : public EditorFixture {
protected:
    // Valid only while the selector is the current screen, as the cast is unchecked.
    EnumSelectView& select() { return view<EnumSelectView>(); }
    // Tests the row's background at x = 5. The row is counted on the screen, so after scrolling it
    // differs from the index of the entry.
    bool rowHighlighted(int row) { return pixel(5, rowY(row)) == GuiColor::Grey; }
};

TEST_F(EnumSelectTest, ALongListOpensWithItsRowsFilledAndTheCurrentEntryHighlighted) {
    struct Case {
        long current;
        int first; // the entry in the top row
    };
    // Eight entries in five rows: from the top while the current entry is among the first five,
    // otherwise as far down as the rows stay filled.
    for (const Case& c : {Case{2, 0}, Case{4, 0}, Case{5, 3}, Case{6, 3}, Case{7, 3}}) {
        DbUtil::setMnemonicParameterValue(kSelectChannel, c.current);
        open(EditorScreen::EnumSelect, kSelectChannel, {{kSelectChannel, {0}}}, "Channel");
        ASSERT_EQ(current(), EditorScreen::EnumSelect);
        EXPECT_EQ(select().getRows(), 5);
        EXPECT_EQ(select().getFirst(), c.first) << c.current;
        for (int row = 0; row < 5; ++row) {
            EXPECT_EQ(rowHighlighted(row), c.first + row == c.current) << c.current << " " << row;
            EXPECT_GT(countColour(0, 47 + row * 47, 416, 47 + row * 47 + 44, GuiColor::White), 0)
                << "every row filled: " << c.current << " " << row;
        }
        tapOn(kClose);
    }
}

TEST_F(EnumSelectTest, TheSliderScrollsAndOnlyTheCurrentEntrysRowIsHighlighted) {
    DbUtil::setMnemonicParameterValue(kSelectChannel, 6);
    open(EditorScreen::EnumSelect, kSelectChannel, {{kSelectChannel, {0}}}, "Channel");
    EXPECT_EQ(pixel(414, rowY(3)), GuiColor::Grey);
    EXPECT_EQ(pixel(418, rowY(3)), GuiColor::Black) << "the rows end left of the slider";
    EXPECT_EQ(pixel(440, 50), GuiColor::Grey) << "the slider";

    dragSlider(250, 60);
    EXPECT_EQ(select().getFirst(), 0);
    for (int row = 0; row < 5; ++row) {
        EXPECT_FALSE(rowHighlighted(row)) << "the current entry is below the rows: " << row;
    }

    dragSlider(60, 275);
    EXPECT_EQ(select().getFirst(), 3) << "the slider runs from 0 to 3";
    EXPECT_TRUE(rowHighlighted(3));

    tap(100, rowY(1), 100);
    EXPECT_EQ(DbUtil::getMnemonicParameterValue(kSelectChannel), 4);
    EXPECT_EQ(returned(), EditorValue::confirmed(kSelectChannel));
}

TEST_F(EnumSelectTest, OfEntriesWithEqualValuesOnlyTheLastIsOffered) {
    open(EditorScreen::EnumSelect, kGreek, {{kGreek, {0}}});
    // Gamma gives way to Delta, as both have the value 2. Indexes count the offered entries, so
    // row 2 is Delta and stores 2.
    EXPECT_EQ(select().getItems(), (std::vector<std::string>{"Alpha", "Beta", "Delta", "Epsilon"}));
    EXPECT_EQ(select().getIndex(), 1);
    EXPECT_EQ(pixel(418, rowY(0)), GuiColor::Black) << "four rows across the screen, no slider";
    EXPECT_TRUE(rowHighlighted(1));
    tap(100, rowY(2), 100);
    EXPECT_EQ(DbUtil::getMnemonicParameterValue(kGreek), 2);
    EXPECT_EQ(returned(), EditorValue::confirmed(kGreek));
}

TEST_F(EnumSelectTest, CloseWritesTheOpeningValueBack) {
    open(EditorScreen::EnumSelect, kGreek, {{kGreek, {0}}});
    // Changes the stored value behind the open editor, so that the check for 1 below can pass only
    // if close really writes the opening value back.
    DbUtil::setMnemonicParameterValue(kGreek, 3);
    // The four rows end at 47 + 4 * 47 = 235 and the tap is at 257, so it must neither choose nor
    // close.
    tap(100, rowY(3) + 47, 100); // below the last row: nothing
    EXPECT_EQ(current(), EditorScreen::EnumSelect);
    tapOn(kClose);
    EXPECT_EQ(current(), 1);
    EXPECT_EQ(DbUtil::getMnemonicParameterValue(kGreek), 1);
    // Unlike a choice, closing returns a value of its own, which lets the caller tell the two
    // apart.
    EXPECT_EQ(returned(), EditorValue::Closed);
}

} // namespace
