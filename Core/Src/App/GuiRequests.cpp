#include "ParameterObservers.h"

#include "ScreenIds.h"
#include "TouchMonitor.h"
#include "Touchscreen.h"

namespace {

void navigate(NavType type, tScreenId screen, long value) {
    NavCmd cmd;
    cmd.type = type;
    cmd.screen = screen;
    cmd.value = value;
    TouchMonitor::forceNavigate(cmd);
}

} // namespace

// The screen manager takes these requests in its next pass.
namespace GuiRequest {

void showDirectProgramming(bool on) {
    if (on) {
        navigate(NAV_OPEN, ScreenId::DPMode, NavValue::NoArguments);
    } else {
        navigate(NAV_HOME, 0, 0);
    }
}

void returnHome() { navigate(NAV_HOME, 0, NavValue::NoArguments); }

void setScreensaverEnabled(bool enabled) { Touchscreen::setBacklightTimeoutEnable(enabled); }

void setScreensaverSeconds(unsigned seconds) { Touchscreen::setBacklightTimeoutSeconds(seconds); }

} // namespace GuiRequest
