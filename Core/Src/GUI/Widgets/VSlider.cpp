#include "VSlider.h"

#include "GuiColors.h"
#include "main.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int16_t kDefaultWidth = 44;
constexpr int16_t kKnobRadius = 14;
constexpr int16_t kTrackHalfWidth = 2;
constexpr uint32_t kMoveIntervalMs = 30;

Touchscreen::rect withDefaultWidth(Touchscreen::rect rect) {
    if (rect.x2 <= 0) {
        rect.x2 = static_cast<int16_t>(rect.x1 + kDefaultWidth);
    }
    return rect;
}

Touchscreen::rect trackOf(Touchscreen::rect rect) {
    const int16_t centre = static_cast<int16_t>(rect.x1 + std::abs(rect.x2 - rect.x1) / 2);
    return {static_cast<int16_t>(centre - kTrackHalfWidth),
            static_cast<int16_t>(rect.y1 + kKnobRadius),
            static_cast<int16_t>(centre + kTrackHalfWidth),
            static_cast<int16_t>(rect.y2 - kKnobRadius)};
}

} // namespace

VSlider::VSlider(tWidgetId id, Touchscreen::rect rect, double value, double topValue,
                 double bottomValue, IWidgetCallback* callback)
    : Widget(id, withDefaultWidth(rect), callback), value(value), topValue(topValue),
      bottomValue(bottomValue), track(trackOf(this->rect)), knobColor(GuiColor::Black),
      knobMovingColor(GuiColor::Black) {}

int16_t VSlider::trackHeight() const { return static_cast<int16_t>(std::abs(track.y2 - track.y1)); }

int16_t VSlider::clampToTrack(long y) const {
    const long last = std::max<long>(track.y1, track.y2 - 1);
    return static_cast<int16_t>(std::clamp<long>(y, track.y1, last));
}

int16_t VSlider::positionOf(double v) const {
    const double span = bottomValue - topValue;
    if (span == 0 || !std::isfinite(v)) {
        return track.y1;
    }
    const double y = track.y1 + (trackHeight() - 1) / span * (v - topValue);
    if (!std::isfinite(y)) {
        return track.y1;
    }
    // Clamped before the conversion: a value far outside the range must not overflow it.
    return clampToTrack(static_cast<long>(std::clamp<double>(y, track.y1, track.y2)));
}

double VSlider::valueAt(int16_t y) const {
    if (trackHeight() <= 1) {
        return topValue;
    }
    return topValue + (bottomValue - topValue) / (trackHeight() - 1) * (y - track.y1);
}

void VSlider::drawKnob(int16_t y, uint16_t color) {
    Touchscreen::ColorCache knob(color);
    const int16_t centre = static_cast<int16_t>(track.x1 + kTrackHalfWidth);
    Touchscreen::drawFilledCircle(static_cast<uint16_t>(centre), static_cast<uint16_t>(y),
                                  kKnobRadius);
}

void VSlider::draw() {
    if (isHidden()) {
        return;
    }
    {
        Touchscreen::ColorCache box(GuiColor::Grey);
        Touchscreen::drawFilledRoundRect(rect, 3);
        Touchscreen::setColor(GuiColor::White);
        Touchscreen::drawFilledRectangle(track);
    }
    drawKnob(positionOf(value), knobColor);
}

void VSlider::update(double newValue) {
    if (isHidden()) {
        return;
    }
    const int16_t from = positionOf(value);
    const int16_t to = positionOf(newValue);
    drawKnob(from, GuiColor::Grey);
    const int16_t top = clampToTrack(std::min(from, to) - kKnobRadius);
    const int16_t bottom = clampToTrack(std::max(from, to) + kKnobRadius);
    {
        Touchscreen::ColorCache strip(GuiColor::White);
        Touchscreen::drawFilledRectangle(
            Touchscreen::rect{track.x1, top, track.x2, static_cast<int16_t>(bottom + 1)});
    }
    drawKnob(to, knobMovingColor);
    value = newValue;
}

bool VSlider::handleEvent(long, long y, Touchscreen::tTapState tap) {
    if (tap != Touchscreen::TAP_RELEASE && tap != Touchscreen::TAP_HOLD &&
        tap != Touchscreen::TAP_LONGRELEASE) {
        return false;
    }
    const uint32_t now = HAL_GetTick();
    if (now - lastMove <= kMoveIntervalMs) {
        return false;
    }
    lastMove = now;
    update(valueAt(clampToTrack(y)));
    return false;
}

void VSlider::setValue(double newValue, bool redraw) {
    if (redraw) {
        update(newValue);
    } else {
        value = newValue;
    }
}
