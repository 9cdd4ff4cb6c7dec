#include "ValueFormat.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

constexpr size_t kTextSize = 100;

enum class Kind { Integer, Real, Text };

struct Conversion {
    bool valid = false;
    bool isLong = false; // the integer conversion takes a long
};

bool fits(Kind kind, char conversion) {
    switch (kind) {
    case Kind::Integer:
        return std::strchr("diouxX", conversion) != nullptr;
    case Kind::Real:
        return std::strchr("fFeEgGaA", conversion) != nullptr;
    case Kind::Text:
        return conversion == 's';
    }
    return false;
}

// Skips flags, field width and precision (no '*': they would take arguments of their own).
const char* skipSpecification(const char* p) {
    while (*p != '\0' && std::strchr("-+ #0", *p) != nullptr) {
        ++p;
    }
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        ++p;
    }
    if (*p == '.') {
        ++p;
        while (std::isdigit(static_cast<unsigned char>(*p))) {
            ++p;
        }
    }
    return p;
}

Conversion inspect(const char* format, Kind kind) {
    Conversion found;
    int conversions = 0;
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') {
            continue;
        }
        if (p[1] == '%') {
            ++p;
            continue;
        }
        p = skipSpecification(p + 1);
        bool isLong = false;
        if (*p == 'l' && kind == Kind::Integer) {
            isLong = true;
            ++p;
        }
        if (!fits(kind, *p)) {
            return {};
        }
        found.isLong = isLong;
        ++conversions;
    }
    found.valid = conversions == 1;
    return found;
}

// Formats with a format that inspect() accepted.
template <typename T> std::string render(const char* format, T value) {
    char text[kTextSize];
    // The format is data, checked above to take exactly one argument of this type.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(text, sizeof text, format, value);
#pragma GCC diagnostic pop
    return text;
}

const char* chooseFormat(const std::string& format, const char* fallback, Kind kind,
                         Conversion& conversion) {
    conversion = inspect(format.c_str(), kind);
    if (conversion.valid) {
        return format.c_str();
    }
    conversion = inspect(fallback, kind);
    return fallback;
}

} // namespace

std::string formatValue(const std::string& format, long value, const char* fallback) {
    Conversion conversion;
    const char* chosen = chooseFormat(format, fallback, Kind::Integer, conversion);
    if (!conversion.valid) {
        return {};
    }
    return conversion.isLong ? render(chosen, value) : render(chosen, static_cast<int>(value));
}

std::string formatValue(const std::string& format, double value, const char* fallback) {
    Conversion conversion;
    const char* chosen = chooseFormat(format, fallback, Kind::Real, conversion);
    return conversion.valid ? render(chosen, value) : std::string();
}

std::string formatValue(const std::string& format, const std::string& value, const char* fallback) {
    Conversion conversion;
    const char* chosen = chooseFormat(format, fallback, Kind::Text, conversion);
    return conversion.valid ? render(chosen, value.c_str()) : std::string();
}
