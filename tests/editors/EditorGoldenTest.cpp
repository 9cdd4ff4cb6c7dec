// Each editor in a typical state against its golden picture in tests/editors/golden
// (tests/display/update_goldens.sh renews them).
#include "DbUtil.h"
#include "EditorFixture.h"
#include "GoldenImage.h"
#include "ListParameters.h"

namespace {

using namespace EditorTest;

// Compares the whole display, title and buttons included, so each test must bring the editor to a
// fixed state first. The result carries the reason for a mismatch into EXPECT_TRUE.
class EditorGolden : public EditorFixture {
protected:
    ::testing::AssertionResult screenMatches(const std::string& name) {
        return matchesGolden(board().lcd().screen(), name);
    }
};

TEST_F(EditorGolden, RealValueWithTheCursorOnTheTenths) {
    openReal(kReal);
    tap(440, 300, 100); // cursor right: onto the tenths
    EXPECT_TRUE(screenMatches("real-value"));
}

TEST_F(EditorGolden, Integer) {
    // The number shown is the one the started database holds, so a change of that default changes
    // the picture.
    open(EditorScreen::IntegerEdit, kChannelNumber, {{kChannelNumber, {0}}}, "Number Value");
    EXPECT_TRUE(screenMatches("integer"));
}

TEST_F(EditorGolden, SelectorWithSlider) {
    // Set before opening, because the list starts on the entry that is current at that moment.
    DbUtil::setMnemonicParameterValue(kSelectChannel, 2);
    open(EditorScreen::EnumSelect, kSelectChannel, {{kSelectChannel, {0}}}, "Edit Channel");
    EXPECT_TRUE(screenMatches("selector"));
}

TEST_F(EditorGolden, PulseTrainList) {
    auto& durations = DbUtil::getParameter<DoubleListParameter>(kDurations);
    // Six entries exceed the four rows, so the picture includes the slider. In microseconds they
    // range from 0.040 for 40e-9 to 5000.000 for 5e-3.
    durations.setValue({0}, {1e-3, 250e-6, 2e-6, 1e-3, 40e-9, 5e-3});
    durations.setUnitOut("us");
    open(EditorScreen::DoubleListEdit, 123,
         {{kDurations, {0}}, {kDurationValue, {0}}, {kDurationValueUnit, {0}}}, "Pulse Train Data");
    tap(100, 47 + 47 + 22, 100); // the second entry
    EXPECT_TRUE(screenMatches("pulse-train-list"));
}

TEST_F(EditorGolden, TextWithHelpAndUpperCase) {
    // Help texts are indexed by the id of the parameter they describe, and this one has to be in
    // place before the editor opens.
    DbUtil::setStringParameter({EditorValue::HelpTextParameter, {kUartText}}, "UART text");
    open(EditorScreen::TextEdit, kUartText, {{kUartText, {0}}}, "Uart Text");
    tap(340, 300, 100); // shift
    EXPECT_TRUE(screenMatches("text"));
}

TEST_F(EditorGolden, Binary) {
    open(EditorScreen::BinaryEdit, kBitstream, {{kBitstream, {0}}}, "Bitstream");
    EXPECT_TRUE(screenMatches("binary"));
}

TEST_F(EditorGolden, Message) {
    // The newline separates two messages, so the picture shows more than one line.
    DbUtil::setStringParameter({kMessage, {0}},
                               "-113,\"Undefined header\"\n-222,\"Data out of range\"");
    open(EditorScreen::Message, 123, {{kMessage, {0}}}, "Errors");
    EXPECT_TRUE(screenMatches("message"));
}

} // namespace
