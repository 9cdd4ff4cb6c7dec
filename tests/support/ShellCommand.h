#pragma once

#include <string>

// What a shell command writes to its standard output (a decoder run on a dump, `command -v`);
// empty when it cannot be started.
std::string commandOutput(const std::string& command);
