// kelvo-sim: the unmodified firmware running on the simulated board.
#include "Board/FirmwareEntry.h"
#include "Board/Png.h"
#include "FrontPanel.h"
#include "Options.h"
#include "UsbipServer.h"
#include "VcdWriter.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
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
        std::fprintf(stderr, "kelvo-sim: cannot serve the front panel on port %d\n", port);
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
    options->board.consoleFd = openConsole(options->console, boot.isPowerOn());
    if (options->board.consoleFd < 0) {
        return 2;
    }
    sim::Board& board = sim::Board::create(options->board, boot);
    g_cpu = &board.cpu();
    std::unique_ptr<sim::FrontPanel> panel;
    if (options->httpPort >= 0 && !(panel = startFrontPanel(board, *options))) {
        return 2;
    }
    if (!options->vcd.empty()) {
        sim::VcdWriter vcd(options->vcd, options->vcdPeriods);
        board.fpga().addRunObserver([vcd](const sim::Fpga::Run& run) { vcd.write(run); });
    }
    // The USB port has one host: USB/IP clients, or the simulator's own bridges.
    std::unique_ptr<sim::UsbBridges> usb;
    std::unique_ptr<sim::UsbipServer> usbip;
    if (options->usbipPort && !(usbip = startUsbip(board, *options->usbipPort))) {
        return 2;
    }
    if (!usbip) {
        usb = std::make_unique<sim::UsbBridges>(board, options->usb);
        usb->start();
    }
    std::signal(SIGINT, powerOff);
    std::signal(SIGTERM, powerOff);
    exitStatus = board.runProcess(kelvo_firmware_main, argv);
    std::fprintf(stderr, "kelvo-sim: firmware heap at power-off: %zu bytes in use, peak %zu\n",
                 sim::HeapMonitor::inUse(), sim::HeapMonitor::peak());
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
