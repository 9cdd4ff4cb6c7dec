// The instrument's screens as start-up builds them, on the test thread: the command table and
// its database with the catalogue's parameters, the screens with the main screen shown and
// generation on. Taps come from the touch model and run through main-loop passes; SCPI lines go
// straight to a parser, as the remote channels hand them over.
#pragma once

#include "Commands.h"
#include "GuiFixture.h"
#include "InitGui.h"
#include "ScpiParser.h"
#include "ScreenIds.h"

#include <string>

class ScreensFixture : public GuiFixture {
protected:
    void SetUp() override;

    // The reply to one line.
    std::string scpi(const std::string& line);

    ScreenMgr& manager() const { return INITGUI::screenManager; }
    tScreenId current() const { return manager().getCurrentScreen()->getId(); }
    template <typename V> V& view() const {
        return *static_cast<V*>(manager().getCurrentScreen()->getView());
    }
    template <typename P> P& presenter() const {
        return *static_cast<P*>(manager().getCurrentScreen()->getPresenter());
    }

    // A tap of 60 ms in the middle of the area, and the passes until the display has settled.
    void tapOn(Touchscreen::rect area);
    // Main-loop passes until nothing has gone to the display for 20 ms and five passes.
    void settle();
    // What code outside the GUI asks for, and the pass that carries it out.
    void navigate(const NavCmd& cmd);
    // NAV_OPEN as the screen below sends it.
    void open(tScreenId screen, long value, ScreenCallArgs args = {});
    // A mode screen of a channel, as the channel screen's edit button opens it.
    void openModeScreen(tScreenId screen, unsigned long channel);

    // Whether the panel shows the reference widget where it stands: the reference is drawn over
    // the same pixels, which must not change.
    ::testing::AssertionResult shows(Widget& reference);
    // Whether the area is one colour.
    bool isPlain(Touchscreen::rect area, uint16_t colour);

    Commands* commands = nullptr;
    ScpiParser parser;
};
