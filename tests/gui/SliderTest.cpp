// The slider in the LCD model's memory: knob placement on the track, moves by touch and their
// 30 ms limit, and the strip repainted behind the knob.
#include "GuiFixture.h"
#include "VSlider.h"
#include "main.h"

namespace {

// In the slider's area only the knob is expected to be black, the track white and the box grey, so
// the tests find and measure the knob by counting colours.
constexpr uint16_t kBlack = 0x0000;
constexpr uint16_t kWhite = 0xFFFF;
constexpr uint16_t kGrey = 0x8430;

// (100, 50)-(144, 179): the track is (120, 64)-(124, 165), 101 pixels high, centred on x 122.
constexpr Touchscreen::rect kRect{100, 50, 144, 179};
constexpr int kCentre = 122;
constexpr int kTrackTop = 64;

class SliderTest : public GuiFixture {
protected:
    // The knob's centre row: the middle of the black run in the centre column.
    int knobRow() {
        // Stays -1 when the column holds no black at all, which no expected row equals, so a
        // missing knob fails the comparison.
        int first = -1;
        int last = -1;
        for (int y = kRect.y1; y < kRect.y2; ++y) {
            if (pixel(kCentre, y) == kBlack) {
                first = first < 0 ? y : first;
                last = y;
            }
        }
        return first < 0 ? -1 : (first + last) / 2;
    }
    int blackPixels() { return countColour(kRect.x1, kRect.y1, kRect.x2, kRect.y2, kBlack); }
};

TEST_F(SliderTest, ValueFiveOfZeroToTenSitsFiftyPixelsBelowTheTrackTop) {
    // The 101 track rows make 100 steps, so 5 of 0 to 10 lies 5 / 10 x 100 = 50 rows below row 64,
    // at row 114.
    VSlider slider(30, kRect, 5, 0, 10, nullptr);
    slider.draw();
    EXPECT_EQ(knobRow(), kTrackTop + 50);
    EXPECT_EQ(pixel(kCentre, kTrackTop + 50 - 15), kWhite) << "the track above the knob";
    EXPECT_EQ(pixel(kRect.x1 + 2, kRect.y1 + 60), kGrey) << "the box";

    const struct {
        double value;
        int row;
    } clamped[] = {
        {0, kTrackTop}, {10, kTrackTop + 100}, {-5, kTrackTop}, {1e300, kTrackTop + 100}};
    // Values outside the range stop at the nearer end: -5 lands where 0 does and 1e300 where 10
    // does. Each slider is drawn over the one before, so a knob left behind would stretch the
    // black run and shift the row found.
    for (const auto& c : clamped) {
        VSlider other(31, kRect, c.value, 0, 10, nullptr);
        other.draw();
        EXPECT_EQ(knobRow(), c.row) << c.value;
    }
}

TEST_F(SliderTest, MovesOnReleaseAndHoldAtMostOnceIn30Ms) {
    VSlider slider(30, kRect, 0, 0, 10, nullptr);
    slider.draw();
    const int knob = blackPixels();

    // Row 144 is 80 of the 100 steps down the track, hence 8.
    slider.handleEvent(kCentre, kTrackTop + 80, Touchscreen::TAP_HOLD);
    EXPECT_DOUBLE_EQ(slider.getValue(), 8);
    EXPECT_EQ(knobRow(), kTrackTop + 80);
    EXPECT_EQ(blackPixels(), knob) << "the old knob is painted over";

    HAL_Delay(20);
    slider.handleEvent(kCentre, kTrackTop + 20, Touchscreen::TAP_RELEASE);
    EXPECT_DOUBLE_EQ(slider.getValue(), 8) << "20 ms after the last move";
    // The accepted move is now at least 31 ms old, but the refused one only about 11, so this
    // release moves the knob only if a refused event does not restart the limit.
    HAL_Delay(11);
    slider.handleEvent(kCentre, kTrackTop + 20, Touchscreen::TAP_RELEASE);
    EXPECT_DOUBLE_EQ(slider.getValue(), 2);
    EXPECT_EQ(knobRow(), kTrackTop + 20);
    EXPECT_EQ(blackPixels(), knob);

    for (Touchscreen::tTapState tap : {Touchscreen::TAP_PRESS, Touchscreen::TAP_LONGPRESS}) {
        // Waiting out the limit first leaves the tap state as the only reason for the value to
        // stay at 2; a move to this row would give 5.
        HAL_Delay(31);
        slider.handleEvent(kCentre, kTrackTop + 50, tap);
        EXPECT_DOUBLE_EQ(slider.getValue(), 2) << "tap state " << int(tap);
    }
    HAL_Delay(31);
    slider.handleEvent(kCentre, 0, Touchscreen::TAP_LONGRELEASE);
    EXPECT_DOUBLE_EQ(slider.getValue(), 0) << "above the track: its top";
}

TEST_F(SliderTest, SetValueMovesTheKnobOnlyWithRedraw) {
    VSlider slider(30, kRect, 0, 0, 10, nullptr);
    slider.draw();
    const int knob = blackPixels();
    // Without redraw the value changes but the pixels do not; the next draw() brings the knob to
    // the new value.
    slider.setValue(10, false);
    EXPECT_EQ(knobRow(), kTrackTop);
    slider.draw();
    EXPECT_EQ(knobRow(), kTrackTop + 100);
    slider.setValue(5, true);
    EXPECT_EQ(knobRow(), kTrackTop + 50);
    EXPECT_EQ(blackPixels(), knob);
}

} // namespace
