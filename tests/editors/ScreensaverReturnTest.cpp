// The screensaver opens on top of any editor and returns with value 0 and no arguments: each
// editor stays on its parameter, keeps its title and still returns with its own opening value.
#include "DbUtil.h"
#include "EditorFixture.h"
#include "GuiColors.h"

#include <ostream>

namespace {

using namespace EditorTest;

class ScreensaverReturnTest : public EditorFixture {
protected:
    // The screensaver as the touch monitor opens it, and the tap that wakes the screen.
    void sleepAndWake() {
        NavCmd cmd;
        cmd.type = NAV_OPEN;
        cmd.screen = kScreensaver;
        TouchMonitor::forceNavigate(cmd);
        runPasses(5);
        ASSERT_EQ(current(), kScreensaver);
        tap(240, 160, 100);
    }
};

struct EditorCase {
    tScreenId editor;
    long value;
    std::vector<ParamDesc> params;
    long closed; // what close returns
};

const EditorCase kEditors[] = {
    {EditorScreen::DoubleEdit, kReal, {{kReal, {0}}, {kRealUnit, {0}}}, EditorValue::Closed},
    {EditorScreen::IntegerEdit, kChannelNumber, {{kChannelNumber, {1}}}, EditorValue::Closed},
    {EditorScreen::EnumSelect, kGreek, {{kGreek, {0}}}, EditorValue::Closed},
    {EditorScreen::DoubleListEdit,
     123,
     {{kDurations, {0}}, {kDurationValue, {0}}, {kDurationValueUnit, {0}}},
     EditorValue::confirmed(123)},
    {EditorScreen::TextEdit, kUartText, {{kUartText, {0}}}, EditorValue::closed(kUartText)},
    {EditorScreen::BinaryEdit, kBitstream, {{kBitstream, {0}}}, EditorValue::closed(kBitstream)},
    {EditorScreen::Message, 123, {{kMessage, {0}}}, EditorValue::Closed},
};

void PrintTo(const EditorCase& c, std::ostream* out) { *out << "screen " << c.editor; }

class EveryEditor : public ScreensaverReturnTest,
                    public ::testing::WithParamInterface<EditorCase> {};

TEST_P(EveryEditor, StaysOnItsParameter) {
    const EditorCase& c = GetParam();
    open(c.editor, c.value, c.params, "Title");
    sleepAndWake();
    ASSERT_EQ(current(), c.editor);
    if (c.editor != EditorScreen::TextEdit) { // the text editor shows the text instead
        EXPECT_EQ(pixel(2, 13), GuiColor::Teal) << "the title";
    }
    tap(40, 300, 100);
    EXPECT_EQ(current(), 1);
    EXPECT_EQ(returned(), c.closed);
}

INSTANTIATE_TEST_SUITE_P(ScreensaverReturn, EveryEditor, ::testing::ValuesIn(kEditors),
                         [](const ::testing::TestParamInfo<EditorCase>& info) {
                             return "Screen" + std::to_string(info.param.editor);
                         });

TEST_F(ScreensaverReturnTest, TheTypedTextWaits) {
    open(EditorScreen::TextEdit, kUartText, {{kUartText, {0}}}, "Text");
    tap(17 + 26, 48 + 26, 100); // a
    sleepAndWake();
    EXPECT_EQ(view<StringEditView>().getText(), "GGa");
}

} // namespace
