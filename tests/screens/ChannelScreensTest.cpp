// The channel screen and the screens of the channel modes: what each shows of which channel,
// the editors their rows open, and their following the settings while shown.
#include "Button.h"
#include "ChannelModeScreens.h"
#include "DbUtil.h"
#include "Editor.h"
#include "Fields.h"
#include "ParseTable.h"
#include "ScreenParts.h"
#include "ScreensFixture.h"
#include "SettingRows.h"
#include "SignalGeneration.h"

#include "Board/Heap.h"

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr Touchscreen::rect kClose{20, 279, 60, 319};
constexpr Touchscreen::rect kNext{120, 279, 160, 319};
constexpr Touchscreen::rect kPrevious{120, 279, 160, 319};
// The channel screen's rows.
constexpr Touchscreen::rect kPeriodic{248, 102, 480, 146};
constexpr Touchscreen::rect kEdit{248, 204, 480, 248};
// The rows with their labels.
constexpr Touchscreen::rect kPeriodicRow{0, 102, 480, 146};
constexpr Touchscreen::rect kEditRow{0, 204, 480, 248};
// The pulse screen's rows.
constexpr Touchscreen::rect kDelayField{212, 51, 436, 95};
constexpr Touchscreen::rect kDelayUnit{438, 51, 480, 95};
constexpr Touchscreen::rect kPulseField{212, 102, 436, 146};
constexpr Touchscreen::rect kPulseUnit{438, 102, 480, 146};
// The real-value editor's buttons.
constexpr Touchscreen::rect kEditorUnit{381, 51, 480, 95};
constexpr Touchscreen::rect kEditorConfirm{120, 280, 160, 320};
constexpr Touchscreen::rect kEditorClose{20, 280, 60, 320};

class ChannelScreensTest : public ScreensFixture {
protected:
    // The channel counts from zero: 3 opens channel 4. A failed ASSERT leaves this helper but not
    // the calling test, which goes on with its next line.
    void openChannel(unsigned long channel) {
        open(ScreenId::Channel, NavValue::NoArguments, callArgs("Edit Channel", 2, {channel}));
        ASSERT_EQ(current(), ScreenId::Channel);
    }
    // A real value as its field shows it: in the display unit, with the parameter's format.
    ::testing::AssertionResult showsReal(Touchscreen::rect area, DoubleParameter& parameter,
                                         double shown) {
        // A field built fresh at the same place, which shows() draws over the real one. The number
        // is given in the display unit: 7us is passed as 7 while the unit is us.
        NumberField<double> reference(0, area, nullptr);
        reference.setFormat(parameter.getFormat());
        reference.setValue(shown, false);
        return shows(reference);
    }
    ::testing::AssertionResult showsButton(Touchscreen::rect area, const std::string& caption) {
        PushButton reference(0, area, caption, nullptr);
        return shows(reference);
    }
};

TEST_F(ChannelScreensTest, AChannelThatIsOffHasNoEditButtonAndAClockNoPeriodicSwitch) {
    openChannel(0);
    EXPECT_TRUE(isPlain(kEditRow, 0x0000)) << "no button and no label";
    tapOn(kEdit);
    EXPECT_EQ(current(), ScreenId::Channel);

    scpi(":CHAN1:MODE CLOC");
    EXPECT_TRUE(isPlain(kPeriodicRow, 0x0000)) << "painted over with its label while shown";
    EXPECT_TRUE(showsButton(kEdit, "..."));
    RowLabel edit(ScreenRow::y(3), "Edit");
    EXPECT_TRUE(shows(edit));
    tapOn(kPeriodic);
    EXPECT_EQ(DbUtil::getMnemonicParameterValue(24, {0}), 1) << "a switch out of sight is deaf";

    scpi(":CHAN1:PER OFF");
    scpi(":CHAN1:MODE PULS");
    ToggleButton off(0, kPeriodic, "Off", "On", nullptr);
    EXPECT_TRUE(shows(off)) << "back, with the state set while it was hidden";
    RowLabel periodic(ScreenRow::y(1), "Periodic");
    EXPECT_TRUE(shows(periodic));
}

TEST_F(ChannelScreensTest, TheEditButtonOpensTheScreenOfTheChannelsMode) {
    struct Case {
        const char* mode;
        tScreenId screen;
        const char* title;
    };
    // PTR is left out because its edit button leads straight to the list editor instead of a mode
    // screen; the next test covers it.
    const Case cases[] = {
        {"CLOC", 13, "Channel 4 Clock"},     {"PULS", 14, "Channel 4 Pulse"},
        {"DPUL", 15, "Channel 4 DPulse1"},   {"UART", 17, "Channel 4 Uart"},
        {"BITS", 19, "Channel 4 Bitstream"}, {"NUMB", 20, "Channel 4 Number"},
        {"PWM", 22, "Channel 4 PWM"},
    };
    // Index 3 is the fourth channel, hence CHAN4 in the commands and "Channel 4" in the titles.
    // The channel screen stays open below and changes its mode from case to case.
    openChannel(3);
    for (const Case& c : cases) {
        scpi(std::string(":CHAN4:MODE ") + c.mode);
        tapOn(kEdit);
        // A wrong screen ends the test here, since the taps that follow would land on unrelated
        // buttons.
        ASSERT_EQ(current(), c.screen) << c.mode;
        TitleBar title(c.title);
        EXPECT_TRUE(shows(title)) << c.mode;
        EXPECT_EQ(view<View>().getValue(), c.screen);
        tapOn(kClose);
        ASSERT_EQ(current(), ScreenId::Channel) << c.mode;
    }
}

TEST_F(ChannelScreensTest, APulseTrainOpensTheListEditorFromTheChannelAndFromItsScreen) {
    const std::vector<ParamDesc> expected{{52, {3}}, {54, {0}}, {55, {0}}};
    scpi(":CHAN4:MODE PTR");
    DbUtil::setMnemonicParameterValue(53, 1); // ms
    openChannel(3);
    tapOn(kEdit);
    ASSERT_EQ(current(), EditorScreen::DoubleListEdit);
    EXPECT_EQ(view<View>().getArgs().text, "Pulse Train Data");
    EXPECT_EQ(view<View>().getArgs().params.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(view<View>().getArgs().params[i].id, expected[i].id);
        EXPECT_EQ(view<View>().getArgs().params[i].index, expected[i].index);
    }
    EXPECT_EQ(ParseTable::chanpulsetraindurations.getUnitOut(), "ms");
    tapOn(kClose);

    openModeScreen(ScreenId::ChannelPulseTrain, 3);
    tapOn({326, 51, 480, 95});
    EXPECT_EQ(current(), EditorScreen::DoubleListEdit);
    EXPECT_EQ(view<View>().getArgs().params.front().index, (Parameter::Index{3}));
}

TEST_F(ChannelScreensTest, ThePulseScreenOfChannel3ShowsItsInstanceAndFollowsScpi) {
    // Channel 1 gets a different width on purpose: a screen that read instance 0 instead of 2
    // would show 9 rather than 7.
    scpi(":CHAN3:MODE PULS;:CHAN3:PULS:PULS 7us;:CHAN1:PULS:PULS 9us");
    openChannel(2);
    tapOn(kEdit);
    ASSERT_EQ(current(), ScreenId::ChannelPulse);
    TitleBar title("Channel 3 Pulse");
    EXPECT_TRUE(shows(title));
    EXPECT_TRUE(showsReal(kPulseField, ParseTable::chanpulsepulse, 7));
    EXPECT_TRUE(showsButton(kPulseUnit, "us"));

    scpi(":CHAN3:PULS:PULS 8us");
    EXPECT_TRUE(showsReal(kPulseField, ParseTable::chanpulsepulse, 8)) << "at once";
    // The screen must react by instance and not just by parameter. If it took any change of the
    // pulse width for its own, the field would jump from 8 to 5.
    scpi(":CHAN1:PULS:PULS 5us");
    EXPECT_TRUE(showsReal(kPulseField, ParseTable::chanpulsepulse, 8)) << "another channel's";
}

// The path runs through two nested editors: the unit button opens the value editor, its unit
// button opens the list, the choice returns to the value editor, and confirm returns to the pulse
// screen.
TEST_F(ChannelScreensTest, ADelayUnitChosenOnChannel5ShowsOnThePulseScreensOfAllChannels) {
    openModeScreen(ScreenId::ChannelPulse, 4);
    tapOn(kDelayUnit);
    ASSERT_EQ(current(), EditorScreen::DoubleEdit);
    EXPECT_EQ(view<View>().getArgs().text, "Pulse Delay");
    tapOn(kEditorUnit);
    ASSERT_EQ(current(), EditorScreen::EnumSelect);
    tapOn({0, 94, 480, 138}); // ms
    ASSERT_EQ(current(), EditorScreen::DoubleEdit);
    tapOn(kEditorConfirm);
    ASSERT_EQ(current(), ScreenId::ChannelPulse);
    EXPECT_TRUE(showsButton(kDelayUnit, "ms"));
    // Delay and pulse width have separate units, so choosing ms for one leaves the other at us.
    EXPECT_TRUE(showsButton(kPulseUnit, "us"));

    tapOn(kClose);
    openModeScreen(ScreenId::ChannelPulse, 0);
    EXPECT_TRUE(showsButton(kDelayUnit, "ms"));
    // Zero reads the same in us and ms, so the expected number does not depend on the unit change.
    EXPECT_TRUE(showsReal(kDelayField, ParseTable::chanpulsedelay, 0));
}

TEST_F(ChannelScreensTest, AClosedEditorLeavesTheScreenFollowingItsSettings) {
    openModeScreen(ScreenId::ChannelPulse, 0);
    tapOn(kDelayField);
    ASSERT_EQ(current(), EditorScreen::DoubleEdit);
    tapOn(kEditorClose);
    ASSERT_EQ(current(), ScreenId::ChannelPulse);
    // The command comes after the editor has gone. A screen that stopped listening while it was
    // covered would still show the old delay.
    scpi(":CHAN1:PULS:DEL 3us");
    EXPECT_TRUE(showsReal(kDelayField, ParseTable::chanpulsedelay, 3));
}

TEST_F(ChannelScreensTest, TheDoublePulseScreensKeepTheirChannelAcrossAnEditor) {
    openModeScreen(ScreenId::ChannelDPulse, 5);
    tapOn(kDelayField);
    ASSERT_EQ(current(), EditorScreen::DoubleEdit);
    tapOn(kEditorConfirm);
    ASSERT_EQ(current(), ScreenId::ChannelDPulse);
    // The channel has to survive two steps: back from the editor to the first screen, then on to
    // the second, which takes it from there. Index 5 gives "Channel 6" in both titles.
    tapOn(kNext);
    ASSERT_EQ(current(), ScreenId::ChannelDPulse2);
    TitleBar second("Channel 6 DPulse2");
    EXPECT_TRUE(shows(second)) << "the second screen, first opened after the editor";
    tapOn(kPrevious);
    ASSERT_EQ(current(), ScreenId::ChannelDPulse);
    TitleBar first("Channel 6 DPulse1");
    EXPECT_TRUE(shows(first));
}

// Whatever returned to the first screen of a set last, its neighbour shows the same channel with
// every caption.
TEST_F(ChannelScreensTest, TheScreenBesideOneAnEditorReturnedToShowsItsChannel) {
    struct Case {
        const char* name;
        tScreenId first;
        Touchscreen::rect row;     // opens the editor
        Touchscreen::rect leave;   // leaves the editor
        const char* title;         // of the second screen
        Touchscreen::rect caption; // a button of the second screen
        std::function<std::string()> text;
    };
    const auto dataBits = [] { return ParseTable::chanuartbits.getMnemonic({3}, true); };
    const auto pulse2 = [] { return ParseTable::chandpulsepulseunit.getMnemonic({0}, true); };
    const Touchscreen::rect uartString{254, 102, 480, 146};
    const Touchscreen::rect baudrate{254, 51, 480, 95};
    const Touchscreen::rect dataBitsButton{326, 51, 480, 95};
    const Touchscreen::rect pulse2Unit{438, 51, 480, 95};
    const Case cases[] = {
        {"text editor closed", ScreenId::ChannelUart, uartString, kEditorClose, "Channel 4 Uart",
         dataBitsButton, dataBits},
        {"text editor confirmed", ScreenId::ChannelUart, uartString, kEditorConfirm,
         "Channel 4 Uart", dataBitsButton, dataBits},
        {"selector closed", ScreenId::ChannelUart, baudrate, kEditorClose, "Channel 4 Uart",
         dataBitsButton, dataBits},
        {"real-value editor closed", ScreenId::ChannelDPulse, kDelayField, kEditorClose,
         "Channel 4 DPulse2", pulse2Unit, pulse2},
    };
    for (const Case& c : cases) {
        // Channel 1 first, so that a screen left over from it would show.
        for (unsigned long channel : {0UL, 3UL}) {
            openModeScreen(c.first, channel);
            tapOn(c.row);
            ASSERT_NE(current(), c.first) << c.name;
            tapOn(c.leave);
            ASSERT_EQ(current(), c.first) << c.name;
            tapOn(kNext);
            ASSERT_EQ(current(), c.first + 1) << c.name;
            if (channel == 3) {
                TitleBar title(c.title);
                EXPECT_TRUE(shows(title)) << c.name;
                EXPECT_TRUE(showsButton(c.caption, c.text())) << c.name;
            }
            navigate(NavCmd{NAV_HOME, 0, 0, {}});
        }
    }
}

TEST_F(ChannelScreensTest, LsbFirstFlipsItsChannelOnly) {
    openModeScreen(ScreenId::ChannelNumber, 3);
    const Touchscreen::rect lsbFirst{228, 204, 480, 248};
    tapOn(lsbFirst);
    for (unsigned long c = 0; c < 8; ++c) {
        EXPECT_EQ(DbUtil::getMnemonicParameterValue(58, {c}), c == 3 ? 0 : 1) << c;
    }
    CaptionToggle off(0, lsbFirst, "Off", "Off", nullptr);
    EXPECT_TRUE(shows(off));
}

TEST_F(ChannelScreensTest, RowsOpenTheirEditorsOnTheirInstances) {
    struct Case {
        tScreenId screen;
        Touchscreen::rect area;
        tScreenId editor;
        long value;
        const char* title;
        std::vector<ParamDesc> params;
    };
    // All cases run on channel 2, index 1. The value expected from an editor is the id of its
    // first parameter, such as 30 for the clock's duty. A second parameter has instance 0 for
    // whichever channel, and the pause of the double pulse has two indices, the channel and then
    // the pause.
    const Case cases[] = {
        {13, {246, 102, 414, 146}, 28, 30, "Clock Duty", {{30, {1}}, {31, {0}}}},
        {13, {416, 153, 480, 197}, 28, 28, "Clock Phase", {{28, {1}}, {29, {0}}}},
        {15, {438, 153, 480, 197}, 28, 42, "DPulse Pause1", {{42, {1, 0}}, {43, {0}}}},
        {17, {254, 51, 480, 95}, 31, 46, "Uart Baudrate", {{46, {1}}}},
        {17, {254, 102, 480, 146}, 26, 48, "Uart String", {{48, {1}}}},
        {18, {326, 153, 480, 197}, 31, 47, "Uart Parity", {{47, {1}}}},
        {19, {438, 51, 480, 95}, 28, 49, "Bitstream TBit", {{49, {1}}, {50, {0}}}},
        {19, {244, 102, 480, 146}, 27, 51, "Bitstream String", {{51, {1}}}},
        {20, {228, 102, 436, 146}, 30, 56, "Number Value", {{56, {1}}}},
        {20, {228, 153, 436, 197}, 30, 57, "Number Bits", {{57, {1}}}},
        {22, {246, 102, 414, 146}, 28, 63, "PWM Phase", {{63, {1}}, {64, {0}}}},
    };
    for (const Case& c : cases) {
        // The second Uart screen is reached through the arrow on the first, so the case also
        // proves that the channel is passed on to it.
        if (c.screen == ScreenId::ChannelUart2) {
            openModeScreen(ScreenId::ChannelUart, 1);
            tapOn(kNext);
        } else {
            openModeScreen(c.screen, 1);
        }
        ASSERT_EQ(current(), c.screen) << c.title;
        tapOn(c.area);
        ASSERT_EQ(current(), c.editor) << c.title;
        EXPECT_EQ(view<View>().getValue(), c.value) << c.title;
        const ScreenCallArgs& args = view<View>().getArgs();
        EXPECT_EQ(args.text, c.title);
        // Must stop the test on a mismatch, because the loop below indexes both lists by the
        // expected count.
        ASSERT_EQ(args.params.size(), c.params.size()) << c.title;
        for (size_t i = 0; i < c.params.size(); ++i) {
            EXPECT_EQ(args.params[i].id, c.params[i].id) << c.title;
            EXPECT_EQ(args.params[i].index, c.params[i].index) << c.title;
        }
        // Back to the main screen as the close buttons go, leaving nothing created behind.
        while (current() != ScreenId::Main) {
            // Goes back one screen at a time, because the depth differs: the case behind the arrow
            // has more to leave than one opened directly.
            navigate(EditorValue::back(0));
        }
    }
}

// The deepest screens hold the most heap; a pass started from there still has room for channel
// lists at their capacity: 810 + 190 segments, the longest texts one SCPI line carries.
TEST_F(ChannelScreensTest, APassAtTheListsCapacityFitsBesideTheTextEditor) {
    openModeScreen(ScreenId::ChannelUart, 1);
    tapOn({254, 102, 480, 146});
    ASSERT_EQ(current(), EditorScreen::TextEdit);
    scpi(":CHAN2:MODE UART;:CHAN3:MODE UART;:CHAN3:PER OFF");
    scpi(":CHAN3:UART:STR '" + std::string(19, 'U') + "'");
    scpi(":CHAN2:UART:STR '" + std::string(81, 'U') + "'");
    settle();
    // Channel 2 toggles every bit after its idle frame; channel 3's edges fall on the same bits.
    EXPECT_EQ(SignalGeneration::getTransitionlist().transitionCount(), 811);
    EXPECT_FALSE(sim::HeapMonitor::firstCrossing().happened);
}

} // namespace
