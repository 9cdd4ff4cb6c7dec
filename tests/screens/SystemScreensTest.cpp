// The system screens: the trigger rows of each source, the clock's actual frequency, the screen
// settings, save, recall and preset, and the information screens.
#include "Button.h"
#include "DbUtil.h"
#include "DeviceIdentity.h"
#include "Editor.h"
#include "Error.h"
#include "ErrorButton.h"
#include "Fields.h"
#include "Labels.h"
#include "Message.h"
#include "ParseTable.h"
#include "ScreenParts.h"
#include "ScreensFixture.h"
#include "SignalGeneration.h"

#include <string>

namespace {

constexpr Touchscreen::rect kCorner{436, 0, 480, 44};
constexpr Touchscreen::rect kClose{20, 279, 60, 319};

class SystemScreensTest : public ScreensFixture {
protected:
    ::testing::AssertionResult showsButton(Touchscreen::rect area, const std::string& caption) {
        PushButton reference(0, area, caption, nullptr);
        return shows(reference);
    }
    // The cast behind view() is not checked: call this only while the current screen has a
    // MessageView.
    const std::string& messageText() { return view<MessageView>().getText(); }
};

// The trigger screen's rows from the third on: the edge or the user trigger, and arm.
constexpr Touchscreen::rect kThirdRow{0, 153, 414, 197};
constexpr Touchscreen::rect kFourthRow{0, 204, 414, 248};
constexpr Touchscreen::rect kThirdButton{166, 153, 414, 197};
constexpr Touchscreen::rect kFourthButton{166, 204, 414, 248};

TEST_F(SystemScreensTest, TheTriggerScreenShowsTheRowsOfItsSource) {
    struct Case {
        const char* source;
        const char* third; // nullptr: an empty row
        bool arm;
    };
    // Arm stays in the fourth row even when the third is empty, as BUS shows; it does not move up.
    const Case cases[] = {
        {"AUTO", nullptr, false}, {"GATE", nullptr, false},  {"BUS", nullptr, true},
        {"EXT", "Rising", true},  {"USER", "Execute", true},
    };
    for (const Case& c : cases) {
        // The source is set before the screen opens, so this covers the first drawing; the next
        // test covers a change while the screen is shown.
        scpi(std::string(":TRIG:SOUR ") + c.source);
        open(ScreenId::Trigger, 0);
        ASSERT_EQ(current(), ScreenId::Trigger);
        EXPECT_TRUE(showsButton({166, 51, 414, 95}, "Execute")) << c.source;
        if (c.third == nullptr) {
            EXPECT_TRUE(isPlain(kThirdRow, 0x0000)) << c.source;
        } else {
            EXPECT_TRUE(showsButton(kThirdButton, c.third)) << c.source;
        }
        if (c.arm) {
            EXPECT_TRUE(showsButton(kFourthButton, "Execute")) << c.source;
        } else {
            EXPECT_TRUE(isPlain(kFourthRow, 0x0000)) << c.source;
        }
        tapOn(kClose);
    }
}

TEST_F(SystemScreensTest, ASourceChangedWhileShownChangesTheRowsAtOnce) {
    scpi(":TRIG:SOUR EXT");
    open(ScreenId::Trigger, 0);
    ASSERT_TRUE(showsButton(kThirdButton, "Rising"));
    // No pass runs before the checks: the command itself has to exchange the third row.
    scpi(":TRIG:SOUR USER");
    EXPECT_TRUE(showsButton({166, 102, 414, 146}, "User"));
    EXPECT_TRUE(showsButton(kThirdButton, "Execute")) << "the user trigger instead of the edge";
    EXPECT_TRUE(showsButton(kFourthButton, "Execute")) << "arm stays";
    tapOn({166, 102, 414, 146});
    ASSERT_EQ(current(), EditorScreen::EnumSelect);
    EXPECT_EQ(view<View>().getArgs().text, "Trigger Source");
}

TEST_F(SystemScreensTest, TheActualClockIsShownInTheUnitChosenForTheRequestedOne) {
    open(ScreenId::Clock, 0);
    // The unit button of the requested clock. The unit is chosen here, and the row of the actual
    // clock below must take it over.
    tapOn({416, 102, 480, 146});
    ASSERT_EQ(current(), EditorScreen::DoubleEdit);
    tapOn({381, 51, 480, 95});
    ASSERT_EQ(current(), EditorScreen::EnumSelect);
    tapOn({0, 94, 480, 138}); // kHz
    tapOn({120, 280, 160, 320});
    ASSERT_EQ(current(), ScreenId::Clock);

    NumberField<double> actual(0, {294, 153, 414, 197}, nullptr);
    // The real field is for display only and drawn as disabled, so the reference has to be
    // disabled too for the pixels to match.
    actual.setEnabled(false);
    actual.setFormat(ParseTable::sourclockact.getFormat());
    // In kHz now: 200000 is 200 MHz.
    actual.setValue(200000, false);
    EXPECT_TRUE(shows(actual));
    PushButton unit(0, {416, 153, 480, 197}, "kHz", nullptr);
    unit.setEnabled(false);
    EXPECT_TRUE(shows(unit));

    // The clock as requested, for a pattern on channel 1.
    scpi(":CLOC:MODE USER;:CHAN1:MODE CLOC;:CLOC 100MHz");
    // The frequency reached may differ a little from the one requested, so the test allows 1 MHz
    // here and takes the exact number for the field from the generator.
    ASSERT_NEAR(SignalGeneration::getActualClock(), 100e6, 1e6);
    // From Hz to kHz: 100 MHz becomes 100000.
    actual.setValue(SignalGeneration::getActualClock() / 1000, false);
    EXPECT_TRUE(shows(actual)) << "the actual frequency of the new pass, at once";
    tapOn({294, 153, 414, 197});
    EXPECT_EQ(current(), ScreenId::Clock) << "display only";
}

TEST_F(SystemScreensTest, TheScreensaverSwitchWritesTheOppositeAndShowsIt) {
    open(ScreenId::ScreenSettings, 0);
    tapOn({348, 51, 480, 95});
    EXPECT_EQ(DbUtil::getMnemonicParameterValue(7), 0);
    ToggleButton off(0, {348, 51, 480, 95}, "Off", "On", nullptr);
    EXPECT_TRUE(shows(off));
    tapOn({348, 102, 436, 146});
    ASSERT_EQ(current(), EditorScreen::DoubleEdit);
    EXPECT_EQ(view<View>().getArgs().text, "Screensaver Time");
    EXPECT_EQ(view<View>().getValue(), 8);
}

TEST_F(SystemScreensTest, TheScreenAndSaveRecallScreensHaveNoIndicator) {
    for (tScreenId screen : {ScreenId::ScreenSettings, ScreenId::SaveRecall}) {
        open(screen, 0);
        // The corner must be black and also deaf, since a button that is merely not drawn could
        // still open the error list.
        EXPECT_TRUE(isPlain(kCorner, 0x0000)) << screen;
        tapOn(kCorner);
        EXPECT_EQ(current(), screen) << "a tap in the corner does nothing";
        tapOn(kClose);
    }
}

constexpr Touchscreen::rect kSave{0, 51, 480, 95};
constexpr Touchscreen::rect kRecall{0, 102, 480, 146};
constexpr Touchscreen::rect kPreset{0, 153, 480, 197};

TEST_F(SystemScreensTest, SaveAndRecallSayWhatTheyDid) {
    struct Case {
        const char* name;
        Touchscreen::rect button;
        bool eepromGone; // from this case on the EEPROM answers nothing
        const char* outcome;
    };
    const Case cases[] = {
        {"save", kSave, false, "Settings saved"},
        {"recall", kRecall, false, "Settings recalled"},
        {"save without EEPROM", kSave, true, "Settings not saved: see the error list"},
        {"recall without EEPROM", kRecall, true, "Settings not recalled: see the error list"},
    };
    open(ScreenId::SaveRecall, 0);
    scpi(":CHAN2:MODE PULS");
    for (const Case& c : cases) {
        if (c.eepromGone) {
            board().eeprom().cutPowerAfter(0);
        }
        scpi(":CHAN2:MODE CLOC");
        tapOn(c.button);
        Label outcome({0, 204, 480, 230}, c.outcome);
        EXPECT_TRUE(shows(outcome)) << c.name;
        EXPECT_EQ(Error::Count(), c.eepromGone ? 1u : 0u) << c.name;
        Error::clear();
    }
    EXPECT_EQ(scpi(":CHAN2:MODE?"), "CLOC\n") << "nothing recalled from an EEPROM that is gone";
}

TEST_F(SystemScreensTest, PresetAsksOnceBeforeItRestoresTheDefaults) {
    open(ScreenId::SaveRecall, 0);
    scpi(":CHAN2:MODE PULS");
    tapOn(kPreset);
    EXPECT_EQ(scpi(":CHAN2:MODE?"), "PULS\n") << "the first tap only asks";
    PushButton confirm(0, kPreset, "Confirm Preset", nullptr);
    confirm.select();
    EXPECT_TRUE(shows(confirm));

    tapOn(kSave); // anything else withdraws the question
    PushButton preset(0, kPreset, "Preset", nullptr);
    EXPECT_TRUE(shows(preset));
    tapOn(kPreset);
    EXPECT_EQ(scpi(":CHAN2:MODE?"), "PULS\n");

    tapOn(kPreset);
    EXPECT_EQ(scpi(":CHAN2:MODE?"), "OFF\n");
    EXPECT_EQ(current(), ScreenId::Main);
}

TEST_F(SystemScreensTest, TheInformationScreensShowTheirTexts) {
    open(ScreenId::Usb, 0);
    EXPECT_EQ(view<View>().getArgs().text, "");
    EXPECT_FALSE(messageText().empty());
    // The reply wraps the text in quotes and ends with a newline, which are added here for the
    // comparison.
    EXPECT_EQ("\"" + messageText() + "\"\n", scpi(":SYST:COMM:USB:RES?"));
    tapOn(kClose);

    open(ScreenId::About, 0);
    char serial[7];
    GetSerialNo(serial);
    EXPECT_EQ(messageText(), std::string("Kelvo\nSerial: ") + serial + "\nFW: 1.3.0");
    tapOn(kClose);

    open(ScreenId::WaveformInfo, 0);
    EXPECT_EQ(messageText(), SignalGeneration::getWaveformInfo());
    // The message stays open while the pattern changes, and no pass runs before its text is read
    // again.
    scpi(":CHAN1:MODE CLOC");
    EXPECT_EQ(messageText(), SignalGeneration::getWaveformInfo());
    // The comparison above would also hold if both texts were out of date; the two transitions of
    // the clock show that the new pattern is in them.
    EXPECT_NE(messageText().find("Transitions: 2"), std::string::npos) << messageText();
}

} // namespace
