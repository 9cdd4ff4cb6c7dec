#include "InstrumentWalk.h"

#include "Board/Board.h"
#include "Commands.h"
#include "DbUtil.h"
#include "Editor.h"
#include "Error.h"
#include "GenerationPass.h"
#include "InitGui.h"
#include "MainLoop.h"
#include "ParamIds.h"
#include "ParseTable.h"
#include "ScpiLine.h"
#include "ScreenParts.h"
#include "SettingPages.h"
#include "SignalGeneration.h"
#include "Start.h"
#include "TouchMonitor.h"
#include "WatchdogTimer.h"
#include "WorstCasePattern.h"
#include "main.h"

#include <algorithm>
#include <set>
#include <vector>

namespace InstrumentWalk {

namespace {

// The channel whose pages the walk opens: it holds all the pulse-train durations.
constexpr unsigned long kChannel = 0;
constexpr Touchscreen::rect kNextPage{120, 279, 160, 319};
constexpr Touchscreen::rect kEditorUnit{381, 51, 480, 95};
constexpr int16_t kUnitGap = 2;
constexpr int16_t kRightEdge = 480;
// The direct-programming pattern that fills the combined chunk but its closing entry.
constexpr size_t kDpEntries = 3999;
// The screens the main menu opens, but the channel overview and direct programming.
struct MenuScreen {
    tScreenId id;
    const char* name;
};
constexpr MenuScreen kMenuScreens[] = {
    {ScreenId::PulseDiagram, "pulse diagram"},
    {ScreenId::WaveformInfo, "waveform information"},
    {ScreenId::Clock, "clock"},
    {ScreenId::Trigger, "trigger"},
    {ScreenId::SaveRecall, "save and recall"},
    {ScreenId::Usb, "USB"},
    {ScreenId::About, "about"},
    {ScreenId::ScreenSettings, "screen settings"},
};

tScreenId current() { return INITGUI::screenManager.getCurrentScreen()->getId(); }

std::set<tScreenId>& shown() {
    static std::set<tScreenId> screens;
    return screens;
}

void recordShown() {
    sim::BoardScope harness; // the walk's own record, not the firmware's heap
    shown().insert(current());
}

void pass() {
    static Commands noCommands;
    mainLoopPass(noCommands);
}

void home() {
    NavCmd cmd;
    cmd.type = NAV_HOME;
    navigate(cmd);
}

void backTo(tScreenId screen) {
    while (current() != screen && current() != ScreenId::Main) {
        navigate(EditorValue::back(0));
    }
}

// Durations whose texts in the saved settings are as long as they get.
std::vector<double> longDurations(size_t count) {
    std::vector<double> seconds;
    for (size_t i = 0; i < count; ++i) {
        seconds.push_back(1.2345678901234567e-6 * static_cast<double>(i + 1));
    }
    return seconds;
}

struct Page {
    const char* name;
    tScreenId screen;
    const SettingsLayout& layout;
    tScreenId firstPage; // the page a second page is reached from; the page itself otherwise
};

const Page kPages[] = {
    {"clock settings", ScreenId::Clock, SettingPages::Clock, ScreenId::Clock},
    {"channel clock", ScreenId::ChannelClock, SettingPages::ChannelClock, ScreenId::ChannelClock},
    {"pulse", ScreenId::ChannelPulse, SettingPages::ChannelPulse, ScreenId::ChannelPulse},
    {"double pulse", ScreenId::ChannelDPulse, SettingPages::ChannelDPulse, ScreenId::ChannelDPulse},
    {"second double pulse", ScreenId::ChannelDPulse2, SettingPages::ChannelDPulse2,
     ScreenId::ChannelDPulse},
    {"UART", ScreenId::ChannelUart, SettingPages::ChannelUart, ScreenId::ChannelUart},
    {"second UART", ScreenId::ChannelUart2, SettingPages::ChannelUart2, ScreenId::ChannelUart},
    {"bitstream", ScreenId::ChannelBitstream, SettingPages::ChannelBitstream,
     ScreenId::ChannelBitstream},
    {"number", ScreenId::ChannelNumber, SettingPages::ChannelNumber, ScreenId::ChannelNumber},
    {"pulse train", ScreenId::ChannelPulseTrain, SettingPages::ChannelPulseTrain,
     ScreenId::ChannelPulseTrain},
    {"PWM", ScreenId::ChannelPWM, SettingPages::ChannelPWM, ScreenId::ChannelPWM},
};

// A page as the user reaches it: the clock from the menu, a channel's mode page through the
// channel overview and the channel's screen, a second page by the first one's next button.
void openPage(const Page& page) {
    home();
    if (page.screen == ScreenId::Clock) {
        navigate(openScreen(ScreenId::Clock, 0));
        return;
    }
    navigate(openScreen(ScreenId::Channels, ParamId::EditChannel,
                        callArgs("Edit Channels", ParamId::EditChannel, {0})));
    navigate(openScreen(ScreenId::Channel, NavValue::NoArguments,
                        callArgs("Edit Channel", ParamId::EditChannel, {kChannel})));
    navigate(
        openScreen(page.firstPage, page.firstPage, callArgs("Edt Channel Clock", 65, {kChannel})));
    if (page.screen != page.firstPage) {
        tapOn(kNextPage);
    }
}

// The row's editor, and on top of the real-value editor its unit selection.
void openRowEditor(const Page& page, const SettingRow& row, int index) {
    tapOn(ScreenRow::area(index, row.x1, row.x2));
    if (current() == EditorScreen::DoubleEdit) {
        tapOn(kEditorUnit);
    }
    backTo(page.screen);
    if (row.kind == SettingRow::Real) {
        tapOn(ScreenRow::area(index, static_cast<int16_t>(row.x2 + kUnitGap), kRightEdge));
        backTo(page.screen);
    }
}

void walkPage(const Page& page) {
    openPage(page);
    for (size_t i = 0; i < page.layout.count; ++i) {
        const SettingRow& row = page.layout.rows[i];
        // A switch flips its setting at a tap and opens nothing.
        if (!row.readOnly && row.kind != SettingRow::Switch) {
            openRowEditor(page, row, static_cast<int>(i));
        }
    }
}

// The largest pattern of the channels' settings within their capacities, set with the output
// off (the settings on the way make patterns of their own) and then played. Channel 1's list
// comes first and makes room for the others' in the capacity.
void playLargestChannelPattern(const Scpi& scpi) {
    scpi.line(":SOUR:STAT OFF");
    scpi.line(WorstCasePattern::kClockLine);
    for (const WorstCasePattern::Setting& setting : WorstCasePattern::settings()) {
        scpi.line(setting.line);
        scpi.block(setting.blockHeader, doubleBlock(setting.durations));
    }
    scpi.line(":SOUR:STAT ON");
}

const Page& pageOf(tScreenId screen) {
    for (const Page& page : kPages) {
        if (page.screen == screen) {
            return page;
        }
    }
    return kPages[0];
}

} // namespace

void settle() {
    constexpr uint32_t kQuietMs = 20;
    constexpr int kQuietPasses = 5;
    sim::Spi& spi = sim::Board::instance().spi2();
    uint64_t sent = spi.bytesSent();
    uint32_t quietSince = HAL_GetTick();
    int quietPasses = 0;
    // A pass that finds nothing to do may move the virtual clock on to the next deadline, so
    // the quiet time is counted in passes too.
    while (HAL_GetTick() - quietSince < kQuietMs || quietPasses < kQuietPasses) {
        pass();
        ++quietPasses;
        if (spi.bytesSent() != sent) {
            sent = spi.bytesSent();
            quietSince = HAL_GetTick();
            quietPasses = 0;
        }
    }
    recordShown();
}

void navigate(const NavCmd& cmd) {
    TouchMonitor::forceNavigate(cmd);
    settle();
}

void tapOn(Touchscreen::rect area) {
    constexpr uint32_t kHoldMs = 60;
    sim::Board::instance().touch(sim::tapGesture((area.x1 + area.x2) / 2, (area.y1 + area.y2) / 2,
                                                 kHoldMs * sim::kMillisecond));
    const uint32_t start = HAL_GetTick();
    while (HAL_GetTick() - start < kHoldMs + 50) {
        pass();
    }
    settle();
}

const std::set<tScreenId>& screensShown() { return shown(); }

Commands& startScreens(ScpiParser& parser) {
    Commands& commands = startDatabase();
    ParseTable::bindFormat(parser);
    setScreenManager(INITGUI::InitializeScreens());
    ParseTable::sourstate.setValue(1, 0);
    return commands;
}

// Each with the generation pass the main loop runs after the command service.
std::string Scpi::line(const std::string& text) const {
    WatchdogTimer::Refresh();
    std::string reply = parseLine(parser, commands, text);
    GenerationPass::runPending();
    return reply;
}

std::string Scpi::block(const std::string& header, const std::vector<uint8_t>& data) const {
    WatchdogTimer::Refresh();
    std::string reply = parseBlock(parser, commands, header, data);
    GenerationPass::runPending();
    return reply;
}

void fillEveryList(const Scpi& scpi) {
    scpi.line(":CHAN1:MODE PTR;:CHAN1:PER ON");
    std::vector<uint8_t> durations;
    {
        sim::BoardScope harness; // the walk's own data, not the firmware's heap
        durations = doubleBlock(longDurations(ParseTable::kPulsetrainCapacity));
    }
    scpi.block(":CHAN1:PTR:DUR", durations);
    std::string bits;
    while (bits.size() < ParseTable::kTextCapacity) {
        bits += bits.size() % 2 == 0 ? '1' : '0';
    }
    for (unsigned long channel = 1; channel <= ParseTable::kChannels; ++channel) {
        const std::string prefix = ":SOUR:CHAN" + std::to_string(channel);
        scpi.line(prefix + ":UART:STR '" + std::string(ParseTable::kTextCapacity, 'U') + "'");
        scpi.line(prefix + ":BITS:STR '" + bits + "'");
    }
}

void playLargestPatterns(const Scpi& scpi, const Step& after) {
    // Written in appends of the most one write takes; the combined chunk holds all of it.
    scpi.line(":DPR ON");
    constexpr size_t kPairsPerWrite = (ParseTable::kDpDataCapacity - 1) / 2;
    for (size_t start = 0; start < kDpEntries; start += kPairsPerWrite) {
        const size_t pairs = std::min(kPairsPerWrite, kDpEntries - start);
        scpi.block(":DPR:DATA", dpDataBlock(static_cast<long>(start), pairs, 10000));
    }
    settle();
    after("direct-programming pattern of " + std::to_string(kDpEntries) + " entries");
    scpi.line(":DPR OFF");
    playLargestChannelPattern(scpi);
    settle();
    after("channel pattern of " +
          std::to_string(SignalGeneration::getTransitionlist().transitionCount()) + " transitions");
}

// The most a client can send of the pulse trains, as binary blocks with the main screen open:
// eight one-shot trains of 512 durations, all the capacity holds, each channel's an even number
// of ticks of its own at 200 MHz; every channel on, their pass, and a save, whose text is longer
// than the saved settings hold (refused with -254, the stored settings stay).
void playEightFullTrains(const Scpi& scpi, const Step& after) {
    constexpr size_t kPerChannel = ParseTable::kPulsetrainCapacity / ParseTable::kChannels;
    home();
    scpi.line(":SOUR:STAT OFF");
    scpi.line(WorstCasePattern::kClockLine);
    for (unsigned long channel = 1; channel <= ParseTable::kChannels; ++channel) {
        const std::string prefix = ":CHAN" + std::to_string(channel);
        std::vector<uint8_t> durations;
        {
            sim::BoardScope harness; // the walk's own data, not the firmware's heap
            durations = doubleBlock(std::vector<double>(
                kPerChannel, 2 * static_cast<double>(channel + 9) / WorstCasePattern::kClock));
        }
        scpi.line(prefix + ":MODE PTR;" + prefix + ":PER OFF");
        scpi.block(prefix + ":PTR:DUR", durations);
    }
    scpi.line(":SOUR:STAT ON");
    settle();
    after("eight pulse trains of " + std::to_string(kPerChannel) + " durations, " +
          std::to_string(SignalGeneration::getTransitionlist().transitionCount()) + " transitions");
    scpi.line("*SAV");
    // The answer is the error in quotes: "-254,"Media full..."".
    const std::string error = scpi.line(":SYST:ERR?");
    after("their save, answered " + error.substr(1, error.find(',') - 1));
}

void walkEveryScreen(const Step& after) {
    for (const MenuScreen& screen : kMenuScreens) {
        home();
        navigate(openScreen(screen.id, 0));
        after(std::string(screen.name) + " screen");
    }
    home();
    navigate(openScreen(EditorScreen::MainMenu, INITGUI::kMainMenuParameter,
                        callArgs("Menu", INITGUI::kMainMenuParameter, {0})));
    after("main menu");
    home();
    DbUtil::setStringParameter(ParamId::message, Error::All());
    navigate(openScreen(EditorScreen::Message, NavValue::NoArguments,
                        callArgs("Errors", ParamId::message, {0})));
    after("error messages");
    home();
    navigate(openScreen(ScreenId::Channels, ParamId::EditChannel,
                        callArgs("Edit Channels", ParamId::EditChannel, {0})));
    tapOn(kNextPage);
    after("channel overview, both pages");
    home();
    navigate(openScreen(ScreenId::Screensaver, 0));
    tapOn({0, 0, kRightEdge, 320});
    after("screensaver");
    for (const Page& page : kPages) {
        walkPage(page);
        after(std::string(page.name) + " page and its editors");
    }
    home();
}

void saveAndRecall(const Scpi& scpi, const Step& after) {
    const Page& page = pageOf(ScreenId::ChannelPulseTrain);
    openPage(page);
    tapOn(ScreenRow::area(0, page.layout.rows[0].x1, page.layout.rows[0].x2));
    scpi.line("*SAV");
    const auto& eeprom = sim::Board::instance().eeprom().contents();
    const uint32_t textLength =
        eeprom[4] | eeprom[5] << 8 | eeprom[6] << 16 | static_cast<uint32_t>(eeprom[7]) << 24;
    after("save (" + std::to_string(textLength) + " bytes of text)");
    scpi.line("*RCL");
    settle();
    after("recall");
    home();
}

// The list editor on the channel that holds every duration.
void openFullList(const Step& after) {
    const Page& page = pageOf(ScreenId::ChannelPulseTrain);
    openPage(page);
    tapOn(ScreenRow::area(0, page.layout.rows[0].x1, page.layout.rows[0].x2));
    after("list editor on " + std::to_string(ParseTable::kPulsetrainCapacity) + " durations");
    home();
}

void run(const Scpi& scpi, const Step& after) {
    fillEveryList(scpi);
    after("every list at its capacity");
    openFullList(after);
    playLargestPatterns(scpi, after);
    playEightFullTrains(scpi, after);
    playLargestChannelPattern(scpi);
    walkEveryScreen(after);
    saveAndRecall(scpi, after);
}

} // namespace InstrumentWalk
