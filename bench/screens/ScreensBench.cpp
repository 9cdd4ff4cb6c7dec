// What the screens cost on the display: for every screen, the bytes its picture puts on SPI2 and
// their bus time at 21 MHz; for the taps that lead from one screen to the next, the simulated
// time from the finger's release to the last byte of the new picture; and the heap the screens on
// the stack hold (host bytes: the chip's 32-bit pointers and strings take less). Everything runs
// on the virtual clock, as the instrument's main loop runs it.
#include "AllocationCounter.h"
#include "Board/Board.h"
#include "Commands.h"
#include "Editor.h"
#include "InitGui.h"
#include "MainLoop.h"
#include "ParseTable.h"
#include "QuietFirmware.h"
#include "ScreenIds.h"
#include "ScreenParts.h"
#include "Start.h"
#include "TouchMonitor.h"
#include "Touchscreen.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The instrument after start-up, once per process.
struct Instrument {
    Instrument() : board(bringUpQuietFirmware()) {
        startQuietSignalGeneration();
        Touchscreen::init();
        commands = &startDatabase();
        setScreenManager(INITGUI::InitializeScreens());
        ParseTable::sourstate.setValue(1, 0);
        settle();
    }

    // Passes until nothing has gone to the display for 20 ms and five passes (a pass with
    // nothing to do may move the virtual clock on to the next deadline); the time of the last
    // pass that sent anything.
    sim::Nanos settle() {
        constexpr sim::Nanos kQuiet = 20 * sim::kMillisecond;
        constexpr int kQuietPasses = 5;
        uint64_t sent = board.spi2().bytesSent();
        sim::Nanos lastByte = board.cpu().now();
        int quietPasses = 0;
        while (board.cpu().now() - lastByte < kQuiet || quietPasses < kQuietPasses) {
            mainLoopPass(*commands);
            ++quietPasses;
            if (board.spi2().bytesSent() != sent) {
                sent = board.spi2().bytesSent();
                lastByte = board.cpu().now();
                quietPasses = 0;
            }
        }
        return lastByte;
    }
    void navigate(const NavCmd& cmd) {
        TouchMonitor::forceNavigate(cmd);
        settle();
    }
    void home() { navigate(NavCmd{NAV_HOME, 0, 0, {}}); }

    sim::Board& board;
    Commands* commands = nullptr;
};

Instrument& instrument() {
    static Instrument* theInstrument = new Instrument;
    return *theInstrument;
}

NavCmd next() { return NavCmd{NAV_NEXT, 0, 0, {}}; }
NavCmd modeScreen(tScreenId screen) { return openScreen(screen, screen, callArgs("", 65, {0})); }

struct Way {
    const char* name;
    std::vector<NavCmd> steps; // from the main screen
};

// Each screen as the screen below opens it, channel 1 on the channel screens.
const std::vector<Way>& ways() {
    static const std::vector<Way> all = {
        {"Main", {NavCmd{NAV_HOME, 0, 0, {}}}},
        {"Menu", {openScreen(EditorScreen::MainMenu, 77, callArgs("Menu", 77, {0}))}},
        {"Channels", {openScreen(ScreenId::Channels, 2)}},
        {"Channels2", {openScreen(ScreenId::Channels, 2), next()}},
        {"Channel", {openScreen(ScreenId::Channel, NavValue::NoArguments, callArgs("", 2, {0}))}},
        {"ChannelClock", {modeScreen(ScreenId::ChannelClock)}},
        {"ChannelPulse", {modeScreen(ScreenId::ChannelPulse)}},
        {"ChannelDPulse", {modeScreen(ScreenId::ChannelDPulse)}},
        {"ChannelDPulse2", {modeScreen(ScreenId::ChannelDPulse), next()}},
        {"ChannelUart", {modeScreen(ScreenId::ChannelUart)}},
        {"ChannelUart2", {modeScreen(ScreenId::ChannelUart), next()}},
        {"ChannelBitstream", {modeScreen(ScreenId::ChannelBitstream)}},
        {"ChannelNumber", {modeScreen(ScreenId::ChannelNumber)}},
        {"ChannelPulseTrain", {modeScreen(ScreenId::ChannelPulseTrain)}},
        {"ChannelPWM", {modeScreen(ScreenId::ChannelPWM)}},
        {"PulseDiagram", {openScreen(ScreenId::PulseDiagram, 0)}},
        {"WaveformInfo", {openScreen(ScreenId::WaveformInfo, 0)}},
        {"DPMode", {openScreen(ScreenId::DPMode, 0)}},
        {"Clock", {openScreen(ScreenId::Clock, 0)}},
        {"Trigger", {openScreen(ScreenId::Trigger, 0)}},
        {"Screen", {openScreen(ScreenId::ScreenSettings, 0)}},
        {"SaveRecall", {openScreen(ScreenId::SaveRecall, 0)}},
        {"Usb", {openScreen(ScreenId::Usb, 0)}},
        {"About", {openScreen(ScreenId::About, 0)}},
        {"Message",
         {openScreen(EditorScreen::Message, NavValue::NoArguments, callArgs("Errors", 72, {0}))}},
    };
    return all;
}

// The bytes and bus time of the last step's picture.
void BM_ScreenPicture(benchmark::State& state, const Way& way) {
    Instrument& panel = instrument();
    sim::Spi& spi = panel.board.spi2();
    uint64_t bytes = 0;
    double heap = 0;
    for (auto _ : state) {
        panel.home();
        const size_t atHome = heapBytesInUse();
        for (size_t i = 0; i + 1 < way.steps.size(); ++i) {
            panel.navigate(way.steps[i]);
        }
        const uint64_t before = spi.bytesSent();
        panel.navigate(way.steps.back());
        bytes += spi.bytesSent() - before;
        heap += static_cast<double>(heapBytesInUse()) - static_cast<double>(atHome);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["spi_bytes"] = static_cast<double>(bytes) / n;
    state.counters["heap_bytes"] = heap / n;
    state.counters["bus_ms"] = static_cast<double>(spi.busTime(bytes)) / 1e6 / n;
}

struct Tap {
    const char* name;
    std::vector<NavCmd> before; // from the main screen to where the tap is made
    int x;
    int y;
};

const std::vector<Tap>& taps() {
    static const std::vector<Tap> all = {
        {"MainToChannels", {}, 395, 175},
        {"MainToMenu", {}, 40, 299},
        {"MenuToClock",
         {openScreen(EditorScreen::MainMenu, 77, callArgs("Menu", 77, {0}))},
         208,
         210},
        {"ChannelsToChannel", {openScreen(ScreenId::Channels, 2)}, 380, 73},
        {"ChannelsToChannels2", {openScreen(ScreenId::Channels, 2)}, 140, 299},
        {"ChannelToPulse",
         {openScreen(ScreenId::Channel, NavValue::NoArguments, callArgs("", 2, {0}))},
         364,
         226},
        {"PulseToEditor", {modeScreen(ScreenId::ChannelPulse)}, 324, 124},
        {"EditorConfirmToPulse",
         {modeScreen(ScreenId::ChannelPulse),
          openScreen(EditorScreen::DoubleEdit, 34, callArgs("Pulse Pulse", 34, {0}))},
         140,
         300},
        {"StateToggle", {}, 395, 73},
        {"PulseDiagramClose", {openScreen(ScreenId::PulseDiagram, 0)}, 40, 300},
    };
    return all;
}

// The simulated time from the finger's release to the last byte of the picture the tap leads to.
void BM_TapToPicture(benchmark::State& state, const Tap& tap) {
    constexpr sim::Nanos kHold = 60 * sim::kMillisecond;
    Instrument& panel = instrument();
    ParseTable::chanmode.setValue({0}, 2, 0); // channel 1 pulses, so that it has a mode screen
    sim::Nanos latency = 0;
    uint64_t bytes = 0;
    for (auto _ : state) {
        panel.home();
        for (const NavCmd& step : tap.before) {
            panel.navigate(step);
        }
        const uint64_t before = panel.board.spi2().bytesSent();
        const sim::Nanos release = panel.board.cpu().now() + kHold;
        panel.board.touch(sim::tapGesture(tap.x, tap.y, kHold));
        while (panel.board.cpu().now() <= release) {
            mainLoopPass(*panel.commands);
        }
        latency += panel.settle() - release;
        bytes += panel.board.spi2().bytesSent() - before;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["release_to_last_byte_ms"] = static_cast<double>(latency) / 1e6 / n;
    state.counters["spi_bytes"] = static_cast<double>(bytes) / n;
}

const bool registered = [] {
    for (const Way& way : ways()) {
        benchmark::RegisterBenchmark((std::string("BM_ScreenPicture/") + way.name).c_str(),
                                     BM_ScreenPicture, way)
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
    }
    for (const Tap& tap : taps()) {
        benchmark::RegisterBenchmark((std::string("BM_TapToPicture/") + tap.name).c_str(),
                                     BM_TapToPicture, tap)
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace

BENCHMARK_MAIN();
