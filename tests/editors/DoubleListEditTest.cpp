// The pulse-train list editor driven by taps, on channel 1's durations in microseconds: insert
// and delete, editing an entry through the real-value editor, an empty list, close, the slider
// of a long list, the bound on insert and a list beyond it.
#include "DbUtil.h"
#include "EditorFixture.h"
#include "GuiColors.h"
#include "ListParameters.h"

#include <cmath>

namespace {

using namespace EditorTest;

constexpr Touchscreen::rect kClose{20, 279, 60, 319};
constexpr Touchscreen::rect kConfirm = EditorLayout::bottomButton(120);
constexpr Touchscreen::rect kInsert = EditorLayout::bottomButton(220);
constexpr Touchscreen::rect kDelete = EditorLayout::bottomButton(320);
constexpr Touchscreen::rect kEdit = EditorLayout::bottomButton(420);
// An arbitrary value handed over on opening. The tests expect it back from the editor, which shows
// that the list returns its own value and not that of the nested value editor.
constexpr long kOpening = 123;

// The middle of a list row: the rows start at y = 47 and are 47 high, so row 1 is tapped at 47 +
// 47 + 22 = 116.
constexpr int rowY(int row) { return 47 + 47 * row + 22; }

class DoubleListEditTest : public EditorFixture {
protected:
    DoubleListParameter& durations() {
        return DbUtil::getParameter<DoubleListParameter>(kDurations);
    }
    // The channel screen sets the list's display unit before it opens the editor.
    void openOn(const std::vector<double>& values) {
        // The list and its unit have to be stored before the editor opens, as it shows the entries
        // from them.
        durations().setValue({0}, values);
        durations().setUnitOut("us");
        open(EditorScreen::DoubleListEdit, kOpening,
             {{kDurations, {0}}, {kDurationValue, {0}}, {kDurationValueUnit, {0}}},
             "Pulse Train Data");
        ASSERT_EQ(current(), EditorScreen::DoubleListEdit);
    }
    // The cast is unchecked, so this is valid only while the list editor is the current screen,
    // not while the value editor lies over it.
    DoubleListEditView& list() { return view<DoubleListEditView>(); }
    // The stored durations, to the nanosecond their display keeps.
    std::vector<long> stored() {
        std::vector<long> nanoseconds;
        for (double duration : durations().getValue({0})) {
            // Rounded, not truncated, since a decimal fraction such as 250e-6 has no exact double
            // and the product may fall just short of the whole number.
            nanoseconds.push_back(std::lround(duration * 1e9));
        }
        return nanoseconds;
    }
    // Looks at x = 5, near the left edge of the row, for the background of the selected entry.
    // Here row counts from the top of the screen, not from the start of the list.
    bool rowHighlighted(int row) { return pixel(5, rowY(row)) == GuiColor::Grey; }
};

TEST_F(DoubleListEditTest, InsertDuplicatesTheSelectedEntryAndDeleteRemovesIt) {
    openOn({1e-3});
    EXPECT_EQ(list().texts(), std::vector<std::string>{"    1000.000 us"});
    tapOn(kInsert);
    EXPECT_EQ(list().texts(), std::vector<std::string>(2, "    1000.000 us"));
    EXPECT_EQ(list().getIndex(), 1) << "the second of the two selected";
    EXPECT_TRUE(rowHighlighted(1));
    EXPECT_FALSE(rowHighlighted(0));
    tapOn(kDelete);
    EXPECT_EQ(list().texts().size(), 1u);
    EXPECT_EQ(list().getIndex(), 0);
    EXPECT_TRUE(rowHighlighted(0));
    tapOn(kInsert);
    tapOn(kConfirm);
    EXPECT_EQ(stored(), (std::vector<long>{1000000, 1000000}));
    EXPECT_EQ(returned(), EditorValue::confirmed(kOpening));
}

TEST_F(DoubleListEditTest, EditOpensTheValueEditorOnTheSelectedEntry) {
    openOn({1e-3, 2e-3});
    tap(100, rowY(1), 100);
    tapOn(kEdit);
    ASSERT_EQ(current(), EditorScreen::DoubleEdit);
    EXPECT_EQ(view<NumberEditBaseView>().getText(), "    2000.000");
    tap(54 + 124, 132, 100); // 2
    tap(54 + 310, 132, 100); // 5
    tap(54, 132, 100);       // 0
    tap(140, 300, 100);      // confirm
    ASSERT_EQ(current(), EditorScreen::DoubleListEdit);
    EXPECT_EQ(list().texts(), (std::vector<std::string>{"    1000.000 us", "     250.000 us"}));
    EXPECT_EQ(list().getIndex(), 1);
    EXPECT_EQ(stored(), (std::vector<long>{1000000, 2000000})) << "stored only by confirm";
    tapOn(kConfirm);
    EXPECT_EQ(stored(), (std::vector<long>{1000000, 250000}));
    EXPECT_EQ(returned(), EditorValue::confirmed(kOpening));
}

TEST_F(DoubleListEditTest, AClosedValueEditorLeavesTheEntry) {
    openOn({1e-3});
    tapOn(kEdit);
    tap(40, 300, 100); // the value editor's close
    ASSERT_EQ(current(), EditorScreen::DoubleListEdit);
    EXPECT_EQ(list().texts(), std::vector<std::string>{"    1000.000 us"});
    tapOn(kConfirm);
    EXPECT_EQ(returned(), EditorValue::confirmed(kOpening)) << "the list's own opening value";
}

TEST_F(DoubleListEditTest, InsertStartsAnEmptyListWithTheValueEditorsValue) {
    openOn({});
    tapOn(kDelete);
    tapOn(kEdit);
    EXPECT_EQ(current(), EditorScreen::DoubleListEdit);
    tapOn(kInsert);
    EXPECT_EQ(list().texts(), std::vector<std::string>{"     100.000 us"});
    tapOn(kConfirm);
    EXPECT_EQ(stored(), std::vector<long>{100000});
}

TEST_F(DoubleListEditTest, CloseLeavesTheStoredList) {
    openOn({1e-3});
    tapOn(kInsert);
    tapOn(kClose);
    EXPECT_EQ(current(), 1);
    EXPECT_EQ(stored(), std::vector<long>{1000000});
    // Close returns the same value as confirm, so only the stored list tells the two apart.
    EXPECT_EQ(returned(), EditorValue::confirmed(kOpening));
}

TEST_F(DoubleListEditTest, ALongListEndsAtTheFirstNegativeDurationAndScrolls) {
    openOn({1e-3, 2e-3, 3e-3, 4e-3, 5e-3, 6e-3, -1, 7e-3});
    EXPECT_EQ(list().texts().size(), 6u);
    EXPECT_EQ(pixel(440, 50), GuiColor::Grey) << "the slider";
    dragSlider(60, 230);
    EXPECT_EQ(list().getFirst(), 2) << "the last four entries";
    EXPECT_FALSE(rowHighlighted(0)) << "the first entry scrolled out of view";
    tap(100, rowY(3), 100);
    tapOn(kDelete);
    EXPECT_EQ(list().getFirst(), 1) << "the rows stay filled";
    tapOn(kDelete);
    EXPECT_EQ(list().getFirst(), 0);
    EXPECT_EQ(pixel(440, 50), GuiColor::Black) << "no slider for four entries";
}

// Twelve entries in four rows: the slider's track runs from 0 at y 60 to 8 at y 220, 20 pixels an
// entry.
TEST_F(DoubleListEditTest, TheSliderRoundsToTheNearestEntryAndReachesTheLast) {
    std::vector<double> twelve;
    for (int i = 1; i <= 12; ++i) {
        twelve.push_back(i * 1e-3);
    }
    openOn(twelve);
    struct Case {
        int y;
        int first;
    };
    for (const Case& c : {Case{108, 2}, Case{112, 3}, Case{150, 5}, Case{230, 8}, Case{60, 0}}) {
        dragSlider(60, c.y);
        EXPECT_EQ(list().getFirst(), c.first) << "slider at y " << c.y;
        EXPECT_GT(countColour(0, rowY(3) - 10, 416, rowY(3) + 10, GuiColor::White), 0)
            << "the bottom row filled at y " << c.y;
    }
}

TEST_F(DoubleListEditTest, InsertStopsAtTheBoundOfTheList) {
    openOn(std::vector<double>(DoubleListEditView::kMaxEntries, 1e-3));
    tapOn(kInsert);
    EXPECT_EQ(list().texts().size(), DoubleListEditView::kMaxEntries);
}

// A list longer than the editor may grow to is shown whole from where it is stored, and nothing
// there changes it.
TEST_F(DoubleListEditTest, ALongerListIsShownReadOnly) {
    const size_t length = DoubleListEditView::kMaxEntries + 72;
    openOn(std::vector<double>(length, 1e-3));
    EXPECT_EQ(list().texts().size(), length);
    for (const Touchscreen::rect& button : {kInsert, kDelete, kEdit, kConfirm}) {
        tapOn(button);
        ASSERT_EQ(current(), EditorScreen::DoubleListEdit);
        EXPECT_EQ(list().getList(), std::vector<double>(length, 1e-3));
    }
    tapOn(kClose);
    EXPECT_EQ(stored(), std::vector<long>(length, 1000000));
}

} // namespace
