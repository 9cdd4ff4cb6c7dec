#include "ScpiLine.h"

#include "Board/Heap.h"

#include <vector>

std::string parseLine(ScpiParser& parser, Commands& commands, const std::string& line) {
    // The entry stands for the line assembler's static queue slot, and the reply for what the
    // transmit FIFO takes: neither is the firmware's heap.
    std::vector<unsigned char> entry;
    {
        sim::BoardScope harness;
        entry.assign(line.begin(), line.end());
        entry.push_back(0);
    }
    const std::vector<unsigned char> reply =
        parser.parse(commands, ByteView(entry.data(), entry.size()));
    sim::BoardScope harness;
    return std::string(reply.begin(), reply.end());
}
