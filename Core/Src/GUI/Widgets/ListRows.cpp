#include "ListRows.h"

#include <algorithm>

namespace ListRows {

namespace {
constexpr int16_t kTop = 47;
constexpr int16_t kPitch = 47;
constexpr int16_t kHeight = 44;
} // namespace

Touchscreen::rect rect(int row, int16_t right) {
    const int16_t top = static_cast<int16_t>(kTop + kPitch * row);
    return {0, top, right, static_cast<int16_t>(top + kHeight)};
}

PushButton button(int row, int16_t right, IWidgetCallback* callback) {
    return PushButton(static_cast<tWidgetId>(kFirstId + row), rect(row, right), "", callback);
}

void deselect(PushButton* rows, int count) {
    for (int i = 0; i < count; ++i) {
        rows[i].deselect();
    }
}

void fill(PushButton* rows, int count, const std::vector<std::string>& entries, int first,
          bool redraw) {
    fill(
        rows, count, entries.size(), [&entries](size_t entry) { return entries[entry]; }, first,
        redraw);
}

void fill(PushButton* rows, int count, size_t entries,
          const std::function<std::string(size_t)>& textOf, int first, bool redraw) {
    for (int i = 0; i < count; ++i) {
        const size_t entry = static_cast<size_t>(first + i);
        rows[i].setText(entry < entries ? textOf(entry) : std::string(), false);
        if (redraw) {
            rows[i].draw();
        }
    }
}

int topAt(const VSlider& slider, int entries, int count) {
    const int last = std::max(0, entries - count);
    return std::clamp(static_cast<int>(slider.getValue() + 0.5), 0, last);
}

} // namespace ListRows
