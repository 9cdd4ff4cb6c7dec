#include "ScpiLine.h"

#include <algorithm>
#include <cstring>
#include <vector>

std::string parseLine(ScpiParser& parser, Commands& commands, const std::string& line) {
    std::vector<unsigned char> entry(line.begin(), line.end());
    entry.push_back(0);
    std::vector<unsigned char> reply;
    parser.parse(commands, ByteView(entry.data(), entry.size()), reply);
    return std::string(reply.begin(), reply.end());
}

std::string parseBlock(ScpiParser& parser, Commands& commands, const std::string& header,
                       const std::vector<uint8_t>& data) {
    const std::string count = std::to_string(data.size());
    // The digit after # tells how many digits the count has: 130 bytes are announced as "#3130".
    std::string replies =
        parseLine(parser, commands, header + " #" + std::to_string(count.size()) + count);
    // 130 bytes go out as entries of 64, 64 and 2; empty data sends the header alone, ending in
    // "#10".
    for (size_t at = 0; at < data.size(); at += 64) {
        const size_t n = std::min<size_t>(64, data.size() - at);
        replies +=
            parseLine(parser, commands, std::string(data.begin() + at, data.begin() + at + n));
    }
    return replies;
}

std::vector<uint8_t> dpDataBlock(long start, size_t pairs, int32_t ticks) {
    std::vector<uint8_t> bytes;
    auto append = [&bytes](uint32_t word) {
        // Lowest byte first: 300 (0x12C) becomes 2C 01 00 00.
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<uint8_t>(word >> (8 * i)));
        }
    };
    append(static_cast<uint32_t>(start));
    for (size_t i = 0; i < pairs; ++i) {
        // The state returns to 0 after 255, so pair 256 repeats pair 0. The block is 4 + 8 * pairs
        // bytes long.
        append(static_cast<uint32_t>(i % 256));
        append(static_cast<uint32_t>(ticks));
    }
    return bytes;
}

std::vector<uint8_t> doubleBlock(const std::vector<double>& values) {
    std::vector<uint8_t> bytes(values.size() * sizeof(double));
    if (!values.empty()) {
        std::memcpy(bytes.data(), values.data(), bytes.size());
    }
    return bytes;
}
