// The pulse diagram: the pattern the signal source plays, one trace per active channel, drawn
// from the combined list of the last generation pass. A list too long for one screen is shown
// in pages. The screen is drawn anew whenever a pattern is generated or the source switched.
#pragma once

#include "Button.h"
#include "Labels.h"
#include "Parameter.h"
#include "Presenter.h"
#include "Screen.h"
#include "View.h"

#include <cstddef>
#include <string>

// A time for the diagram's labels: ns, us, ms or s after a space, without trailing zeros
// ("150 ns", "2.5 us", "2 ms", "1.25 s").
std::string formatTime(double seconds);

class ViewPulseDiagram : public View {
public:
    static constexpr tWidgetId kCloseId = 5;
    static constexpr tWidgetId kPreviousId = 1;
    static constexpr tWidgetId kNextId = 2;
    // Fewer pixels a segment than this and the list is shown in pages.
    static constexpr int kMinPixelsPerSegment = 5;

    explicit ViewPulseDiagram(Screenset* screenset);

    // Previous and next page, close; on TAP_RELEASE.
    NavCmd handleWidgetEvent(unsigned long x, unsigned long y, Touchscreen::tTapState tap,
                             Widget* widget) override;
    void setup(long value, ScreenCallArgs args) override;
    void teardown() override { unregisterWidgets(); }
    void show() override;

    int getPage() const { return page; }
    int getPages() const { return pages; }

private:
    // The part of the list in memory, oldest segment first: n segments from index start on,
    // taken modulo the chunk.
    struct Visible {
        int32_t start;
        int32_t count;
    };
    void drawPattern();
    void drawLabels(const Visible& visible, int32_t first, int32_t end, double ticksPerSecond);
    void drawTraces(const Visible& visible, int32_t first, int32_t end);
    static void setShown(Button& button, bool shown);

    CaptionLabel title;
    MenuButton closeButton;
    MenuButton previousButton;
    MenuButton nextButton;
    CustomPushButton pageCounter;
    int page = 0;
    int pages = 1;
};

// Redraws the diagram when a pattern is generated or the source switched, except while direct
// programming is on.
class PresenterPulseDiagram : public Presenter, public ParameterObserver {
public:
    ~PresenterPulseDiagram() override;
    void setup(long value, ScreenCallArgs args) override;
    void teardown() override;
    void parameterChanged(const Parameter* parameter) override;
};
