// The main screen, the main menu's way to the screens and back, the indicator with the error
// list, and the channel overview.
#include "Button.h"
#include "DbUtil.h"
#include "Error.h"
#include "ErrorButton.h"
#include "Fonts.h"
#include "GuiColors.h"
#include "Labels.h"
#include "ParseTable.h"
#include "ScreenParts.h"
#include "ScreensFixture.h"

#include <string>

namespace {

constexpr Touchscreen::rect kStateToggle{311, 51, 480, 95};
constexpr Touchscreen::rect kChannelsButton{311, 153, 480, 197};
// The menu icon has the same place as kClose on the other screens, so a tap there opens the menu
// or closes a screen depending on what is current.
constexpr Touchscreen::rect kMenuIcon{20, 279, 60, 319};
constexpr Touchscreen::rect kCorner{436, 0, 480, 44};
constexpr Touchscreen::rect kClose{20, 279, 60, 319};
constexpr Touchscreen::rect kNext{120, 279, 160, 319};

// Row r of the menu, which has a slider beside its ten entries.
Touchscreen::rect menuRow(int r) {
    // Rows are 44 high and 47 apart: row 3 runs from 188 to 232. The right edge at 416 keeps the
    // tap off the slider.
    const auto top = static_cast<int16_t>(47 + 47 * r);
    return {0, top, 416, static_cast<int16_t>(top + 44)};
}

// Row r of an overview screen: its channel's button.
Touchscreen::rect overviewButton(int r) { return ScreenRow::area(r, 280, 480); }

class MainScreenTest : public ScreensFixture {
protected:
    // Touches a menu row and runs single passes until the chosen screen is open; true when the
    // main screen, on its way, left the menu's picture on the panel.
    bool chooseWithoutShowingTheMainScreen(int row, tScreenId target) {
        // Uses touch() and not tapOn(), whose settle() would run past the moment this looks for.
        const Touchscreen::rect area = menuRow(row);
        touch((area.x1 + area.x2) / 2, (area.y1 + area.y2) / 2, 60);
        CaptionLabel menuTitle({0, 0, -1, 44}, 3, GuiColor::Teal, GuiColor::Black,
                               &Font_NotoMono16x25, "Menu");
        // Starts as true and is decided once, in the first pass that has the main screen current.
        // The result also requires sawMain, so a way that skipped the main screen does not count
        // as success.
        bool menuKept = true;
        bool sawMain = false;
        // The limit ends the loop when the target never opens; the last comparison then returns
        // false.
        for (int step = 0; step < 100000 && current() != target; ++step) {
            pass();
            if (current() == ScreenId::Main && !sawMain) {
                sawMain = true;
                menuKept = static_cast<bool>(shows(menuTitle));
            }
        }
        settle();
        return sawMain && menuKept && current() == target;
    }
};

TEST_F(MainScreenTest, TheStateToggleSwitchesGenerationAndFollowsScpi) {
    // A toggle as constructed is the picture for off; the second one is switched to on without
    // being drawn by the test itself.
    ToggleButton off(0, kStateToggle, "Off", "On", nullptr);
    ToggleButton on(0, kStateToggle, "Off", "On", nullptr);
    on.setState(Button::ON, false);
    EXPECT_TRUE(shows(on));

    tapOn(kStateToggle);
    EXPECT_EQ(DbUtil::getMnemonicParameterValue(10), 0);
    EXPECT_TRUE(shows(off));
    tapOn(kStateToggle);
    EXPECT_EQ(DbUtil::getMnemonicParameterValue(10), 1);
    EXPECT_TRUE(shows(on));

    // The remote way to the same setting: the toggle must follow although nobody touched it, and
    // the query must agree with the panel.
    scpi(":SOUR:STAT OFF");
    EXPECT_TRUE(shows(off)) << "drawn by the command itself, without a pass";
    EXPECT_EQ(scpi(":SOUR:STAT?"), "0\n");
}

TEST_F(MainScreenTest, TheMenuOpensTheChosenScreenWithoutShowingTheMainScreenInBetween) {
    tapOn(kMenuIcon);
    ASSERT_EQ(current(), EditorScreen::MainMenu);
    EXPECT_TRUE(chooseWithoutShowingTheMainScreen(3, ScreenId::Clock));
    // The main screen and the clock screen: the menu has left the stack, which is why one close is
    // enough to get back.
    EXPECT_EQ(manager().depth(), 2u);
    tapOn(kClose);
    EXPECT_EQ(current(), ScreenId::Main);
    EXPECT_EQ(manager().depth(), 1u);
}

TEST_F(MainScreenTest, ChannelsFromTheMenuOpenTheOverviewWhoseCloseReturnsToTheMainScreen) {
    tapOn(kMenuIcon);
    EXPECT_TRUE(chooseWithoutShowingTheMainScreen(2, ScreenId::Channels));
    // Parameter 77 holds the id of the screen chosen in the menu.
    EXPECT_EQ(DbUtil::getMnemonicParameterValue(77), ScreenId::Channels);
    tapOn(kClose);
    EXPECT_EQ(current(), ScreenId::Main);
    EXPECT_EQ(manager().depth(), 1u);
}

TEST_F(MainScreenTest, ClosingTheMenuWithoutAChoiceChangesNothing) {
    // Another screen's id is stored beforehand. If closing the menu were taken for a choice, this
    // screen would open, or the value would change.
    DbUtil::setMnemonicParameterValue(77, ScreenId::Trigger);
    tapOn(kMenuIcon);
    ASSERT_EQ(current(), EditorScreen::MainMenu);
    tapOn(kClose);
    // Gives a choice that was left pending the time to take effect before the checks.
    runPasses(20);
    EXPECT_EQ(current(), ScreenId::Main);
    EXPECT_EQ(manager().depth(), 1u);
    EXPECT_EQ(DbUtil::getMnemonicParameterValue(77), ScreenId::Trigger);
    Label state({0, 51, -1, 0}, "State");
    EXPECT_TRUE(shows(state)) << "the main screen is drawn again";
}

TEST_F(MainScreenTest, QueuedErrorsShowTheWarningIconOnEveryScreenAndItsTapListsThem) {
    // The comma and the blank are drawn as icons in these styles: the warning sign and the house.
    CustomPushButton warning(0, kCorner, &ErrorButton::ErrorButtonStyle, ",", nullptr);
    CustomPushButton home(0, kCorner, &ErrorButton::HomeButtonStyle, " ", nullptr);
    // An unknown header queues error -113, the code searched for in the message below.
    scpi(":FOO");
    pass();
    EXPECT_TRUE(shows(warning));
    tapOn(kChannelsButton);
    ASSERT_EQ(current(), ScreenId::Channels);
    EXPECT_TRUE(shows(warning));

    tapOn(kCorner);
    ASSERT_EQ(current(), EditorScreen::Message);
    EXPECT_EQ(view<View>().getArgs().text, "Errors");
    EXPECT_NE(DbUtil::getStringParameter(72).find("-113"), std::string::npos)
        << DbUtil::getStringParameter(72);
    // Opening the list has emptied the queue, so the indicator turns back to the house while the
    // message is still open.
    EXPECT_EQ(Error::Count(), 0u);
    EXPECT_TRUE(shows(home)) << "the house once the queue is empty";
    tapOn(kClose);
    // The list returns to the screen it was called from, not to the main screen.
    EXPECT_EQ(current(), ScreenId::Channels);
}

TEST_F(MainScreenTest, TheOverviewShowsTheModesAndFollowsScpi) {
    scpi(":CHAN2:MODE PULS");
    tapOn(kChannelsButton);
    ASSERT_EQ(current(), ScreenId::Channels);
    // Channel 1 is still off in row 0, so the two references also prove that the mode landed in
    // the right row.
    PushButton pulse(0, overviewButton(1), "Pulse", nullptr);
    PushButton off(0, overviewButton(0), "Off", nullptr);
    EXPECT_TRUE(shows(pulse));
    EXPECT_TRUE(shows(off));

    tapOn(kNext);
    ASSERT_EQ(current(), ScreenId::Channels2);
    Label fifth({0, 51, -1, 0}, "Channel 5");
    EXPECT_TRUE(shows(fifth));
    // Channel 6 is in the row that channel 2 had on the first screen; the button must follow the
    // channel and not the row.
    scpi(":CHAN6:MODE UART");
    PushButton uart(0, overviewButton(1), "Uart", nullptr);
    EXPECT_TRUE(shows(uart)) << "channel 6's button, at once";
}

TEST_F(MainScreenTest, AChannelOfTheOverviewOpensItsChannelScreen) {
    tapOn(kChannelsButton);
    tapOn(overviewButton(2));
    ASSERT_EQ(current(), ScreenId::Channel);
    // The third button hands over index 2, while the title counts from one.
    EXPECT_EQ(view<View>().getArgs().params.front().index.front(), 2u);
    TitleBar title("Channel 3");
    EXPECT_TRUE(shows(title));
    tapOn(kClose);
    EXPECT_EQ(current(), ScreenId::Channels);
}

} // namespace
