#include "UsbBridges.h"

#include "Board/Board.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace sim {

namespace {

// Enumeration waits this long (simulated) for the firmware to connect, then tries again.
constexpr Nanos kConnectWait = 10 * kSecond;

// Replaces a symlink at path (never another kind of file) with one to target.
void linkTo(const std::string& target, const std::string& path) {
    struct stat info {};
    // lstat looks at the link itself, so a link left dangling by an earlier terminal is replaced
    // too.
    if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        unlink(path.c_str());
    }
    // Fails if another kind of file holds the path; the terminal stays usable under its own name.
    if (symlink(target.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "kelvo-sim: cannot link %s to %s\n", path.c_str(), target.c_str());
    }
}

} // namespace

UsbBridges::UsbBridges(Board& board, const UsbBridgeOptions& options)
    : m_board(board), m_options(options) {
    const bool powerOn = board.boot().isPowerOn();
    if (m_options.usbtmcPort) {
        m_usbtmc =
            std::make_unique<UsbtmcSocketBridge>(board.usbHost(), *m_options.usbtmcPort, powerOn);
        if (!m_usbtmc->ok()) {
            std::fprintf(stderr, "kelvo-sim: cannot serve the USBTMC socket on 127.0.0.1:%u: %s\n",
                         *m_options.usbtmcPort, std::strerror(errno));
            return; // the run ends here
        }
    }
    m_cdc = std::make_unique<CdcPtyBridge>(board.usbHost(), powerOn);
    if (m_cdc->ok()) {
        std::fprintf(stderr, "kelvo-sim: CDC serial port %s\n", m_cdc->path().c_str());
        if (!m_options.cdcLink.empty()) {
            linkTo(m_cdc->path(), m_options.cdcLink);
        }
    }
    if (m_usbtmc) {
        std::fprintf(stderr, "kelvo-sim: USBTMC socket 127.0.0.1:%u\n", m_usbtmc->port());
    }
}

void UsbBridges::powerOff() {
    if (!m_options.cdcLink.empty()) {
        unlink(m_options.cdcLink.c_str());
    }
}

void UsbBridges::start() {
    std::thread([this] { run(); }).detach();
}

void UsbBridges::run() {
    // Retries without limit, so a firmware that connects late still gets its bridges.
    while (!m_board.usbHost().enumerate(kConnectWait)) {
    }
    if (m_cdc->ok()) {
        m_cdc->start();
    }
    if (m_usbtmc && m_usbtmc->ok()) {
        m_usbtmc->start();
    }
}

} // namespace sim
