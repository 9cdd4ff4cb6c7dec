// Widget sets shown and hidden together, and radio groups of them.
#include "WidgetSet.h"
#include "Button.h"
#include "GuiFixture.h"

namespace {

constexpr uint16_t kWhite = 0xFFFF;

// Both sets hold shared, so the tests can tell a widget that leaves with its set from one that
// another set still needs. The buttons are declared before the sets that get their addresses, and
// so outlive them on destruction.
class WidgetSetTest : public GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        first.add({&onlyFirst, &shared});
        second.add({&onlySecond, &shared});
        radio.add(&first, "first");
        radio.add(&second, "second");
        // Hiding the sets gives the tests a common start, with radio not yet active.
        radio.hideAll();
    }
    // A button is on the screen when its caption is.
    bool visible(const Button& button) {
        const Touchscreen::rect r = button.getRect();
        return countColour(r.x1, r.y1, r.x2, r.y2, kWhite) > 0;
    }
    // Ordered as A, S, B: {true, true, false} reads as the first set shown, {false, true, true} as
    // the second.
    std::vector<bool> state() { return {visible(onlyFirst), visible(shared), visible(onlySecond)}; }

    PushButton onlyFirst{1, {0, 0, 100, 44}, "A", nullptr};
    PushButton shared{2, {100, 0, 200, 44}, "S", nullptr};
    PushButton onlySecond{3, {200, 0, 300, 44}, "B", nullptr};
    WidgetSet first;
    WidgetSet second;
    RadioWidgetSets radio;
};

TEST_F(WidgetSetTest, RadioSetsShowOneSetAndKeepSharedWidgets) {
    radio.selectByName("first");
    EXPECT_EQ(state(), (std::vector<bool>{false, false, false})) << "not active yet";

    radio.setActive(true);
    // The selection made while inactive drew nothing, so the name is selected again after
    // activation.
    radio.selectByName("first");
    EXPECT_EQ(state(), (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(onlyFirst.isEnabled());
    EXPECT_TRUE(onlySecond.isHidden());

    radio.selectByName(std::string("second"));
    EXPECT_EQ(state(), (std::vector<bool>{false, true, true}))
        << "hiding the old set first leaves the shared widget to the new one";
    EXPECT_TRUE(onlySecond.isEnabled());
    EXPECT_FALSE(shared.isHidden());
    EXPECT_TRUE(onlyFirst.isHidden());
    EXPECT_FALSE(onlyFirst.isEnabled());

    // A name that no set has still hides the current set, the shared widget included, and shows
    // nothing in its place.
    radio.selectByName("neither");
    EXPECT_EQ(state(), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(shared.isHidden());
}

TEST_F(WidgetSetTest, ShowAndHideActOnceUnlessForced) {
    first.show();
    EXPECT_TRUE(first.isShown());
    onlyFirst.draw();
    first.show(); // already shown: nothing
    EXPECT_TRUE(visible(onlyFirst));
    second.hide(false); // not shown: nothing
    EXPECT_TRUE(visible(shared));
    // Forcing acts even though second was never shown, and it takes shared off the screen although
    // first put it there.
    second.hide(true);
    EXPECT_FALSE(visible(shared));
    EXPECT_TRUE(shared.isHidden());
    shared.draw();
    EXPECT_FALSE(visible(shared)) << "a hidden widget does not draw";
}

} // namespace
