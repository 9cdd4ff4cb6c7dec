// What the editors share: their screen ids, the values they are opened with and return with,
// the place of their buttons, the bases of their views and the repeat of a held delete key.
#pragma once

#include "NavCmd.h"
#include "View.h"

#include <cstdint>
#include <utility>

namespace EditorScreen {
constexpr tScreenId TextEdit = 26;
constexpr tScreenId BinaryEdit = 27;
constexpr tScreenId DoubleEdit = 28;
constexpr tScreenId DoubleListEdit = 29;
constexpr tScreenId IntegerEdit = 30;
constexpr tScreenId EnumSelect = 31;
constexpr tScreenId Message = 32;
constexpr tScreenId MainMenu = 33;
} // namespace EditorScreen

namespace EditorValue {
// The return of a closed editor (the text editors add the opening value) and of the message
// screen.
constexpr long Closed = 0x40000000;
// The real-value editor opens its unit selection with this value; a chosen unit comes back
// with bit 31 set.
constexpr long UnitSelection = 0xFFFF;
constexpr long UnitSelected = navValueWithBit31(UnitSelection);
// The text editors open their help on the help-text parameter with this value.
constexpr long Help = 0xFFFF;
// The string parameter whose instance k holds the help text of the parameter with id k.
constexpr long HelpTextParameter = 5;

constexpr long confirmed(long opening) { return navValueWithBit31(opening); }
constexpr long closed(long opening) { return opening | Closed; }
// A positive value with bit 30: the screen above was closed and changed nothing.
constexpr bool isClosedReturn(long value) { return value > 0 && (value & Closed) != 0; }
// The call from the screen that opens the editor, with the editor's arguments; every other
// setup is a return to it (from a screen it opened, or from the screensaver with value 0 and
// no arguments).
constexpr bool isOpening(long value) { return value > 0 && !isClosedReturn(value); }

// NAV_BACK with value and empty arguments.
inline NavCmd back(long value) {
    NavCmd cmd;
    cmd.type = NAV_BACK;
    cmd.value = value;
    return cmd;
}
} // namespace EditorValue

namespace EditorLayout {
// The 40 x 40 icon buttons along the bottom edge, from x.
constexpr Touchscreen::rect bottomButton(int16_t x) {
    return {x, 280, static_cast<int16_t>(x + 40), 320};
}
} // namespace EditorLayout

// An editor that opens a screen on top of itself (unit selection, value editor, help) and
// carries on when it returns. A closed return does not replace the value the editor was opened
// with: that value goes back to the screen below when the editor itself returns.
class EditorView : public View {
public:
    void setup(long value, ScreenCallArgs args) override {
        if (!EditorValue::isClosedReturn(value)) {
            View::setup(value, std::move(args));
        }
    }
};

// The repeat of a delete key held down: due on the first long-press event of a hold and then
// once per period, whatever the main loop's pass time.
class HeldKeyRepeat {
public:
    explicit HeldKeyRepeat(uint32_t periodMs) : periodMs(periodMs) {}
    bool due();

private:
    uint32_t periodMs;
    uint32_t lastRepeat = 0;
    bool started = false;
};

// An editor typed on keys, with a delete key: the presenter answers every touch first, a held
// delete key repeats, and releases go to the view's keys and buttons.
class KeyboardEditorView : public EditorView {
public:
    static constexpr tWidgetId kDeleteId = 11;

    NavCmd handleWidgetEvent(unsigned long x, unsigned long y, Touchscreen::tTapState tap,
                             Widget* widget) override;

protected:
    // The repeat is shared by the editors of one kind for the whole run.
    explicit KeyboardEditorView(HeldKeyRepeat& deleteRepeat) : deleteRepeat(deleteRepeat) {}
    // A release on a widget of the view, with a presenter to act on.
    virtual NavCmd handleRelease(tWidgetId id) = 0;
    virtual void deleteCharacter() = 0;

private:
    HeldKeyRepeat& deleteRepeat;
};
