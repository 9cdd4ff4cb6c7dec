// A vertical slider: a grey box with a white track and a black round knob. A touch moves the
// knob to the touched height, at most once per 30 ms; the view reads the new value.
#pragma once

#include "Widget.h"

#include <cstdint>

class VSlider : public Widget {
public:
    // An x2 <= 0 becomes x1 + 44. The track runs down the middle, 14 pixels short of the top
    // and the bottom (the knob's radius).
    VSlider(tWidgetId id, Touchscreen::rect rect, double value, double topValue, double bottomValue,
            IWidgetCallback* callback);

    // Moves the knob on TAP_RELEASE, TAP_HOLD and TAP_LONGRELEASE, more than 30 ms after the
    // last move. Never consumes the event.
    bool handleEvent(long x, long y, Touchscreen::tTapState tap) override;
    void draw() override;

    // With redraw the knob moves at once; without, only the value is stored.
    void setValue(double newValue, bool redraw);
    double getValue() const { return value; }
    // The value at the bottom of the track; drawn at the next draw.
    void setBottomValue(double bottom) { bottomValue = bottom; }

private:
    // The knob's row for a value, clamped to the track, and the value at a row.
    int16_t positionOf(double v) const;
    double valueAt(int16_t y) const;
    // Repaints the strip the knob leaves and draws it at its new place.
    void update(double newValue);
    int16_t clampToTrack(long y) const;
    int16_t trackHeight() const;
    void drawKnob(int16_t y, uint16_t color);

    double value;
    double topValue;
    double bottomValue;
    Touchscreen::rect track;
    uint32_t lastMove = 0;
    uint16_t knobColor;
    uint16_t knobMovingColor;
};
