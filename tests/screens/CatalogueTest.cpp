// The screen catalogue: every screen in its set, the main menu's table and parameters, and the
// screens the system opens by itself.
#include "Database.h"
#include "DbUtil.h"
#include "Editor.h"
#include "ParseTable.h"
#include "ScreenParts.h"
#include "ScreensFixture.h"
#include "Touchscreen.h"

#include "Board/Heap.h"

#include <functional>
#include <vector>

namespace {

class CatalogueTest : public ScreensFixture {};

// Screens that share a set must each report the full set: 11 and 12 both give {11, 12}.
TEST_F(CatalogueTest, EveryScreenIsRegisteredInItsSet) {
    struct Case {
        tScreenId id;
        std::vector<tScreenId> set;
    };
    const Case cases[] = {
        {1, {1}},       {2, {2}},       {3, {3}},       {4, {4}},       {5, {5}},   {8, {8}},
        {9, {9}},       {10, {10}},     {11, {11, 12}}, {12, {11, 12}}, {13, {13}}, {14, {14}},
        {15, {15, 16}}, {16, {15, 16}}, {17, {17, 18}}, {18, {17, 18}}, {19, {19}}, {20, {20}},
        {21, {21}},     {22, {22}},     {23, {23}},     {24, {24}},     {25, {25}}, {26, {26}},
        {27, {27}},     {28, {28}},     {29, {29}},     {30, {30}},     {31, {31}}, {32, {32}},
        {33, {33}},     {999, {999}},
    };
    for (const Case& c : cases) {
        Screen* screen = manager().getScreen(c.id);
        // Has to be an ASSERT, since the next line dereferences the screen.
        ASSERT_NE(screen, nullptr) << c.id;
        EXPECT_EQ(screen->getScreenset()->ids, c.set) << c.id;
    }
    // The numbering has a gap at 6 and 7, so code that walks through the ids must expect null.
    EXPECT_EQ(manager().getScreen(6), nullptr);
    EXPECT_EQ(manager().getScreen(7), nullptr);
    // Looking screens up must not navigate: Main is still showing, alone on the stack.
    EXPECT_EQ(current(), ScreenId::Main);
    EXPECT_EQ(manager().depth(), 1u);
}

TEST_F(CatalogueTest, MainMenuEntriesOpenTheirScreens) {
    // Both lists run in table order, so ids and texts pair up by position: 23 with Pulse Diagram,
    // 25 with DPMode. A new entry has to go into the same place in both.
    EXPECT_EQ(INITGUI::MainMenu.getIdList(), (std::vector<long>{23, 24, 11, 8, 9, 2, 3, 4, 5, 25}));
    const std::vector<std::string> texts{
        "Pulse Diagram",      "Waveform Info", "Channels", "Clock",  "Trigger",
        "Save/Recall/Preset", "USB",           "About",    "Screen", "DPMode"};
    EXPECT_EQ(INITGUI::MainMenu.getNameList(true), texts);
    EXPECT_EQ(INITGUI::MainMenu.getNameList(false), texts);
    EXPECT_EQ(getDatabase()->lookup(77), &INITGUI::mainmenu);
    EXPECT_EQ(DbUtil::getMnemonicParameterValue(77), -1) << "no choice yet";
    EXPECT_EQ(getDatabase()->lookup(5), &INITGUI::helpstring);
    EXPECT_EQ(DbUtil::getStringParameter(5, {99}), "");
}

// A set of two screens left on its second opens on its first again, reached by taps from the
// screen below it.
TEST_F(CatalogueTest, ASetOfTwoScreensOpensOnItsFirst) {
    struct Case {
        const char* name;
        const char* mode;           // of channel 1
        tScreenId below;            // the screen the taps start on
        Touchscreen::rect entrance; // its button that opens the set
        tScreenId first;
        const char* caption; // a label of the first screen
    };
    const Touchscreen::rect channelsButton{311, 153, 480, 197};
    const Touchscreen::rect editButton{248, 204, 480, 248};
    const Case cases[] = {
        {"channel overview", "OFF", ScreenId::Main, channelsButton, ScreenId::Channels,
         "Channel 1"},
        {"double pulse", "DPUL", ScreenId::Channel, editButton, ScreenId::ChannelDPulse, "Delay"},
        {"UART", "UART", ScreenId::Channel, editButton, ScreenId::ChannelUart, "Baudrate"},
    };
    const Touchscreen::rect close{20, 279, 60, 319};
    const Touchscreen::rect next{120, 279, 160, 319};
    for (const Case& c : cases) {
        scpi(std::string(":CHAN1:MODE ") + c.mode);
        if (c.below == ScreenId::Channel) {
            open(ScreenId::Channel, NavValue::NoArguments, callArgs("", 2, {0}));
        }
        for (int visit = 0; visit < 2; ++visit) {
            tapOn(c.entrance);
            ASSERT_EQ(current(), c.first) << c.name << " visit " << visit;
            RowLabel label(ScreenRow::y(0), c.caption);
            EXPECT_TRUE(shows(label)) << c.name << " visit " << visit;
            tapOn(next);
            ASSERT_EQ(current(), c.first + 1) << c.name;
            tapOn(close);
            ASSERT_EQ(current(), c.below) << c.name;
        }
        navigate(NavCmd{NAV_HOME, 0, 0, {}});
    }
}

// Deep in the GUI: the overview, a channel, its pulse screen and the real-value editor.
class SystemNavigationTest : public ScreensFixture {
protected:
    void goDeep() {
        open(ScreenId::Channels, 2);
        open(ScreenId::Channel, NavValue::NoArguments, callArgs("Edit Channel", 2, {0}));
        openModeScreen(ScreenId::ChannelPulse, 0);
        // The tap inside this rectangle opens the editor, so moving the field on the pulse screen
        // means changing the coordinates here.
        tapOn({212, 51, 436, 95});
        ASSERT_EQ(current(), EditorScreen::DoubleEdit);
        // Main at the bottom counts as 1, and the four screens opened above it make 5. A failed
        // ASSERT leaves only goDeep, not the test that called it.
        ASSERT_EQ(manager().depth(), 5u);
    }
};

TEST_F(SystemNavigationTest, DirectProgrammingOnOpensItsScreenAndOffReturnsHome) {
    goDeep();
    scpi(":DPR ON");
    settle();
    EXPECT_EQ(current(), ScreenId::DPMode);
    scpi(":DPR OFF");
    settle();
    // Switching off goes all the way to Main, not back to the editor that was open before.
    EXPECT_EQ(current(), ScreenId::Main);
    EXPECT_EQ(manager().depth(), 1u);
}

TEST_F(SystemNavigationTest, TheDirectProgrammingScreensButtonEndsItAlsoWhenOpenedFromTheMenu) {
    for (const char* how : {"by SCPI", "from the menu"}) {
        if (std::string(how) == "by SCPI") {
            scpi(":DPR ON");
            settle();
        } else {
            // Starts from Main, where the first round ended. No command has switched the mode on
            // this time, yet the tap must leave parameter 73 at 0 just the same.
            open(ScreenId::DPMode, 0);
        }
        ASSERT_EQ(current(), ScreenId::DPMode) << how;
        tapOn({0, 0, 480, 320});
        EXPECT_EQ(current(), ScreenId::Main) << how;
        EXPECT_EQ(DbUtil::getMnemonicParameterValue(73), 0) << how;
    }
}

TEST_F(SystemNavigationTest, PresetReturnsHome) {
    goDeep();
    // Moves the pulse width away from 0.5 ms, so the last check proves that the preset restored
    // it. CHAN1 in the command is index 0 in getValue.
    scpi(":SOUR:CHAN1:PULS:PULS 7us");
    DbUtil::setEventParameter(68);
    settle();
    EXPECT_EQ(current(), ScreenId::Main);
    EXPECT_EQ(manager().depth(), 1u);
    EXPECT_DOUBLE_EQ(ParseTable::chanpulsepulse.getValue({0}, 0), 0.5e-3);
}

TEST_F(SystemNavigationTest, TheScreensaverOpensOverAnEditorAndATapReturnsToIt) {
    goDeep();
    // Taken before the screensaver opens, to compare with what the editor holds afterwards.
    const std::string typed = view<View>().getArgs().text;
    scpi(":SYST:SCR:SAV:TIME 0.1"); // six minutes
    wait(6 * 60 * 1000);
    settle();
    ASSERT_EQ(current(), ScreenId::Screensaver);
    EXPECT_FALSE(Touchscreen::isBacklightOn());
    EXPECT_FALSE(board().lcd().lit());

    // This tap only ends the screensaver. The editor beneath comes back with the same text and at
    // the same depth of 5.
    tapOn({100, 100, 200, 200});
    EXPECT_TRUE(Touchscreen::isBacklightOn());
    EXPECT_EQ(current(), EditorScreen::DoubleEdit);
    EXPECT_EQ(view<View>().getArgs().text, typed) << "the editor keeps its arguments";
    EXPECT_EQ(manager().depth(), 5u);
}

// Home frees the screens under the current one as well: were they kept, a walk through the
// menu would leave every screen's widgets on the heap together, more than the chip has.
TEST_F(CatalogueTest, EveryScreenLeftUnderAnotherOnTheWayHomeFitsTheHeapTogether) {
    // Each way is started from Main and opens one screen, so the entries do not build on one
    // another.
    const std::vector<std::function<void()>> ways = {
        [this] { open(EditorScreen::MainMenu, 77, callArgs("Menu", 77, {0})); },
        [this] { open(ScreenId::Channels, 2); },
        [this] { open(ScreenId::Channel, NavValue::NoArguments, callArgs("", 2, {0})); },
        [this] { openModeScreen(ScreenId::ChannelClock, 0); },
        [this] { openModeScreen(ScreenId::ChannelPulse, 0); },
        [this] { openModeScreen(ScreenId::ChannelDPulse, 0); },
        [this] { openModeScreen(ScreenId::ChannelUart, 0); },
        [this] { openModeScreen(ScreenId::ChannelBitstream, 0); },
        [this] { openModeScreen(ScreenId::ChannelNumber, 0); },
        [this] { openModeScreen(ScreenId::ChannelPulseTrain, 0); },
        [this] { openModeScreen(ScreenId::ChannelPWM, 0); },
        [this] { open(ScreenId::PulseDiagram, 0); },
        [this] { open(ScreenId::WaveformInfo, 0); },
        [this] { open(ScreenId::Clock, 0); },
        [this] { open(ScreenId::Trigger, 0); },
        [this] { open(ScreenId::ScreenSettings, 0); },
        [this] { open(ScreenId::SaveRecall, 0); },
        [this] { open(ScreenId::Usb, 0); },
    };
    for (const auto& way : ways) {
        navigate(NavCmd{NAV_HOME, 0, 0, {}});
        way();
        // Puts About on top, so the screen just opened lies under the current one when the next
        // round goes home. That is the case in which its widgets must be freed.
        open(ScreenId::About, 0);
    }
    // The last round has no following one to clear it away, so home is called once more before the
    // checks.
    navigate(NavCmd{NAV_HOME, 0, 0, {}});
    EXPECT_FALSE(sim::HeapMonitor::firstCrossing().happened);
    // The loop leaves out id 1. Ids without a screen, such as 6 and 7, give null and pass; a
    // registered screen passes only if its view is gone.
    for (tScreenId id = 2; id <= ScreenId::DPMode; ++id) {
        const Screen* screen = manager().getScreen(id);
        EXPECT_TRUE(screen == nullptr || screen->getView() == nullptr) << "screen " << id;
    }
}

} // namespace
