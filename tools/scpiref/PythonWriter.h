// The command table as a Python module of plain data, from which the driver builds its
// commands and validators.
#pragma once

#include "CommandModel.h"

#include <string>
#include <vector>

namespace scpiref {

std::string pythonTable(const std::vector<CommandInfo>& commands,
                        const std::string& firmwareVersion);

} // namespace scpiref
