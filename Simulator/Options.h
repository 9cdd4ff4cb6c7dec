#pragma once

#include "Board/Board.h"
#include "UsbBridges.h"

#include <optional>
#include <string>

namespace sim {

struct SimOptions {
    BoardConfig board;
    std::string console = "-"; // a file, - for standard output, or empty: nowhere
    std::string vcd;           // where to dump the FPGA's outputs; empty: no dump
    unsigned vcdPeriods = 2;   // sequences of a periodic pattern in the dump
    int httpPort = -1;         // the front panel's port on 127.0.0.1; 0: any free one; -1: none
    std::string screenshot;    // where to write the screen at power-off; empty: nowhere
    UsbBridgeOptions usb;
    std::optional<uint16_t> usbipPort; // export the USB device over USB/IP instead of the bridges
    std::string script; // SCPI lines to run in virtual time (- for standard input); empty: none
    bool scratchState = false; // a script without --state-dir: a state directory of its own
};

// Where the instrument keeps its state unless told otherwise: $XDG_STATE_HOME/kelvo, else
// $HOME/.local/state/kelvo; empty (nothing kept) when neither names an absolute directory.
std::string defaultStateDir();

// Parses the command line. On --help, or a malformed command line, the message is printed and
// exitStatus holds the status to exit with (0 for --help, 2 for an error).
std::optional<SimOptions> parseOptions(int argc, char** argv, int& exitStatus);

} // namespace sim
