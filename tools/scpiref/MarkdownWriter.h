// The programming reference in Markdown: syntax, every command by chapter, the status
// registers and the error list.
#pragma once

#include "CommandModel.h"

#include <string>
#include <vector>

namespace scpiref {

std::string markdownReference(const std::vector<CommandInfo>& commands,
                              const std::string& firmwareVersion);

} // namespace scpiref
