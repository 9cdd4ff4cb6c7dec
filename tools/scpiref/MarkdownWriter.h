// The programming manual in Markdown: the hand-written chapters with their exchanges, every
// command by chapter (forms, value, answer, refusals, an example), the errors seen and an index
// of headers.
#pragma once

#include "CommandModel.h"
#include "ManualRun.h"

#include <string>
#include <vector>

namespace scpiref {

// The manual from the commands, the run of its script and the chapters in chapterDir
// (syntax.md, generation.md, status.md, sequences.md, errors.md). False, with the reason in
// error, when a command has no example, an example is shown nowhere or a chapter names an
// example the script does not have.
bool markdownReference(const std::vector<CommandInfo>& commands, const std::string& firmwareVersion,
                       const ManualRun& run, const std::string& chapterDir, std::string& text,
                       std::string& error);

} // namespace scpiref
