#include "TouchMonitor.h"

#include "FatalError.h"
#include "StmAssert.h"
#include "main.h"

NavCmd TouchMonitor::m_forceNavigate;

namespace {
constexpr tScreenId kScreensaverScreen = 999;
} // namespace

Widget* TouchMonitor::registerWidget(Widget* widget) {
    StmAssert::Assert(m_nextWidgetIdx < maxwidgets - 1, "registerWidget", __LINE__,
                      "m_nextWidgetIdx < maxwidgets-1", FatalCode::GuiWidgets);
    if (widget == nullptr || widget->getId() == 0) {
        return nullptr;
    }
    if (Widget* earlier = getWidget(widget->getId())) {
        return earlier;
    }
    m_widgets[m_nextWidgetIdx++] = widget;
    return nullptr;
}

Widget* TouchMonitor::getWidget(tWidgetId id) const {
    for (int i = 0; i < m_nextWidgetIdx; ++i) {
        if (m_widgets[i]->getId() == id) {
            return m_widgets[i];
        }
    }
    return nullptr;
}

NavCmd TouchMonitor::start() {
    unsigned long x = 0;
    unsigned long y = 0;
    const Touchscreen::tTapState tap = Touchscreen::tapDetect(&x, &y);
    checkScreensaverTimeout();
    if (!m_forceNavigate.isEmpty()) {
        NavCmd forced = m_forceNavigate;
        m_forceNavigate.type = NAV_NONE;
        return forced;
    }
    // The tick is read once a pass: the first widget that can take it gets the tick's news.
    static uint32_t lastTick = 0;
    const uint32_t now = HAL_GetTick();
    bool newTick = now != lastTick;
    lastTick = now;
    for (int i = 0; i < m_nextWidgetIdx; ++i) {
        const bool enabled = m_widgets[i]->isEnabled();
        NavCmd cmd = m_widgets[i]->testUserActions(x, y, tap, newTick);
        newTick = newTick && !enabled;
        if (!cmd.isEmpty()) {
            return cmd;
        }
    }
    // Without a command the screensaver may be due; it opens in the next pass.
    checkScreensaverTimeout();
    return {};
}

void TouchMonitor::forceNavigate(const NavCmd& cmd) { m_forceNavigate = cmd; }

void TouchMonitor::checkScreensaverTimeout() {
    if (Touchscreen::checkBacklight()) {
        NavCmd screensaver;
        screensaver.type = NAV_OPEN;
        screensaver.screen = kScreensaverScreen;
        forceNavigate(screensaver);
    }
}
