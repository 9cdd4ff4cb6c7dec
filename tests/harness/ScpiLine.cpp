#include "ScpiLine.h"

#include <vector>

std::string parseLine(ScpiParser& parser, Commands& commands, const std::string& line) {
    std::vector<unsigned char> entry(line.begin(), line.end());
    entry.push_back(0);
    const std::vector<unsigned char> reply =
        parser.parse(commands, ByteView(entry.data(), entry.size()));
    return std::string(reply.begin(), reply.end());
}
