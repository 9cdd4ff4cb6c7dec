#pragma once

#include "Board/Board.h"

#include <optional>
#include <string>

namespace sim {

struct SimOptions {
    BoardConfig board;
    std::string console = "-"; // a file, or - for standard output
};

// Parses the command line. On --help, or a malformed command line, the message is printed and
// exitStatus holds the status to exit with (0 for --help, 2 for an error).
std::optional<SimOptions> parseOptions(int argc, char** argv, int& exitStatus);

} // namespace sim
