// kelvo-sim: the unmodified firmware running on the simulated board.
#include "Board/FirmwareEntry.h"
#include "Options.h"
#include "VcdWriter.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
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

} // namespace

int main(int argc, char** argv) {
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
    if (!options->vcd.empty()) {
        sim::VcdWriter vcd(options->vcd, options->vcdPeriods);
        board.fpga().setRunObserver([vcd](const sim::Fpga::Run& run) { vcd.write(run); });
    }
    sim::UsbBridges usb(board, options->usb);
    usb.start();
    std::signal(SIGINT, powerOff);
    std::signal(SIGTERM, powerOff);
    exitStatus = board.runProcess(kelvo_firmware_main, argv);
    // The bridges' threads still use the board: end the process without taking it down.
    usb.powerOff();
    std::fflush(nullptr);
    std::_Exit(exitStatus);
}
