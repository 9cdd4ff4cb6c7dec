// The rows of the selector and the list editor: push buttons 44 high, 47 apart from y 47 down,
// that show a window of a list of texts scrolled by a slider.
#pragma once

#include "Button.h"
#include "VSlider.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace ListRows {

constexpr tWidgetId kFirstId = 53;

// Row row, from the left edge to right, with id kFirstId + row and an empty caption.
PushButton button(int row, int16_t right, IWidgetCallback* callback);
Touchscreen::rect rect(int row, int16_t right);
void deselect(PushButton* rows, int count);
// Row i shows entry first + i, nothing past the end of the list; drawn when redraw.
void fill(PushButton* rows, int count, const std::vector<std::string>& entries, int first,
          bool redraw);
// The same for a list of entries whose texts textOf makes as their rows show them.
void fill(PushButton* rows, int count, size_t entries,
          const std::function<std::string(size_t)>& textOf, int first, bool redraw);
// The entry for the top row at the slider's position: rounded, from 0 to entries - count.
int topAt(const VSlider& slider, int entries, int count);

} // namespace ListRows
