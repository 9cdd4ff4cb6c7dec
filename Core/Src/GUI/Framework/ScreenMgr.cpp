#include "ScreenMgr.h"

#include "Touchscreen.h"
#include "Trace.h"

#include <algorithm>
#include <utility>

void ScreenMgr::addScreen(Screen* screen) {
    Screenset* set = screen->getScreenset();
    bool known = false;
    for (const auto& entry : screensets) {
        known = known || entry.second == set;
    }
    set->ids.push_back(screen->getId());
    screens[screen->getId()] = screen;
    if (!known) {
        screensets[set->getCurrentScreenId()] = set;
    }
}

Screen* ScreenMgr::getScreen(tScreenId id) const {
    const auto found = screens.find(id);
    return found != screens.end() ? found->second : nullptr;
}

Screen* ScreenMgr::getCurrentScreen() const {
    return stack.empty() ? nullptr : getScreen(stack.back()->getCurrentScreenId());
}

void ScreenMgr::open(Screenset* set, long value, ScreenCallArgs args) {
    stack.push_back(set);
    open(set->getCurrentScreenId(), value, std::move(args));
}

void ScreenMgr::open(tScreenId id, long value, ScreenCallArgs args) {
    Screen* screen = getScreen(id);
    if (screen == nullptr) {
        return;
    }
    screen->create();
    screen->setup(value, std::move(args));
    Touchscreen::Picture picture;
    screen->show();
}

bool ScreenMgr::isBottomScreen(const Screen* screen) const {
    const Screenset* bottom = stack.front();
    return !bottom->ids.empty() && screen->getId() == bottom->ids.front();
}

void ScreenMgr::leave(Screen* current, bool destroy) {
    current->teardown();
    if (destroy && !isBottomScreen(current)) {
        current->destroy();
    }
}

void ScreenMgr::pop() {
    Screenset* set = stack.back();
    stack.pop_back();
    if (std::find(stack.begin(), stack.end(), set) != stack.end()) {
        return; // still open further down, with the same screens
    }
    for (tScreenId id : set->ids) {
        Screen* screen = getScreen(id);
        if (screen != nullptr && !isBottomScreen(screen)) {
            screen->destroy();
        }
    }
}

void ScreenMgr::start() {
    Screen* current = getCurrentScreen();
    if (current == nullptr) {
        return;
    }
    Screenset* set = stack.back();
    NavCmd cmd = current->start();
    switch (cmd.type) {
    case NAV_OPEN: {
        const auto target = screensets.find(cmd.screen);
        if (target == screensets.end()) {
            return;
        }
        if (stack.size() >= kMaxDepth) {
            TraceTrace(TraceLevel::Warning, "Screen %d not opened: %u screen sets open", cmd.screen,
                       static_cast<unsigned>(stack.size()));
            return;
        }
        leave(current, false);
        target->second->index = 0;
        stack.push_back(target->second);
        break;
    }
    case NAV_BACK:
        leave(current, true);
        if (stack.size() < 2) {
            set->index = 0;
        } else {
            pop();
        }
        break;
    case NAV_HOME:
        // The main screen itself is set up and shown again without a teardown.
        if (!isBottomScreen(current)) {
            leave(current, true);
        }
        while (stack.size() > 1) {
            pop();
        }
        stack.front()->index = 0;
        break;
    case NAV_PREV:
        if (set->index <= 0) {
            return;
        }
        leave(current, false);
        --set->index;
        break;
    case NAV_NEXT:
        if (set->index + 1 >= set->size()) {
            return;
        }
        leave(current, false);
        ++set->index;
        break;
    default:
        return;
    }
    open(stack.back()->getCurrentScreenId(), cmd.value, std::move(cmd.args));
}
