#pragma once

#include <cstring>
#include <string>
#include <vector>

// A definite-length block of the doubles, little-endian as the host sends them.
inline std::string doubleBlock(const std::vector<double>& values) {
    std::string bytes(values.size() * sizeof(double), '\0');
    std::memcpy(bytes.data(), values.data(), bytes.size());
    const std::string count = std::to_string(bytes.size());
    return "#" + std::to_string(count.size()) + count + bytes;
}

// The ASCII answer of a list of reals: "%f" items separated by ','.
inline std::string realList(size_t count, const char* item) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += (i == 0 ? "" : ",") + std::string(item);
    }
    return text;
}
