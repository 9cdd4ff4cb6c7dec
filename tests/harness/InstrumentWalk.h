// The instrument at its fullest, for the firmware's heap: every list and text at its capacity,
// the largest patterns the firmware accepts playing, every screen of the catalogue and every
// editor the settings pages open, from as deep as the screens go, and a save and a recall of
// the settings. The firmware must be up as start-up leaves it, with its screens built and the
// output on (ScreensFixture, bench/memory), on the calling thread.
#pragma once

#include "Commands.h"
#include "NavCmd.h"
#include "ScpiParser.h"
#include "Touchscreen.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace InstrumentWalk {

// The SCPI engine, fed as the remote channels feed it.
struct Scpi {
    ScpiParser& parser;
    Commands& commands;
    std::string line(const std::string& text) const;
    std::string block(const std::string& header, const std::vector<uint8_t>& data) const;
};
// Called after each step with its name (a benchmark reports the heap there).
using Step = std::function<void(const std::string& step)>;

// What start-up builds after signal generation (startQuietSignalGeneration): the database with
// the command table and its recall, the screens with the main screen shown, and the output on.
// The command registry.
Commands& startScreens(ScpiParser& parser);

// Pulse-train durations and direct-programming data at their capacities, and every channel's
// UART text and bit string at its longest.
void fillEveryList(const Scpi& scpi);
// The largest direct-programming pattern (the combined chunk full), then the largest pattern
// the channels make, left playing.
void playLargestPatterns(const Scpi& scpi, const Step& after);
// Every screen, and every row's editor of every settings page with the unit selection of the
// real-value editor on top, each opened from the main screen through the menus.
void walkEveryScreen(const Step& after);
// From the list editor on the pulse-train durations, the deepest screen.
void saveAndRecall(const Scpi& scpi, const Step& after);
// All of the above in order.
void run(const Scpi& scpi, const Step& after);

// Main-loop passes until nothing has gone to the display for 20 ms and five passes.
void settle();
// What code outside the GUI asks for, and the passes that carry it out.
void navigate(const NavCmd& cmd);
// A tap of 60 ms in the middle of the area, and the passes until the display has settled.
void tapOn(Touchscreen::rect area);
// The screens navigate and tapOn have led to so far.
const std::set<tScreenId>& screensShown();

} // namespace InstrumentWalk
