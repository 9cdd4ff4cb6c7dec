// The value fields of the saved-settings records, shared by the scalar and list parameters.
#pragma once

#include "Blob.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace ValueText {

inline void append(std::string& text, long value) { text += std::to_string(value); }

// Seventeen significant digits read back to the same double.
inline void append(std::string& text, double value) {
    char buffer[Blob::realFieldLimit + 1];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    text += buffer;
}

inline void append(std::string& text, const std::string& value) { text += value; }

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
