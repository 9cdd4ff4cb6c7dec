// The pulse diagram: pages of at most 91 segments, the time labels, a list that wrapped, and
// its redraw on new patterns.
#include "PulseDiagram.h"
#include "Button.h"
#include "ButtonStyle.h"
#include "DbUtil.h"
#include "ParseTable.h"
#include "ScreenParts.h"
#include "ScreensFixture.h"
#include "SignalGeneration.h"
#include "SignalGenerationProbe.h"

#include <string>

namespace {

constexpr Touchscreen::rect kPrevious{220, 280, 260, 320};
constexpr Touchscreen::rect kNext{420, 280, 460, 320};
constexpr Touchscreen::rect kCounter{265, 280, 419, 320};
constexpr Touchscreen::rect kLeftLabel{0, 253, 120, 272};
constexpr uint16_t kWhite = 0xFFFF;
// Channel 1's trace: low and high.
constexpr int kLow = 72;
constexpr int kHigh = 53;
constexpr int32_t kTicks = 100;

TEST(FormatTime, UnitsAndTrailingZeros) {
    struct Case {
        double seconds;
        const char* text;
    };
    const Case cases[] = {
        {1.5e-7, "150 ns"},     {2.5e-6, "2.5 us"}, {0.002, "2 ms"},    {1.25, "1.25 s"},
        {2.305e-3, "2.305 ms"}, {3, "3 s"},         {999e-9, "999 ns"}, {1e-3, "1 ms"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatTime(c.seconds), c.text) << c.seconds;
    }
}

class PulseDiagramTest : public ScreensFixture {
protected:
    // n segments of 100 ticks on channel 1, high on the even ones.
    static void fill(int32_t n) {
        PSTickTransitionlist& list = SignalGenerationProbe::combinedList();
        list.clear();
        for (int32_t i = 0; i < n; ++i) {
            list.append(i % 2 == 0 ? 1 : 0, kTicks);
        }
    }
    void openDiagram() {
        open(ScreenId::PulseDiagram, 0);
        ASSERT_EQ(current(), ScreenId::PulseDiagram);
    }
    ViewPulseDiagram& diagram() { return view<ViewPulseDiagram>(); }
    ::testing::AssertionResult showsCounter(const std::string& text) {
        CustomPushButton reference(0, {265, 280, 419, 324}, &ButtonInfoStyle, text, nullptr);
        return shows(reference);
    }
    ::testing::AssertionResult showsArrow(Touchscreen::rect area, const char* arrow) {
        MenuButton reference(0, area, arrow, arrow, nullptr);
        return shows(reference);
    }
    // Whether row y is white from x1 up to x2.
    bool whiteLine(int y, int x1, int x2) {
        return isPlain({int16_t(x1), int16_t(y), int16_t(x2), int16_t(y + 1)}, kWhite);
    }
};

TEST_F(PulseDiagramTest, FortySegmentsFitOnePage) {
    fill(40);
    openDiagram();
    EXPECT_EQ(diagram().getPages(), 1);
    // With a single page there is nothing to turn, so arrows and counter are left out.
    for (Touchscreen::rect area : {kPrevious, kNext, kCounter}) {
        EXPECT_TRUE(isPlain(area, 0x0000)) << area.x1;
    }
    // 457 pixels over 4000 ticks: 11.4 pixels a segment.
    EXPECT_TRUE(whiteLine(kHigh, 23, 33)) << "the first segment, high";
    // The second segment runs from about x 34.4 to 45.8. The line is checked inside these limits,
    // clear of the edges, and the upper level must be black there.
    EXPECT_TRUE(whiteLine(kLow, 35, 44)) << "the second, low";
    EXPECT_EQ(pixel(40, kHigh), 0x0000);
    EXPECT_TRUE(isPlain(kLeftLabel, 0x0000)) << "no time before the first page";
}

TEST_F(PulseDiagramTest, OneHundredEightyThreeSegmentsTakeThreePages) {
    // 91 + 91 + 1 segments: the third page holds just segment 182, which is even and therefore
    // high.
    fill(183);
    openDiagram();
    EXPECT_EQ(diagram().getPages(), 3);
    EXPECT_TRUE(showsCounter("1/3"));
    EXPECT_TRUE(isPlain(kPrevious, 0x0000));
    EXPECT_TRUE(showsArrow(kNext, "%"));

    tapOn(kNext);
    EXPECT_TRUE(showsCounter("2/3"));
    EXPECT_TRUE(showsArrow(kPrevious, "$"));
    tapOn(kNext);
    // The page number counts from zero while the counter on the panel counts from one.
    EXPECT_EQ(diagram().getPage(), 2);
    EXPECT_TRUE(showsCounter("3/3"));
    EXPECT_TRUE(isPlain(kNext, 0x0000));
    EXPECT_TRUE(whiteLine(kHigh, 23, 479)) << "the last segment alone, over the whole width";
    EXPECT_FALSE(isPlain(kLeftLabel, 0x0000)) << "the time before the page";

    // The arrow is no longer drawn on the last page, and its place must not react either.
    tapOn(kNext);
    EXPECT_EQ(diagram().getPage(), 2) << "no page after the last";
    tapOn(kPrevious);
    EXPECT_EQ(diagram().getPage(), 1);
}

TEST_F(PulseDiagramTest, OneHundredEightyTwoSegmentsTakeTwoPages) {
    // Exactly two full pages: rounding up must not add an empty third one.
    fill(182);
    openDiagram();
    EXPECT_EQ(diagram().getPages(), 2);
    tapOn(kNext);
    EXPECT_TRUE(showsCounter("2/2"));
    EXPECT_TRUE(isPlain(kNext, 0x0000));
}

TEST_F(PulseDiagramTest, AWrappedListShowsItsStoredSegmentsOldestFirst) {
    PSTickTransitionlist& list = SignalGenerationProbe::combinedList();
    fill(list.m_length);
    list.wraparound();
    // The newest ten segments take the places of the oldest, low first.
    for (int i = 0; i < 10; ++i) {
        list.append(i % 2 == 0 ? 0 : 1, kTicks);
    }
    openDiagram();
    TitleBar title("Pulse Diagram last 2 ms"); // 4000 x 100 ticks at 200 MHz
    EXPECT_TRUE(shows(title));
    EXPECT_EQ(diagram().getPages(), 44);
    EXPECT_TRUE(whiteLine(kHigh, 23, 25)) << "the trace starts with stored segment 10, high";
}

TEST_F(PulseDiagramTest, ANewPatternIsDrawnAtOnceExceptInDirectProgramming) {
    openDiagram();
    EXPECT_TRUE(isPlain({0, 46, 480, 250}, 0x0000)) << "no channel is active";
    scpi(":CHAN1:MODE CLOC");
    EXPECT_FALSE(isPlain({0, 46, 480, 250}, 0x0000)) << "channel 1's clock";

    ParseTable::dpmode.setValue(1, ValueFlags::SkipNotify);
    // Counted after the mode is set, so that whatever the setting itself sends is not included.
    const uint64_t sent = board().spi2().bytesSent();
    scpi(":GEN");
    // Comparing pixels would not do, because redrawing the same pattern leaves the same picture;
    // the byte count reveals any drawing.
    EXPECT_EQ(board().spi2().bytesSent(), sent);
}

} // namespace
