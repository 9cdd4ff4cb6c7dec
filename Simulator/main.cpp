// kelvo-sim: the unmodified firmware running on the simulated board.
#include "Board/FirmwareEntry.h"
#include "Board/Png.h"
#include "FrontPanel.h"
#include "Options.h"
#include "Readiness.h"
#include "ScriptRunner.h"
#include "UsbipServer.h"
#include "VcdWriter.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <system_error>
#include <unistd.h>

namespace {

sim::Cpu* g_cpu = nullptr;

void powerOff(int) {
    if (g_cpu != nullptr) {
        g_cpu->requestStop(sim::StopCause::PowerOff);
    }
}

// The console file is started afresh at power-on and continued after a reset.
int openConsole(const std::string& path, bool powerOn) {
    if (path == "-") {
        return STDOUT_FILENO;
    }
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (powerOn ? O_TRUNC : O_APPEND);
    int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) {
        std::fprintf(stderr, "kelvo-sim: cannot open console file %s\n", path.c_str());
    }
    return fd;
}

// The directory that keeps the backup registers and the EEPROM, made with its parents if need
// be; false, with the reason on standard error, when it cannot be made or written to.
bool makeStateDirectory(const std::string& path) {
    if (path.empty()) {
        return true;
    }
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (!error && !std::filesystem::is_directory(path, error)) {
        error = std::make_error_code(std::errc::not_a_directory);
    }
    if (!error && access(path.c_str(), W_OK | X_OK) != 0) {
        error = std::error_code(errno, std::generic_category());
    }
    if (error) {
        std::fprintf(stderr, "kelvo-sim: cannot make the state directory %s: %s\n", path.c_str(),
                     error.message().c_str());
    }
    return !error;
}

sim::TouchAction touchAction(sim::FrontPanel::TouchAction action) {
    switch (action) {
    case sim::FrontPanel::TouchAction::Press:
        return sim::TouchAction::Press;
    case sim::FrontPanel::TouchAction::Move:
        return sim::TouchAction::Move;
    case sim::FrontPanel::TouchAction::Release:
        break;
    }
    return sim::TouchAction::Release;
}

// The port a reset's re-executed process serves the front panel on: the one bound before, so
// that open pages reconnect, also when any free port was asked for.
constexpr const char* kHttpPortVariable = "KELVO_SIM_HTTP_PORT";

std::unique_ptr<sim::FrontPanel> startFrontPanel(sim::Board& board,
                                                 const sim::SimOptions& options) {
    int port = options.httpPort;
    if (const char* kept = std::getenv(kHttpPortVariable); kept != nullptr && port == 0) {
        port = std::atoi(kept);
    }
    auto panel = std::make_unique<sim::FrontPanel>(board, options.vcdPeriods);
    if (!board.config().touchAbsent) {
        panel->setTouchHandler([&board](sim::FrontPanel::TouchAction action, int x, int y) {
            board.touchController().play({{touchAction(action), x, y, 0}});
        });
    }
    int bound = panel->start(port);
    if (bound < 0 && port != options.httpPort) {
        bound = panel->start(options.httpPort); // the port kept is taken: any free one
    }
    if (bound < 0) {
        std::fprintf(stderr, "kelvo-sim: cannot serve the front panel on 127.0.0.1:%d: %s\n", port,
                     std::strerror(errno));
        return nullptr;
    }
    setenv(kHttpPortVariable, std::to_string(bound).c_str(), 1);
    std::fprintf(stderr, "kelvo-sim: front panel on http://127.0.0.1:%d/\n", bound);
    sim::FrontPanel* served = panel.get();
    board.setBeforeReexecute([served] { served->stop(); });
    return panel;
}

std::unique_ptr<sim::UsbipServer> startUsbip(sim::Board& board, uint16_t port) {
    auto server =
        std::make_unique<sim::UsbipServer>(board.usbHost(), port, board.boot().isPowerOn());
    if (!server->ok()) {
        std::fprintf(stderr, "kelvo-sim: cannot serve USB/IP on 127.0.0.1:%u: %s\n", port,
                     std::strerror(errno));
        return nullptr;
    }
    std::fprintf(stderr, "kelvo-sim: USB/IP server 127.0.0.1:%u, bus id %s\n", server->port(),
                 sim::UsbipServer::kBusId);
    server->start();
    return server;
}

} // namespace

int main(int argc, char** argv) {
    // Everything the simulator does on this thread is the board's, except the firmware itself
    // (runProcess): its options, the bridges, the front panel's routes, the pictures.
    sim::BoardScope simulator;
    int exitStatus = 0;
    std::optional<sim::SimOptions> options = sim::parseOptions(argc, argv, exitStatus);
    if (!options) {
        return exitStatus;
    }
    sim::BootState boot = sim::BootState::fromEnvironment();
    if (!options->console.empty()) {
        options->board.consoleFd = openConsole(options->console, boot.isPowerOn());
        if (options->board.consoleFd < 0) {
            return 2;
        }
    }
    if (options->scratchState) {
        options->board.stateDir = sim::ScriptRunner::scratchStateDir(boot.isPowerOn());
    }
    // What the command line asks for and cannot be had ends the run before the instrument starts.
    if (!makeStateDirectory(options->board.stateDir)) {
        return 1;
    }
    sim::Board& board = sim::Board::create(options->board, boot);
    g_cpu = &board.cpu();
    std::unique_ptr<sim::FrontPanel> panel;
    if (options->httpPort >= 0 && !(panel = startFrontPanel(board, *options))) {
        return 1;
    }
    if (!options->vcd.empty()) {
        sim::VcdWriter vcd(options->vcd, options->vcdPeriods);
        board.fpga().addRunObserver([vcd](const sim::Fpga::Run& run) { vcd.write(run); });
    }
    // The USB port has one host: a script's runner, USB/IP clients, or the simulator's own
    // bridges.
    std::unique_ptr<sim::ScriptRunner> script;
    std::unique_ptr<sim::UsbBridges> usb;
    std::unique_ptr<sim::UsbipServer> usbip;
    if (!options->script.empty()) {
        if (!(script = sim::ScriptRunner::load(board, options->script))) {
            sim::ScriptRunner::removeScratchStateDir(options->board.stateDir);
            return 1;
        }
        script->start();
    } else {
        sim::announceReadiness(board);
    }
    if (options->usbipPort && !(usbip = startUsbip(board, *options->usbipPort))) {
        return 1;
    }
    if (!usbip && !script) {
        usb = std::make_unique<sim::UsbBridges>(board, options->usb);
        if (!usb->ok()) {
            return 1;
        }
        usb->start();
    }
    std::signal(SIGINT, powerOff);
    std::signal(SIGTERM, powerOff);
    exitStatus = board.runProcess(kelvo_firmware_main, argv);
    if (script && exitStatus == 0) {
        exitStatus = script->exitStatus();
    }
    if (options->scratchState) {
        sim::ScriptRunner::removeScratchStateDir(options->board.stateDir);
    }
    std::fprintf(stderr, "kelvo-sim: firmware heap at power-off: %zu bytes in use, peak %zu\n",
                 sim::HeapMonitor::inUse(), sim::HeapMonitor::peak());
    std::fprintf(stderr,
                 "kelvo-sim: firmware stack at its deepest: %zu bytes (the host's frames)\n",
                 sim::StackDepth::deepest());
    if (!options->screenshot.empty() && !sim::writePng(options->screenshot, board.lcd().screen())) {
        exitStatus = 1;
    }
    // The bridges' threads still use the board: end the process without taking it down.
    if (usb) {
        usb->powerOff();
    }
    std::fflush(nullptr);
    std::_Exit(exitStatus);
}
