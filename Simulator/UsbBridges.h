#pragma once

#include "CdcPtyBridge.h"
#include "UsbtmcSocketBridge.h"

#include <memory>
#include <optional>
#include <string>

namespace sim {

class Board;

struct UsbBridgeOptions {
    std::string cdcLink;                // a symlink to the CDC pseudo-terminal; empty: none
    std::optional<uint16_t> usbtmcPort; // the USBTMC socket's port (0: any free one)
};

// The host side of the simulator's USB port: enumerates the device as an operating system would
// once the firmware connects it, then runs the CDC and USBTMC bridges on it. The terminal's
// path and the socket's port are printed on standard error at every boot.
class UsbBridges {
public:
    // Lives until the process ends: its threads keep using the board.
    UsbBridges(Board& board, const UsbBridgeOptions& options);
    // Whether the USBTMC socket, if asked for, has its port; else the reason is on standard
    // error and the bridges must not be started.
    bool ok() const { return !m_usbtmc || m_usbtmc->ok(); }
    // Starts enumerating in the background; the bridges follow.
    void start();
    // The instrument is switched off: the terminal's symlink goes with it. (A reset re-executes
    // the process and keeps it.)
    void powerOff();

private:
    void run();

    Board& m_board;
    UsbBridgeOptions m_options;
    std::unique_ptr<CdcPtyBridge> m_cdc;
    std::unique_ptr<UsbtmcSocketBridge> m_usbtmc;
};

} // namespace sim
