// What the command table itself cannot say: the purpose of each command, the chapters the
// reference groups them into, and the prose around them. The generator refuses to write a
// reference in which a registered command has no description or a description names none.
#pragma once

#include <string>
#include <vector>

namespace scpiref {

struct Group {
    std::vector<std::string> prefixes; // a command belongs to the group of its longest prefix
    const char* title;
    const char* intro;
};

// The chapters, in the order of the reference.
const std::vector<Group>& groups();
// The group of a header pattern; null when no prefix matches.
const Group* groupOf(const std::string& pattern);

// One or two sentences on what the command does; null for a pattern without description.
const char* descriptionOf(const std::string& pattern);
// Every pattern that has a description.
std::vector<std::string> describedPatterns();

} // namespace scpiref
