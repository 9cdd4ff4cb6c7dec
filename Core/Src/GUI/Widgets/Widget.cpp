#include "Widget.h"

#include "TouchMonitor.h"
#include "Trace.h"
#include "main.h"

void Widget::undraw() { Touchscreen::drawFilledRectangle(rect); }

void Widget::drawTextBox(Touchscreen::rect area, int16_t radius, uint16_t fill, uint16_t textColor,
                         const FontDef* font, const char* text, unsigned short align,
                         short cursor) {
    Touchscreen::ColorCache color(textColor);
    Touchscreen::FontCache textFont(font);
    Touchscreen::drawTextBox(area, static_cast<uint16_t>(radius), fill, text, align, {1, 1},
                             cursor);
}

void Widget::enable() {
    if (!isEnabled()) {
        setFlag(FlagEnabled, true);
        draw();
    }
}

void Widget::disable() {
    if (isEnabled()) {
        setFlag(FlagEnabled, false);
        draw();
    }
}

NavCmd Widget::testUserActions(unsigned long x, unsigned long y, Touchscreen::tTapState tap,
                               bool newTick) {
    if (!Touchscreen::isBacklightOn()) {
        unsigned long ignoredX = 0;
        unsigned long ignoredY = 0;
        if (Touchscreen::tapDetect(&ignoredX, &ignoredY) != Touchscreen::TAP_NONE) {
            Touchscreen::setBacklightOn();
            return {};
        }
    }
    if (!isEnabled()) {
        return {};
    }
    return evaluateTouch(x, y, tap, newTick);
}

NavCmd Widget::evaluateTouch(unsigned long x, unsigned long y, Touchscreen::tTapState tap) {
    static uint32_t lasttick = 0;
    const uint32_t now = HAL_GetTick();
    const bool newTick = now != lasttick;
    lasttick = now;
    return evaluateTouch(x, y, tap, newTick);
}

NavCmd Widget::evaluateTouch(unsigned long x, unsigned long y, Touchscreen::tTapState tap,
                             bool newTick) {
    if (!isEnabled()) {
        return {};
    }
    if (tap == Touchscreen::TAP_NONE) {
        if (newTick && callback != nullptr) {
            return callback->handleWidgetEvent(x, y, Touchscreen::TAP_TICK, this);
        }
        return {};
    }
    const long px = static_cast<long>(x);
    const long py = static_cast<long>(y);
    if (px < rect.x1 || px >= rect.x2 || py < rect.y1 || py >= rect.y2) {
        return {};
    }
    if (handleEvent(px, py, tap)) {
        TraceTrace(TraceLevel::Debug, "event consumed");
        refresh();
        return {};
    }
    NavCmd cmd;
    if (callback != nullptr) {
        cmd = callback->handleWidgetEvent(x, y, tap, this);
    }
    if (cmd.isEmpty()) {
        refresh();
    } else {
        drawn(); // the next screen covers it; this one draws it whole when it shows again
    }
    return cmd;
}

void Widget::refresh() {
    if (hasFlag(FlagRedrawDue)) {
        draw();
        drawn();
    }
}
