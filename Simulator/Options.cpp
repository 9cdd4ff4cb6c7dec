#include "Options.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdlib>

namespace sim {

namespace {

// Eight digits make one word, the first word first: "0000000100000002000000ff" gives 1, 2 and 255.
// The length and digit checks come first, so std::stoul cannot throw, and uid is untouched when
// they fail.
bool parseUid(const std::string& text, std::array<uint32_t, 3>& uid) {
    if (text.size() != 24 ||
        text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        return false;
    }
    for (int word = 0; word < 3; ++word) {
        uid[word] = static_cast<uint32_t>(std::stoul(text.substr(8 * word, 8), nullptr, 16));
    }
    return true;
}

// Rounds to the nearest unit: a decimal fraction is often slightly below its value as a double,
// and truncating would lose one.
Nanos toNanos(double seconds) { return static_cast<Nanos>(std::llround(seconds * kSecond)); }

bool isAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

} // namespace

std::string defaultStateDir() {
    if (const char* state = std::getenv("XDG_STATE_HOME"); isAbsolute(state)) {
        return std::string(state) + "/kelvo";
    }
    if (const char* home = std::getenv("HOME"); isAbsolute(home)) {
        return std::string(home) + "/.local/state/kelvo";
    }
    return std::string();
}

std::optional<SimOptions> parseOptions(int argc, char** argv, int& exitStatus) {
    SimOptions options;
    options.board.stateDir = defaultStateDir();
    options.board.clock = ClockMode::Real;
    options.board.captureConsole = false;

    CLI::App app{"kelvo-sim: the Kelvo pulse and pattern generator on a simulated board"};
    app.option_defaults()->always_capture_default();
    auto* stateOption =
        app.add_option("--state-dir", options.board.stateDir,
                       "Directory keeping the backup registers and the EEPROM across runs");
    std::map<std::string, ClockMode> clocks{{"real", ClockMode::Real},
                                            {"virtual", ClockMode::Virtual}};
    auto* clockOption =
        app.add_option("--clock", options.board.clock,
                       "real: time follows the host clock; virtual: simulated time only")
            ->transform(CLI::CheckedTransformer(clocks, CLI::ignore_case))
            ->default_str("real");
    double runFor = 0;
    auto* runForOption =
        app.add_option("--run-for", runFor, "Power off after this many simulated seconds")
            ->check(CLI::PositiveNumber);
    auto* consoleOption = app.add_option("--console", options.console,
                                         "Debug console output: a file, or - for stdout");
    std::string uid;
    app.add_option("--uid", uid, "96-bit unique device ID: 24 hex digits, words 0, 1, 2")
        ->check(CLI::Validator(
            [](std::string& text) {
                std::array<uint32_t, 3> words;
                return parseUid(text, words) ? std::string() : "must be 24 hex digits";
            },
            "HEX"));
    app.add_flag("--power-loss", options.board.powerLoss,
                 "Start with the backup domain cleared, as after a power loss");
    app.add_flag("--eeprom-absent", options.board.eepromAbsent,
                 "Run without the EEPROM: nothing answers at its I2C address");
    app.add_option(
        "--vcd", options.vcd,
        "Write the FPGA's outputs ch1..ch8 and the marker as a value-change dump to this file, "
        "afresh each time a pattern starts");
    app.add_option("--vcd-periods", options.vcdPeriods,
                   "Sequences of a periodic pattern in the value-change dumps (--vcd and the "
                   "front panel's)")
        ->check(CLI::Range(1u, 100000u));
    app.add_flag("--fpga-absent", options.board.fpgaAbsent,
                 "The FPGA is not fitted: nothing answers on its command link");
    app.add_flag("--touch-absent", options.board.touchAbsent,
                 "The touch controller is not fitted: nothing answers at its I2C address");
    auto* httpOption =
        app.add_option("--http", options.httpPort,
                       "Serve the front panel on http://127.0.0.1:PORT/ (0: any free port)")
            ->check(CLI::Range(0, 65535))
            ->default_str("none");
    app.add_option("--screenshot", options.screenshot,
                   "Write what the display shows to this PNG file at power-off");
    auto* cdcLinkOption =
        app.add_option("--cdc-link", options.usb.cdcLink,
                       "Make a symlink at this path to the CDC serial port's pseudo-terminal");
    uint16_t usbtmcPort = 0;
    auto* usbtmcOption = app.add_option(
        "--usbtmc-port", usbtmcPort,
        "Serve the USBTMC function as a raw SCPI socket on 127.0.0.1 at this port (0: any free "
        "port; the port is printed)");
    uint16_t usbipPort = 0;
    auto* usbipOption =
        app.add_option("--usbip", usbipPort,
                       "Export the USB device over USB/IP on 127.0.0.1 at this port, bus id 1-1 "
                       "(0: any free port; the port is printed), instead of the CDC terminal and "
                       "the USBTMC socket")
            ->excludes(cdcLinkOption)
            ->excludes(usbtmcOption);
    uint64_t irqStressSeed = 0;
    auto* stressOption = app.add_option(
        "--irq-stress", irqStressSeed,
        "Interrupt-stress mode with this seed: interrupts also after every peripheral read, and "
        "pending interrupts held back at pseudo-random interrupt points");
    double hangAfter = 0;
    auto* hangOption =
        app.add_option("--hang-after", hangAfter,
                       "Test hook: the first boot's main loop hangs after this many seconds")
            ->check(CLI::NonNegativeNumber);
    app.add_option("--script", options.script,
                   "Run the SCPI lines of this file (- for standard input) in virtual time on a "
                   "fresh instrument, print each answer and error with its line, then power "
                   "off; exit status 3 when a line raised an error")
        ->excludes(clockOption)
        ->excludes(runForOption)
        ->excludes(httpOption)
        ->excludes(cdcLinkOption)
        ->excludes(usbtmcOption)
        ->excludes(usbipOption)
        ->excludes(hangOption);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        exitStatus = app.exit(help);
        return std::nullopt;
    } catch (const CLI::ParseError& error) {
        app.exit(error);
        exitStatus = 2;
        return std::nullopt;
    }
    if (runForOption->count() > 0) {
        options.board.runFor = toNanos(runFor);
    }
    if (stressOption->count() > 0) {
        options.board.irqStressSeed = irqStressSeed;
    }
    if (hangOption->count() > 0) {
        options.board.hangAfter = toNanos(hangAfter);
    }
    if (usbtmcOption->count() > 0) {
        options.usb.usbtmcPort = usbtmcPort;
    }
    if (usbipOption->count() > 0) {
        options.usbipPort = usbipPort;
    }
    if (!uid.empty()) {
        parseUid(uid, options.board.uid);
    }
    if (!options.script.empty()) {
        // A script checks what the instrument does from the factory, and its answers are the
        // output: a state directory of the run's own and no console unless asked for.
        options.board.clock = ClockMode::Virtual;
        options.scratchState = stateOption->count() == 0;
        if (consoleOption->count() == 0) {
            options.console.clear();
        }
    }
    return options;
}

} // namespace sim
