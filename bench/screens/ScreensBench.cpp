// What the screens cost on the display: for every screen, the bytes its picture puts on SPI2 and
// their bus time at 21 MHz; for the taps that lead from one screen to the next, the simulated
// time from the finger's release to the last byte of the new picture; and the heap the screens on
// the stack hold (host bytes: the chip's 32-bit pointers and strings take less). Everything runs
// on the virtual clock, as the instrument's main loop runs it.
#include "AllocationCounter.h"
#include "Board/Board.h"
#include "Commands.h"
#include "Editor.h"
#include "Error.h"
#include "InitGui.h"
#include "MainLoop.h"
#include "PSChannel.h"
#include "ParseTable.h"
#include "QuietFirmware.h"
#include "ScreenIds.h"
#include "ScreenParts.h"
#include "Start.h"
#include "TouchMonitor.h"
#include "Touchscreen.h"

#include <benchmark/benchmark.h>

#include <algorithm>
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
    // A tap held for hold, then the passes until the display has settled; the simulated time
    // from the release to the last byte sent.
    sim::Nanos tap(int x, int y, sim::Nanos hold) {
        const sim::Nanos release = board.cpu().now() + hold;
        board.touch(sim::tapGesture(x, y, hold));
        while (board.cpu().now() <= release) {
            mainLoopPass(*commands);
        }
        return std::max<sim::Nanos>(settle() - release, 0);
    }

    sim::Board& board;
    Commands* commands = nullptr;
};

Instrument& instrument() {
    static Instrument* theInstrument = new Instrument;
    return *theInstrument;
}

NavCmd next() { return NavCmd{NAV_NEXT, 0, 0, {}}; }
NavCmd modeScreen(tScreenId screen) { return openScreen(screen, screen, callArgs("", 65, {0})); }

// An editor as a mode screen's row opens it, on channel 1's instances.
NavCmd editor(tScreenId screen, long value, std::vector<ParamDesc> params) {
    ScreenCallArgs args;
    args.text = "Editor";
    args.params = std::move(params);
    return openScreen(screen, value, std::move(args));
}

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
        {"RealValueEditor",
         {modeScreen(ScreenId::ChannelPulse),
          editor(EditorScreen::DoubleEdit, 34, {{34, {0}}, {35, {0}}})}},
        {"IntegerEditor",
         {modeScreen(ScreenId::ChannelNumber), editor(EditorScreen::IntegerEdit, 56, {{56, {0}}})}},
        {"Selector",
         {modeScreen(ScreenId::ChannelUart), editor(EditorScreen::EnumSelect, 46, {{46, {0}}})}},
        {"TextEditor",
         {modeScreen(ScreenId::ChannelUart), editor(EditorScreen::TextEdit, 48, {{48, {0}}})}},
        {"BinaryEditor",
         {modeScreen(ScreenId::ChannelBitstream),
          editor(EditorScreen::BinaryEdit, 51, {{51, {0}}})}},
        {"ListEditor",
         {modeScreen(ScreenId::ChannelPulseTrain),
          editor(EditorScreen::DoubleListEdit, NavValue::NoArguments,
                 {{52, {0}}, {54, {0}}, {55, {0}}})}},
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

// A step towards the place of a tap: a navigation, or a tap of its own at (x, y).
struct Step {
    NavCmd nav;
    int x = -1;
    int y = -1;
};
Step via(NavCmd cmd) { return Step{std::move(cmd)}; }
Step tapAt(int x, int y) { return Step{NavCmd{}, x, y}; }

struct Tap {
    const char* name;
    std::function<void()> prepare; // settings the way needs, made at the main screen
    std::vector<Step> before;      // from the main screen to where the tap is made
    int x;
    int y;
};

void setMode(long mode) { ParseTable::chanmode.setValue({0}, mode, 0); }
// The main menu opened as the menu icon opens it, on the entry at position of its table: an
// entry below the first five rows is scrolled into view, as the menu does for its current entry.
Step menu() { return via(openScreen(EditorScreen::MainMenu, 77, callArgs("Menu", 77, {0}))); }
int menuRowY(int position) { return 47 + 47 * (position < 5 ? position : position - 5) + 22; }
std::function<void()> menuOn(int position) {
    return [position] {
        INITGUI::mainmenu.setValue({0}, position < 5 ? -1 : INITGUI::MainMenu.getIdList()[position],
                                   0);
    };
}

const Step kChannel =
    via(openScreen(ScreenId::Channel, NavValue::NoArguments, callArgs("", 2, {0})));
constexpr int kNextX = 140;
constexpr int kBottomY = 299;
constexpr int kEditX = 364;
constexpr int kEditY = 226;

// Every screen that a tap leads to, by the tap a user makes, and the taps that stay on a screen.
const std::vector<Tap>& taps() {
    static const std::vector<Tap> all = {
        {"ChannelsToMain", {}, {via(openScreen(ScreenId::Channels, 2))}, 40, kBottomY},
        {"MainToMenu", {}, {}, 40, kBottomY},
        {"MainToChannels", {}, {}, 395, 175},
        {"ChannelsToChannels2", {}, {via(openScreen(ScreenId::Channels, 2))}, kNextX, kBottomY},
        {"ChannelsToChannel", {}, {via(openScreen(ScreenId::Channels, 2))}, 380, 73},
        {"ChannelToClock", [] { setMode(PSChannel::CLOCK); }, {kChannel}, kEditX, kEditY},
        {"ChannelToPulse", [] { setMode(PSChannel::PULSE); }, {kChannel}, kEditX, kEditY},
        {"ChannelToDPulse", [] { setMode(PSChannel::DPULSE); }, {kChannel}, kEditX, kEditY},
        {"DPulseToDPulse2",
         [] { setMode(PSChannel::DPULSE); },
         {kChannel, tapAt(kEditX, kEditY)},
         kNextX,
         kBottomY},
        {"ChannelToUart", [] { setMode(PSChannel::UART); }, {kChannel}, kEditX, kEditY},
        {"UartToUart2",
         [] { setMode(PSChannel::UART); },
         {kChannel, tapAt(kEditX, kEditY)},
         kNextX,
         kBottomY},
        {"ChannelToBitstream", [] { setMode(PSChannel::BITSTREAM); }, {kChannel}, kEditX, kEditY},
        {"ChannelToNumber", [] { setMode(PSChannel::NUMBER); }, {kChannel}, kEditX, kEditY},
        {"ChannelToPWM", [] { setMode(PSChannel::PWM); }, {kChannel}, kEditX, kEditY},
        {"MenuToPulseDiagram", menuOn(0), {menu()}, 208, menuRowY(0)},
        {"MenuToWaveformInfo", menuOn(1), {menu()}, 208, menuRowY(1)},
        {"MenuToClock", menuOn(3), {menu()}, 208, menuRowY(3)},
        {"MenuToTrigger", menuOn(4), {menu()}, 208, menuRowY(4)},
        {"MenuToSaveRecall", menuOn(5), {menu()}, 208, menuRowY(5)},
        {"MenuToUsb", menuOn(6), {menu()}, 208, menuRowY(6)},
        {"MenuToAbout", menuOn(7), {menu()}, 208, menuRowY(7)},
        {"MenuToScreen", menuOn(8), {menu()}, 208, menuRowY(8)},
        {"MenuToDPMode", menuOn(9), {menu()}, 208, menuRowY(9)},
        {"MainToErrors",
         [] { Error::Signal(Error::ExecutionError, "for the benchmark"); },
         {},
         458,
         22},
        {"ChannelToSelector", {}, {kChannel}, kEditX, 73},
        {"PulseToRealValueEditor",
         [] { setMode(PSChannel::PULSE); },
         {kChannel, tapAt(kEditX, kEditY)},
         324,
         124},
        {"NumberToIntegerEditor",
         [] { setMode(PSChannel::NUMBER); },
         {kChannel, tapAt(kEditX, kEditY)},
         330,
         124},
        {"UartToTextEditor",
         [] { setMode(PSChannel::UART); },
         {kChannel, tapAt(kEditX, kEditY)},
         367,
         124},
        {"BitstreamToBinaryEditor",
         [] { setMode(PSChannel::BITSTREAM); },
         {kChannel, tapAt(kEditX, kEditY)},
         362,
         124},
        {"ChannelToListEditor", [] { setMode(PSChannel::PTRAIN); }, {kChannel}, kEditX, kEditY},
        {"EditorConfirmToPulse",
         [] { setMode(PSChannel::PULSE); },
         {kChannel, tapAt(kEditX, kEditY), tapAt(324, 124)},
         140,
         300},
        {"PulseDiagramClose", {}, {via(openScreen(ScreenId::PulseDiagram, 0))}, 40, 300},
        // Taps that stay on their screen.
        {"StateToggle", {}, {}, 395, 73},
        {"ListEditorRowHighlight",
         [] { setMode(PSChannel::PTRAIN); },
         {kChannel, tapAt(kEditX, kEditY)},
         200,
         47 + 47 + 22},
        {"KeypadFirstDigit",
         [] { setMode(PSChannel::PULSE); },
         {kChannel, tapAt(kEditX, kEditY), tapAt(324, 124)},
         364,
         132},
        {"KeypadNextDigit",
         [] { setMode(PSChannel::PULSE); },
         {kChannel, tapAt(kEditX, kEditY), tapAt(324, 124), tapAt(364, 132)},
         364,
         132},
    };
    return all;
}

// The simulated time from the finger's release to the last byte of the picture the tap leads to,
// and the bytes sent from the press on.
void BM_TapToPicture(benchmark::State& state, const Tap& tap) {
    constexpr sim::Nanos kHold = 60 * sim::kMillisecond;
    Instrument& panel = instrument();
    sim::Nanos latency = 0;
    uint64_t bytes = 0;
    for (auto _ : state) {
        panel.home();
        if (tap.prepare) {
            tap.prepare();
        }
        panel.settle();
        for (const Step& step : tap.before) {
            if (step.x < 0) {
                panel.navigate(step.nav);
            } else {
                panel.tap(step.x, step.y, kHold);
            }
        }
        const uint64_t before = panel.board.spi2().bytesSent();
        latency += panel.tap(tap.x, tap.y, kHold);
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
