#pragma once

#include <string>
#include <vector>

namespace sim {

// One program message of a lab script and the line of the file it came from (1 for the first).
struct ScriptLine {
    unsigned number = 0;
    std::string text;
};

// The program messages of a script: one per line (ended by LF or CR LF), trailing blanks cut
// off; blank lines and comment lines (whose first character other than a blank is '#') are left
// out. A '#' further on is the instrument's (block data, #H numbers), not a comment.
std::vector<ScriptLine> scriptLines(const std::string& text);

// Whether the instrument answers message: one of its program message units is a query, its
// header ending in '?'. Quoted strings and block data are passed over as the parser passes
// them, so a '?' or ';' inside them counts for nothing.
bool isQuery(const std::string& message);

} // namespace sim
