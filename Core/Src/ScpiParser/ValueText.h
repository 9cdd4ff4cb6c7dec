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

// A string is written as it is, but TAB and LF would end its field early and the reader takes
// at most stringFieldLimit characters: such values are cut and those characters become spaces,
// so that the record stays readable.
inline void append(std::string& text, const std::string& value) {
    const size_t length =
        value.size() < Blob::stringFieldLimit ? value.size() : Blob::stringFieldLimit;
    for (size_t i = 0; i < length; ++i) {
        const char c = value[i];
        text += (c == '\t' || c == '\n') ? ' ' : c;
    }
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
