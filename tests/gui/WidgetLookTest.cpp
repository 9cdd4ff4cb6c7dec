// Looks of buttons, labels and fields in the LCD model's memory: fills by state, automatic label
// widths, default colours, number-field cursors and value formats.
#include "Button.h"
#include "Fields.h"
#include "Fonts.h"
#include "GuiFixture.h"
#include "Labels.h"
#include "TouchMonitor.h"
#include "main.h"

#include <optional>

namespace {

constexpr uint16_t kBlack = 0x0000;
constexpr uint16_t kWhite = 0xFFFF;
constexpr uint16_t kTeal = 0x0257;
constexpr uint16_t kGrey = 0x8430;

class WidgetLookTest : public GuiFixture {};

// Press, release and long release through the touch model: a push button looks released after
// either release; a toggle flips on a release only and keeps its pressed look after a long press.
TEST_F(WidgetLookTest, ButtonAndToggleLooksOnPressReleaseAndLongRelease) {
    // 150 ms ends in a plain release and 1500 ms in a long one. The last row is the odd one: the
    // toggle stays OFF and grey, since a long release neither flips nor repaints it.
    const struct {
        bool toggle;
        uint32_t holdMs;
        uint16_t afterRelease;
        Button::tState state;
    } cases[] = {
        {false, 150, kBlack, Button::OFF},
        {false, 1500, kBlack, Button::OFF},
        {true, 150, kBlack, Button::ON},
        {true, 1500, kGrey, Button::OFF},
    };
    for (const auto& c : cases) {
        // Everything is built anew for each row, so no state or registration carries over. Both
        // buttons share id and place, but only the chosen one is registered and drawn.
        RecordingCallback callback;
        PushButton push(9, {100, 100, 244, 144}, "Go", &callback);
        ToggleButton toggle(9, {100, 100, 244, 144}, "Off", "On", &callback);
        Button& button = c.toggle ? static_cast<Button&>(toggle) : push;
        TouchMonitor monitor;
        monitor.registerWidget(&button);
        button.draw();
        // Three pixels in from the left edge at half height, clear of the centred caption, so the
        // pixel shows the button's fill.
        ASSERT_EQ(pixel(103, 122), kBlack);

        touch(150, 122, c.holdMs);
        const uint32_t start = HAL_GetTick();
        std::optional<uint16_t> whilePressed;
        // The extra 50 ms let the monitor see the release before the look is checked.
        while (HAL_GetTick() - start < c.holdMs + 50) {
            monitor.start();
            HAL_Delay(1);
            // Sampled once, 100 ms after the start, while even the shorter touch of 150 ms is
            // still down. If no sample were taken, the empty optional would not equal the grey and
            // the check would fail.
            if (!whilePressed && HAL_GetTick() - start >= 100) {
                whilePressed = pixel(103, 122);
            }
        }
        EXPECT_EQ(whilePressed, kGrey) << "toggle " << c.toggle << ", held " << c.holdMs;
        EXPECT_EQ(pixel(103, 122), c.afterRelease)
            << "toggle " << c.toggle << ", held " << c.holdMs;
        EXPECT_EQ(button.getState(), c.state) << "toggle " << c.toggle << ", held " << c.holdMs;
    }
}

TEST_F(WidgetLookTest, ToggleShowsTheCaptionOfItsState) {
    ToggleButton toggle(9, {100, 100, 244, 144}, "Off", "On", nullptr);
    toggle.draw();
    // White occurs only in the caption, so the count stands for its text. If the old caption were
    // left under the new one, the count could not fall.
    const int off = countColour(100, 100, 244, 144, kWhite);
    toggle.setState(Button::ON, true);
    const int on = countColour(100, 100, 244, 144, kWhite);
    EXPECT_GT(off, on) << "\"Off\" has one glyph more than \"On\"";
    EXPECT_GT(on, 0);
}

// 11 x 4.5 = 49 pixels for "Baud", 11 x 8.5 = 93 for "Baudrate", the width following the text.
TEST_F(WidgetLookTest, AutomaticLabelWidthFollowsTheText) {
    // On a white screen every pixel of another colour belongs to the label, so the span in a row
    // gives its width.
    paintScreen(kWhite);
    CustomLabel label({10, 200, -1, 0}, -1, kTeal, kBlack, nullptr, "Baud");
    label.draw();
    // The span's end is one past the last pixel: 10 + 49 = 59, and for the longer text below 10 +
    // 93 = 103.
    EXPECT_EQ(spanNot(213, 0, 480, kWhite), std::make_pair(10, 59));
    EXPECT_NE(spanNot(200 + 25, 0, 480, kWhite).first, -1) << "26 rows";
    EXPECT_EQ(spanNot(200 + 26, 0, 480, kWhite).first, -1);
    label.setText("Baudrate", true);
    EXPECT_EQ(spanNot(213, 0, 480, kWhite), std::make_pair(10, 103));
}

TEST_F(WidgetLookTest, ColourMarkersGiveBlackBackgroundAndWhiteText) {
    // Teal is neither of the expected colours, so the black and white found afterwards come from
    // the label.
    paintScreen(kTeal);
    CustomLabel label({0, 51, 200, 0}, -1, 0x5555, 0x5555, &Font_11x18, "State");
    label.draw();
    EXPECT_EQ(pixel(2, 64), kBlack);
    EXPECT_GT(countColour(0, 51, 200, 77, kWhite), 0);
    EXPECT_EQ(countColour(0, 51, 200, 77, 0x5555), 0);

    Label standard({0, 102, 200, 0}, "State");
    standard.draw();
    // The short constructor must give the same font and text colour as the explicit one above, or
    // the white counts would differ.
    EXPECT_EQ(countColour(0, 102, 200, 128, kWhite), countColour(0, 51, 200, 77, kWhite));
}

// "12345" right-aligned in (0, 200)-(200, 244): glyph i at x 119 + 16 i, the underline in the row
// below the glyphs (209 + 25).
TEST_F(WidgetLookTest, NumberFieldCursorCountsFromTheRight) {
    NumberField<long> field(12, {0, 200, 200, 244}, nullptr);
    field.setValue(12345, false);
    const struct {
        int16_t cursor;
        std::pair<int, int> underline;
    } cases[] = {{0, {183, 199}}, {2, {151, 167}}, {4, {119, 135}}, {-1, {-1, -1}}};
    for (const auto& c : cases) {
        // Cursor c marks glyph 4 - c: cursor 2 is glyph 2, from x 119 + 32 = 151 to 167. With -1
        // there is no underline. The field is drawn again each time over the last, so an underline
        // left behind would widen the span.
        field.setCursor(c.cursor);
        field.draw();
        EXPECT_EQ(spanNot(234, 0, 200, kBlack), c.underline) << "cursor " << c.cursor;
    }
}

TEST_F(WidgetLookTest, NumberFieldsRenderWithTheirFormatAndFallBackOnAWrongOne) {
    NumberField<long> integer(12, {0, 0, 200, 44}, nullptr);
    NumberField<double> real(13, {0, 50, 200, 94}, nullptr);
    TextField text(14, {0, 100, 200, 144}, nullptr);
    const struct {
        const char* format;
        const char* integerText;
        const char* realText;
    } cases[] = {
        {"%4d", "  42", "-12.500000"},         {"%6.2f", "42", "-12.50"},
        {"%ld us", "42 us", "-12.500000"},     {"%s", "42", "-12.500000"},
        {"%d %d", "42", "-12.500000"},         {"%*d", "42", "-12.500000"},
        {"100%% %.1e", "42", "100% -1.2e+01"},
    };
    // A format is used only if it has a single conversion that suits the field's type; otherwise
    // the value appears in the plain form, "42" or "-12.500000". Thus "%4d" pads the integer but
    // is refused by the real field, and "%*d" is refused by both because it takes a second
    // argument. An escaped "%%" does not count as a conversion.
    for (const auto& c : cases) {
        integer.setFormat(c.format);
        integer.setValue(42, false);
        EXPECT_EQ(integer.getText(), c.integerText) << c.format;
        real.setFormat(c.format);
        real.setValue(-12.5, false);
        EXPECT_EQ(real.getText(), c.realText) << c.format;
    }
    text.setValue("abc", false);
    EXPECT_EQ(text.getText(), "abc");
    // A number format does not suit a text field, so the text comes out unchanged.
    text.setFormat("%d");
    text.setValue("abc", false);
    EXPECT_EQ(text.getText(), "abc");
}

TEST_F(WidgetLookTest, DisabledAndSelectedFieldsTakeTheirColours) {
    NumberField<double> field(12, {0, 200, 200, 244}, nullptr);
    field.draw();
    EXPECT_EQ(pixel(2, 222), kBlack);
    field.select();
    field.draw();
    EXPECT_EQ(pixel(2, 222), kGrey);
    field.disable();
    // No draw() stands before this check: disable() repaints by itself, and its colour takes
    // precedence over that of the selection.
    EXPECT_EQ(pixel(2, 222), 0x1082);
    field.enable();
    field.deselect();
    field.draw();
    EXPECT_EQ(pixel(2, 222), kBlack);
}

} // namespace
