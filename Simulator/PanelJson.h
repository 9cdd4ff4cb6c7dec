#pragma once

#include "Board/Board.h"
#include "PanelFeed.h"

#include <nlohmann/json.hpp>

namespace sim {

// The documents of the front panel's HTTP API.

// The outputs over one sequence of a periodic pattern, or the first part of a one-shot one, up
// to kWaveformSpan of time and kWaveformChanges changes: times in picoseconds from the start,
// levels as the channel bits (ch1 = bit 0) and the marker.
constexpr uint64_t kWaveformSpanPicos = 20ULL * 1000 * 1000 * 1000; // 20 ms
constexpr size_t kWaveformChanges = 20000;
nlohmann::json waveformJson(const Fpga::Run& run, uint64_t number);

// The LED as duty cycles and as the colour a viewer sees (full brightness at half the period).
nlohmann::json ledJson(const PanelFeed::Led& led);
PanelFeed::Led readLed(Board& board);

// CPU thread: the FPGA's outputs now, and the display's state and counters.
nlohmann::json outputsJson(Board& board);
nlohmann::json displayJson(Board& board);

} // namespace sim
