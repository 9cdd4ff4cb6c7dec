// The value fields of the saved-settings records, shared by the scalar and list parameters.
#pragma once

#include "Blob.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace ValueText {

inline void append(Blob& blob, long value) { blob << value; }

// The fewest significant digits, at most seventeen, that read back as the same double.
inline void append(Blob& blob, double value) {
    char buffer[Blob::realFieldLimit + 1];
    int length = 0;
    for (int digits = 15; digits <= 17; ++digits) {
        length = std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
        if (std::strtod(buffer, nullptr) == value) {
            break;
        }
    }
    blob << std::string_view(buffer, static_cast<size_t>(length));
}

inline void append(Blob& blob, const std::string& value) { blob << value; }

// Whether the value reads back exactly from its field: numbers always do; a string only
// without TAB and LF, which would end its field early, and within the reader's limit.
template <typename T> bool fits(const T&) { return true; }

inline bool fits(const std::string& value) {
    return value.size() <= Blob::stringFieldLimit &&
           value.find_first_of("\t\n") == std::string::npos;
}

inline bool read(Blob& blob, long& out) {
    blob >> out;
    return blob.good();
}

inline bool read(Blob& blob, double& out) {
    std::string field;
    if (!blob.readField(field, Blob::realFieldLimit) || field.empty()) {
        return false;
    }
    char* end = nullptr;
    out = std::strtod(field.c_str(), &end);
    return end == field.c_str() + field.size();
}

inline bool read(Blob& blob, std::string& out) {
    blob >> out;
    return blob.good();
}

} // namespace ValueText
