// The base of every touchable or drawable element of a screen, and the callback through which a
// widget hands the touches it receives to its owner (normally the view).
#pragma once

#include "NavCmd.h"
#include "Touchscreen.h"

#include <cstdint>

using tWidgetId = uint8_t; // 0 = none; unique within a view

class Widget;

class IWidgetCallback {
public:
    virtual NavCmd handleWidgetEvent(unsigned long x, unsigned long y, Touchscreen::tTapState tap,
                                     Widget* widget) = 0;
    virtual ~IWidgetCallback() = default;
};

class Widget {
public:
    virtual ~Widget() = default;
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    // The widget's own reaction to a tap on it (it redraws itself, it never acts); true when it
    // consumed the event, which then does not reach the callback.
    virtual bool handleEvent(long x, long y, Touchscreen::tTapState tap) = 0;
    virtual void draw() = 0;
    // Paints the widget's area in the current foreground colour.
    virtual void undraw();

    // Draw the widget when the state changes.
    void enable();
    void disable();
    // Without drawing.
    void setEnabled(bool enabled) { setFlag(FlagEnabled, enabled); }
    void select() { setFlag(FlagSelected, true); }
    void deselect() { setFlag(FlagSelected, false); }
    void setHidden(bool hidden) { setFlag(FlagHidden, hidden); }

    bool isEnabled() const { return hasFlag(FlagEnabled); }
    bool isSelected() const { return hasFlag(FlagSelected); }
    bool isHidden() const { return hasFlag(FlagHidden); }
    tWidgetId getId() const { return id; }
    Touchscreen::rect getRect() const { return rect; }
    void setRect(Touchscreen::rect area) { rect = area; }
    IWidgetCallback* getCallback() const { return callback; }

    // One widget's share of a touch-evaluation pass, newTick telling whether the pass is the
    // first of a millisecond tick. While the backlight is off, a touch only switches it on.
    NavCmd testUserActions(unsigned long x, unsigned long y, Touchscreen::tTapState tap,
                           bool newTick);
    // A tap inside the rectangle goes to handleEvent, then to the callback; without a tap, the
    // callback gets TAP_TICK in the first evaluation of each millisecond tick (counted over all
    // widgets). The look a release leaves is drawn once the callback has answered, and not at
    // all when the answer leads to another screen, which covers it anyway.
    NavCmd evaluateTouch(unsigned long x, unsigned long y, Touchscreen::tTapState tap);
    // The same, with the tick's news from the caller.
    NavCmd evaluateTouch(unsigned long x, unsigned long y, Touchscreen::tTapState tap,
                         bool newTick);
    // Draws the widget if a release left it to be redrawn and nothing has drawn it since.
    void refresh();

protected:
    Widget(tWidgetId id, Touchscreen::rect rect, IWidgetCallback* callback)
        : rect(rect), callback(callback), id(id) {}

    // The look of fields and buttons: a rounded box in fill with text placed by align inside
    // it, offset (1, 1); the context's colours and font are left as they were.
    static void drawTextBox(Touchscreen::rect area, int16_t radius, uint16_t fill,
                            uint16_t textColor, const FontDef* font, const char* text,
                            unsigned short align, short cursor);
    // The look changes; the touch evaluation draws it once the callback has answered.
    void redrawLater() { setFlag(FlagRedrawDue, true); }
    // A draw of the whole widget has made a pending redraw needless.
    void drawn() { setFlag(FlagRedrawDue, false); }

    Touchscreen::rect rect;
    IWidgetCallback* callback;
    tWidgetId id;

private:
    enum Flag : uint8_t {
        FlagEnabled = 1 << 0,
        FlagSelected = 1 << 1,
        FlagHidden = 1 << 2,
        FlagRedrawDue = 1 << 3,
    };
    bool hasFlag(Flag flag) const { return (flags & flag) != 0; }
    void setFlag(Flag flag, bool on) {
        flags = static_cast<uint8_t>(on ? flags | flag : flags & ~flag);
    }

    uint8_t flags = FlagEnabled;
};
