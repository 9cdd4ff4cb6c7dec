// The screen manager on the tests' own screen set, driven through the touch model and through
// forced navigation: navigation buttons, arguments across previous and next, home, the stack,
// commands that no screen gives, and a toggle bound to its parameter.
#include "DbUtil.h"
#include "GuiFixture.h"
#include "MainLoop.h"
#include "Start.h"
#include "TestScreens.h"
#include "TouchMonitor.h"

#include <algorithm>

namespace {

using namespace TestScreens;

constexpr uint16_t kTeal = 0x0257;
constexpr uint16_t kBlack = 0x0000;
constexpr uint16_t kWhite = 0xFFFF;

class ScreenMgrTest : public GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        startDatabase();
        catalogue.build();
        setScreenManager(&catalogue.manager);
        // The first push of the settings at start-up asks for the home screen (direct
        // programming off); the first pass takes that request.
        runPasses(5);
        log().clear();
    }
    void TearDown() override {
        setScreenManager(nullptr);
        GuiFixture::TearDown();
    }

    // The command as outside code asks for it, and the pass that executes it.
    void navigate(NavType type, tScreenId screen = 0, long value = 0, std::string text = {}) {
        NavCmd cmd;
        cmd.type = type;
        cmd.screen = screen;
        cmd.value = value;
        cmd.args.text = std::move(text);
        TouchMonitor::forceNavigate(cmd);
        runPasses(5);
    }
    void tapNext() { tap(140, 300, 100); } // next or previous, whichever sits first
    void tapSecond() { tap(240, 300, 100); }
    void tapClose() { tap(40, 300, 100); }
    void tapHome() { tap(458, 22, 100); }

    // The screen whose title bar is shown.
    uint16_t titleColour() { return pixel(2, 13); }
    bool logged(const std::string& entry) {
        return std::find(log().begin(), log().end(), entry) != log().end();
    }

    Catalogue catalogue;
};

TEST_F(ScreenMgrTest, StartsOnTheMainScreenWithoutCloseButton) {
    EXPECT_EQ(catalogue.current(), kMain);
    EXPECT_EQ(titleColour(), colourOf(kMain));
    EXPECT_EQ(catalogue.testView(kMain)->registered(NavigationView::kCloseId), nullptr);
    EXPECT_EQ(pixel(40, 300), kBlack);
    EXPECT_EQ(catalogue.manager.depth(), 1u);
}

TEST_F(ScreenMgrTest, NavigationButtonsInASetOfTwo) {
    navigate(NAV_OPEN, kFirst, 123);
    ASSERT_EQ(catalogue.current(), kFirst);
    LoggingView* first = catalogue.testView(kFirst);
    EXPECT_EQ(first->registered(NavigationView::kPrevId), nullptr);
    ASSERT_NE(first->registered(NavigationView::kNextId), nullptr);
    EXPECT_EQ(first->registered(NavigationView::kNextId)->getRect().x1, 120);
    EXPECT_EQ(pixel(122, 300), kTeal);
    EXPECT_EQ(pixel(222, 300), kBlack);
    EXPECT_EQ(pixel(22, 300), kTeal) << "close";

    tapNext();
    ASSERT_EQ(catalogue.current(), kSecond);
    LoggingView* second = catalogue.testView(kSecond);
    ASSERT_NE(second->registered(NavigationView::kPrevId), nullptr);
    EXPECT_EQ(second->registered(NavigationView::kPrevId)->getRect().x1, 120);
    EXPECT_EQ(second->registered(NavigationView::kNextId), nullptr);
    EXPECT_EQ(pixel(122, 300), kTeal);
    EXPECT_EQ(pixel(222, 300), kBlack);

    tapSecond();
    EXPECT_EQ(catalogue.current(), kSecond) << "no button there";
    tapNext();
    EXPECT_EQ(catalogue.current(), kFirst);
    EXPECT_EQ(titleColour(), colourOf(kFirst));
}

// The previous button sends the value with bit 31 set: negative, so the first screen keeps its
// own value and arguments, though its presenter sees the value.
TEST_F(ScreenMgrTest, PreviousThenNextKeepsArguments) {
    navigate(NAV_OPEN, kFirst, 7, "seven");
    tapNext();
    ASSERT_EQ(catalogue.current(), kSecond);
    EXPECT_TRUE(logged("setup 11 7"));
    EXPECT_EQ(catalogue.view(kSecond)->getArgs().text, "seven");

    log().clear();
    tapNext(); // the previous button
    ASSERT_EQ(catalogue.current(), kFirst);
    const long withBit31 = static_cast<int32_t>(0x80000007u);
    EXPECT_EQ(log(), (std::vector<std::string>{
                         "teardown 11", "presenter setup 10 " + std::to_string(withBit31),
                         "setup 10 " + std::to_string(withBit31), "show 10"}));
    EXPECT_EQ(catalogue.view(kFirst)->getValue(), 7);
    EXPECT_EQ(catalogue.view(kFirst)->getArgs().text, "seven");

    tapNext();
    ASSERT_EQ(catalogue.current(), kSecond);
    EXPECT_EQ(catalogue.view(kSecond)->getValue(), 7);
    EXPECT_EQ(catalogue.view(kSecond)->getArgs().text, "seven");
}

// Home while the main screen is current sets it up and shows it again without a teardown; its
// widgets are not registered twice.
TEST_F(ScreenMgrTest, HomeFromTheMainScreen) {
    const int registered = catalogue.testView(kMain)->registeredCount();
    tapHome();
    EXPECT_EQ(log(), (std::vector<std::string>{"presenter setup 1 0", "setup 1 0", "show 1"}));
    EXPECT_EQ(catalogue.testView(kMain)->registeredCount(), registered);
    EXPECT_EQ(catalogue.current(), kMain);
}

// Home from three sets deep tears down the current screen and destroys the screens of every set
// it pops, so that screens left under others do not pile up on the heap; the main screen stays.
TEST_F(ScreenMgrTest, HomeFromThreeSetsDeep) {
    navigate(NAV_OPEN, kFirst, 123);
    tapNext();
    ASSERT_EQ(catalogue.current(), kSecond);
    navigate(NAV_OPEN, kMiddle, 123);
    navigate(NAV_OPEN, kTop, 123);
    ASSERT_EQ(catalogue.manager.depth(), 4u);
    log().clear();
    tapHome();
    EXPECT_EQ(catalogue.current(), kMain);
    EXPECT_EQ(catalogue.manager.depth(), 1u);
    EXPECT_TRUE(logged("teardown 30"));
    EXPECT_FALSE(logged("teardown 20")) << "torn down when it was left";
    for (tScreenId id : {kTop, kMiddle, kSecond, kFirst}) {
        EXPECT_TRUE(logged("destroy " + std::to_string(id))) << id;
    }
    EXPECT_FALSE(logged("teardown 1")) << "the main screen was torn down when it was left";
    EXPECT_FALSE(logged("destroy 1"));
    EXPECT_EQ(titleColour(), colourOf(kMain));

    log().clear();
    navigate(NAV_OPEN, kMiddle, 123);
    EXPECT_EQ(catalogue.current(), kMiddle);
    EXPECT_TRUE(logged("create 20"));
    EXPECT_TRUE(logged("setup 20 123"));
}

// Closing a set destroys the screens visited in it, not only the one shown.
TEST_F(ScreenMgrTest, CloseDestroysEveryVisitedScreenOfTheSet) {
    navigate(NAV_OPEN, kFirst, 123);
    tapNext();
    log().clear();
    tapClose();
    EXPECT_EQ(catalogue.current(), kMain);
    EXPECT_TRUE(logged("destroy 11"));
    EXPECT_TRUE(logged("destroy 10"));
    EXPECT_EQ(catalogue.view(kFirst), nullptr);
}

TEST_F(ScreenMgrTest, OpeningASetAlreadyOnTheStackPushesItAgain) {
    navigate(NAV_OPEN, kFirst, 123);
    navigate(NAV_OPEN, kMiddle, 123);
    navigate(NAV_OPEN, kFirst, 123);
    EXPECT_EQ(catalogue.manager.depth(), 4u);
    EXPECT_EQ(catalogue.current(), kFirst);

    const tScreenId afterClose[] = {kMiddle, kFirst, kMain, kMain};
    for (tScreenId expected : afterClose) {
        tapClose();
        EXPECT_EQ(catalogue.current(), expected);
        EXPECT_EQ(titleColour(), colourOf(expected));
    }
    EXPECT_EQ(catalogue.manager.depth(), 1u);
    EXPECT_NE(catalogue.view(kMain), nullptr) << "the main screen is never destroyed";
}

// Commands the screens never give leave the current screen alone: no teardown, no redraw.
TEST_F(ScreenMgrTest, UndefinedCommandsAreIgnored) {
    navigate(NAV_OPEN, kFirst, 123);
    const struct {
        const char* what;
        NavType type;
        tScreenId screen;
    } cases[] = {
        {"an unknown set", NAV_OPEN, 77},
        {"a screen that is not the first of its set", NAV_OPEN, kSecond},
        {"previous on the first screen", NAV_PREV, 0},
    };
    for (const auto& c : cases) {
        log().clear();
        navigate(c.type, c.screen);
        EXPECT_TRUE(log().empty()) << c.what;
        EXPECT_EQ(catalogue.current(), kFirst) << c.what;
        EXPECT_EQ(catalogue.manager.depth(), 2u) << c.what;
    }
    tapNext();
    log().clear();
    navigate(NAV_NEXT);
    EXPECT_TRUE(log().empty()) << "next on the last screen";
    EXPECT_EQ(catalogue.current(), kSecond);
}

TEST_F(ScreenMgrTest, OpeningBeyondTheDeepestStackIsRefused) {
    for (size_t i = 0; i < ScreenMgr::kMaxDepth + 2; ++i) {
        navigate(NAV_OPEN, kMiddle, 123);
    }
    EXPECT_EQ(catalogue.manager.depth(), ScreenMgr::kMaxDepth);
    EXPECT_EQ(catalogue.current(), kMiddle);
    navigate(NAV_HOME);
    EXPECT_EQ(catalogue.current(), kMain);
    EXPECT_EQ(catalogue.manager.depth(), 1u);
}

TEST_F(ScreenMgrTest, DirectProgrammingOffReturnsHomeFromAnyDepth) {
    navigate(NAV_OPEN, kFirst, 123);
    navigate(NAV_OPEN, kTop, 123);
    DbUtil::setMnemonicParameterValue(73, 0);
    runPasses(5);
    EXPECT_EQ(catalogue.current(), kMain);
}

// The toggle shows the parameter: a tap writes the opposite value, and a write from elsewhere
// redraws the toggle at once, but only while its screen is set up.
TEST_F(ScreenMgrTest, ToggleAndItsParameterFollowEachOther) {
    const Touchscreen::rect r = kPeriodicRect;
    auto captionPixels = [&] { return countColour(r.x1, r.y1, r.x2, r.y2, kWhite); };
    ASSERT_EQ(DbUtil::getMnemonicParameterValue(kPeriodicParameter), 1);
    const int on = captionPixels();
    ASSERT_GT(on, 0);

    tap(400, 70, 100);
    EXPECT_EQ(DbUtil::getMnemonicParameterValue(kPeriodicParameter), 0);
    const int off = captionPixels();
    EXPECT_NE(off, on);

    DbUtil::setMnemonicParameterValue(kPeriodicParameter, 1);
    EXPECT_EQ(captionPixels(), on);

    navigate(NAV_OPEN, kMiddle, 123);
    ASSERT_EQ(countColour(r.x1, r.y1, r.x2, r.y2, kWhite), 0);
    DbUtil::setMnemonicParameterValue(kPeriodicParameter, 0);
    EXPECT_EQ(captionPixels(), 0) << "the main screen's adapter no longer observes";
    tapClose();
    EXPECT_EQ(captionPixels(), off) << "set up again, it shows the current value";
}

} // namespace
