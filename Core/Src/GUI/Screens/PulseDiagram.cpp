#include "PulseDiagram.h"

#include "DbUtil.h"
#include "ErrorButton.h"
#include "Fonts.h"
#include "GuiColors.h"
#include "ScreenParts.h"
#include "SignalGeneration.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kTitle = "Pulse Diagram";

// The plot starts two glyphs of the 11-pixel font from the left edge and ends at x 479.
constexpr int kGlyphWidth = 11;
// Column 22. With the width of 457 below, the plot ends exactly at column 479.
constexpr int kPlotX = 2 * kGlyphWidth;
constexpr int kPlotWidth = 479 - 2 * kGlyphWidth;
constexpr Touchscreen::rect kLabelStrip{0, 253, 479, 272};
constexpr int kFirstBaseLine = 72;
constexpr int kTracePitch = 25;
constexpr int kTraceHeight = 19;
constexpr int kNumberHeight = 17;
// Times not above this are no time at all: the first page has no left label.
constexpr double kNoTime = 1e-20;

// Turns "1.500" into "1.5" and "2.000" into "2". A number without a point, such as "100", is
// returned unchanged, because its zeros are significant. The point also stops the loop, so the
// string cannot run empty.
std::string withoutTrailingZeros(std::string number) {
    if (number.find('.') == std::string::npos) {
        return number;
    }
    while (number.back() == '0') {
        number.pop_back();
    }
    if (number.back() == '.') {
        number.pop_back();
    }
    return number;
}

bool anyChannelActive(const PSTickTransitionlist& list) {
    for (long channel = 0; channel < SignalGeneration::kChannels; ++channel) {
        if (list.isActiveChannel(channel)) {
            return true;
        }
    }
    return false;
}

// The segment at position i of the part of the list that is shown, which starts at start.
const PSTickTransition& segment(const PSTickTransitionlist& list, int32_t start, int32_t i) {
    // The list is used as a ring. With a length of 1000 and a start of 300, position 800 is item
    // 100. The length must be above zero, which drawPattern checks before any segment is read.
    return list.m_items[static_cast<size_t>((start + i) % list.m_length)];
}

// The ticks of the segments from up to but excluding to.
int64_t ticksOf(const PSTickTransitionlist& list, int32_t start, int32_t from, int32_t to) {
    int64_t ticks = 0;
    for (int32_t i = from; i < to; ++i) {
        ticks += segment(list, start, i).m_ticks;
    }
    return ticks;
}

std::string timeLabel(int64_t ticks, double ticksPerSecond) {
    const double seconds = static_cast<double>(ticks) / ticksPerSecond;
    return seconds > kNoTime ? formatTime(seconds) : std::string();
}

} // namespace

// The units are the display texts of the time units, after a space as everywhere on the screens.
std::string formatTime(double seconds) {
    char number[32];
    const char* unit = " s";
    if (seconds < 1e-6) {
        std::snprintf(number, sizeof number, "%2.0f", seconds * 1e9);
        unit = " ns";
    } else if (seconds < 0.001) {
        std::snprintf(number, sizeof number, "%5.3f", seconds * 1e6);
        unit = " us";
    } else if (seconds < 1) {
        std::snprintf(number, sizeof number, "%5.3f", seconds * 1000);
        unit = " ms";
    } else {
        std::snprintf(number, sizeof number, "%5.3f", seconds);
    }
    return withoutTrailingZeros(number) + unit;
}

ViewPulseDiagram::ViewPulseDiagram(Screenset*)
    : title({0, 0, 434, 26}, 3, GuiColor::Teal, GuiColor::Black, &Font_NotoMono16x25, kTitle),
      closeButton(kCloseId, {20, 280, 60, 320}, "!", "!", this),
      previousButton(kPreviousId, {220, 280, 260, 320}, "$", "$", this),
      nextButton(kNextId, {420, 280, 460, 320}, "%", "%", this),
      pageCounter(140, {265, 280, 419, 324}, &ButtonInfoStyle, "9999/9999", this) {}

void ViewPulseDiagram::setup(long value, ScreenCallArgs args) {
    View::setup(value, std::move(args));
    registerWidget(&closeButton);
    registerWidget(&previousButton);
    registerWidget(&nextButton);
}

void ViewPulseDiagram::show() {
    Touchscreen::setBackgroundColor(GuiColor::Black);
    Touchscreen::fill();
    // Sets the plain title again, because drawPattern may have added the length of the stored part
    // to it.
    title.setText(kTitle, false);
    title.draw();
    ErrorButton::Draw(this);
    closeButton.draw();
    drawPattern();
}

void ViewPulseDiagram::drawPattern() {
    const PSTickTransitionlist& list = SignalGeneration::getTransitionlist();
    // Without an active channel or a stored segment only the title and buttons drawn so far
    // remain. The length test also protects the modulo in segment.
    if (!anyChannelActive(list) || list.m_length <= 0) {
        return;
    }
    // A pattern longer than one chunk keeps only the last chunk's worth of segments.
    const Visible visible =
        list.m_wraps == 0 ? Visible{0, list.m_count} : Visible{list.m_count, list.m_length};
    const double ticksPerSecond = SignalGeneration::getActualClock();
    // After a wrap only the stored part can be drawn, so the title tells how much time it covers.
    if (list.m_wraps != 0) {
        const int64_t stored = list.duration(0, list.m_length);
        title.setText(std::string(kTitle) + " last " +
                          formatTime(static_cast<double>(stored) / ticksPerSecond),
                      true);
    }
    Touchscreen::ColorCache white(GuiColor::White);
    Touchscreen::FontCache font(&Font_11x18);
    int32_t perPage = visible.count;
    // The segments share pages when an even split of the width would leave each one too narrow.
    // This is an average: the drawn widths follow the duration, so a short segment can still be
    // narrower.
    if (kPlotWidth / visible.count < kMinPixelsPerSegment) {
        perPage = kPlotWidth / kMinPixelsPerSegment;
        // Rounds up. With 100 segments and 40 per page, (100 + 39) / 40 gives 3 pages, and the
        // last holds 20 segments.
        pages = static_cast<int>((visible.count + perPage - 1) / perPage);
        pageCounter.setText(std::to_string(page + 1) + "/" + std::to_string(pages), true);
    } else {
        pages = 1;
    }
    // The product is formed in 64 bits so that it cannot overflow, and is limited to the segment
    // count so that first does not point beyond the list.
    const int32_t first = static_cast<int32_t>(
        std::min<int64_t>(static_cast<int64_t>(page) * perPage, visible.count));
    const int32_t end = std::min(first + perPage, visible.count);
    setShown(previousButton, first > 0);
    setShown(nextButton, first + perPage < visible.count);
    drawLabels(visible, first, end, ticksPerSecond);
    drawTraces(visible, first, end);
}

// Hiding does not erase the button; that relies on show having filled the panel before.
void ViewPulseDiagram::setShown(Button& button, bool shown) {
    button.setHidden(!shown);
    if (shown) {
        button.draw();
    }
}

void ViewPulseDiagram::drawLabels(const Visible& visible, int32_t first, int32_t end,
                                  double ticksPerSecond) {
    const PSTickTransitionlist& list = SignalGeneration::getTransitionlist();
    // Both labels count from the start of the shown part, not of the page. With segments of 10,
    // 20, 30 and 40 ticks and a page holding the last two, the left label stands for 30 ticks and
    // the right one for 100.
    const int64_t before = ticksOf(list, visible.start, 0, first);
    const int64_t through = before + ticksOf(list, visible.start, first, end);
    Touchscreen::writeString(kLabelStrip, timeLabel(before, ticksPerSecond).c_str(), ALIGN_LEFT,
                             {0, 0});
    Touchscreen::writeString(kLabelStrip, timeLabel(through, ticksPerSecond).c_str(), ALIGN_RIGHT,
                             {0, 0});
}

void ViewPulseDiagram::drawTraces(const Visible& visible, int32_t first, int32_t end) {
    const PSTickTransitionlist& list = SignalGeneration::getTransitionlist();
    const int64_t pageTicks = ticksOf(list, visible.start, first, end);
    if (pageTicks <= 0) {
        return;
    }
    // The page is scaled to the full plot width, so the scale can change from page to page. With
    // 914 ticks a tick is half a pixel wide and a segment of 100 ticks takes 50 pixels. The check
    // above keeps the divisor positive.
    const double pixelsPerTick = kPlotWidth / static_cast<double>(pageTicks);
    for (int channel = 0; channel < SignalGeneration::kChannels; ++channel) {
        if (!list.isActiveChannel(channel)) {
            continue;
        }
        // Channel 0 runs between y 72 for low and y 53 for high, channel 1 between 97 and 78.
        // Inactive channels keep their place empty, so a channel has the same height on the panel
        // in every pattern.
        const int low = kFirstBaseLine + kTracePitch * channel;
        const int high = low - kTraceHeight;
        const char number[2] = {static_cast<char>('1' + channel), '\0'};
        Touchscreen::writeString(
            {0, static_cast<int16_t>(low - kNumberHeight), 479, static_cast<int16_t>(low)}, number,
            ALIGN_LEFT, {0, 0});
        double x = kPlotX;
        // Each page starts from the low line, so a channel that is high in the first segment gets
        // a vertical edge at the left end of the plot.
        int previous = low;
        for (int32_t i = first; i < end; ++i) {
            const PSTickTransition& s = segment(list, visible.start, i);
            // Bit 0 of the state belongs to channel 0, bit 1 to channel 1 and so on.
            const int level = (s.m_state >> channel) & 1 ? high : low;
            // The position is summed as a double and cut to whole pixels just for drawing, so
            // rounding errors do not add up along the trace.
            const double next = x + s.m_ticks * pixelsPerTick;
            const auto column = static_cast<uint16_t>(x);
            if (level != previous) {
                Touchscreen::drawLine(column, static_cast<uint16_t>(previous), column,
                                      static_cast<uint16_t>(level));
            }
            Touchscreen::drawLine(column, static_cast<uint16_t>(level), static_cast<uint16_t>(next),
                                  static_cast<uint16_t>(level));
            x = next;
            previous = level;
        }
    }
}

NavCmd ViewPulseDiagram::handleWidgetEvent(unsigned long x, unsigned long y,
                                           Touchscreen::tTapState tap, Widget* widget) {
    NavCmd cmd = View::handleWidgetEvent(x, y, tap, widget);
    if (!cmd.isEmpty() || tap != Touchscreen::TAP_RELEASE) {
        return cmd;
    }
    switch (widget->getId()) {
    case kNextId:
        // Compares with the page count of the last drawn pattern; on the last page the event has
        // no effect.
        if (page < pages - 1) {
            ++page;
            show();
        }
        break;
    case kPreviousId:
        if (page > 0) {
            --page;
            show();
        }
        break;
    case kCloseId:
        return EditorValue::back(navValueWithBit31(value));
    default:
        break;
    }
    return {};
}

PresenterPulseDiagram::~PresenterPulseDiagram() { teardown(); }

void PresenterPulseDiagram::setup(long, ScreenCallArgs) {
    DbUtil::addObservers({ParamId::sourstate, ParamId::sourgenerate}, this);
}

void PresenterPulseDiagram::teardown() {
    DbUtil::removeObservers({ParamId::sourstate, ParamId::sourgenerate}, this);
}

void PresenterPulseDiagram::parameterChanged(const Parameter*) {
    if (DbUtil::getMnemonicParameterValue(ParamId::dpmode) == 0) {
        Touchscreen::Picture picture;
        view->show();
    }
}
