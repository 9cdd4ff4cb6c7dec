// What the application screens share: the title bar, the row labels, the rows' geometry and
// the navigation commands they give.
#pragma once

#include "Editor.h"
#include "Labels.h"
#include "NavCmd.h"
#include "NavigationView.h"
#include "ScreenIds.h"
#include "Touchscreen.h"

#include <cstdint>
#include <initializer_list>
#include <string>

// The teal title bar with black Font_NotoMono16x25 text: (0, 0)-(434, 26), or as wide as its
// text.
class TitleBar : public CaptionLabel {
public:
    enum Width : uint8_t { Full, Automatic };
    explicit TitleBar(const std::string& text, Width width = Full);
};

// A navigation view whose touches go to the navigation buttons first and then to its presenter.
class ScreenView : public NavigationView {
public:
    using NavigationView::NavigationView;
    NavCmd handleWidgetEvent(unsigned long x, unsigned long y, Touchscreen::tTapState tap,
                             Widget* widget) override;
};

// A white Font_11x18 label at the left edge of a row, as wide as its text.
class RowLabel : public Label {
public:
    RowLabel(int16_t y, const std::string& text);
};

namespace ScreenRow {
// Rows start at y 51 and lie 51 pixels apart; their widgets are 44 pixels high.
constexpr int16_t kFirstY = 51;
constexpr int16_t kPitch = 51;
constexpr int16_t kHeight = 44;
constexpr int16_t y(int row) { return static_cast<int16_t>(kFirstY + kPitch * row); }
// The widget of a row between the columns x1 and x2.
constexpr Touchscreen::rect area(int row, int16_t x1, int16_t x2) {
    return {x1, y(row), x2, static_cast<int16_t>(y(row) + kHeight)};
}
} // namespace ScreenRow

// NAV_OPEN of screen with value and arguments.
NavCmd openScreen(tScreenId screen, long value, ScreenCallArgs args = {});
// The arguments of an opened screen: its title and one parameter instance.
ScreenCallArgs callArgs(const std::string& text, long id, IndexVector index);
class Adapter;
// Calls op on each of the adapters that exist (null ones are skipped).
template <typename Op> void forEachAdapter(std::initializer_list<Adapter*> adapters, Op op) {
    for (Adapter* adapter : adapters) {
        if (adapter != nullptr) {
            op(*adapter);
        }
    }
}
// Writes the opposite of an on/off setting.
void flipSwitch(const ParamDesc& desc);
// Whether the tap is one of the releases on which the screens act.
bool isRelease(Touchscreen::tTapState tap);
