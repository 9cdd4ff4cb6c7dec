// Rendering one value with a printf format held as data (a field's format, a parameter's display
// format). The format is checked first: it must hold exactly one conversion that fits the
// value's type, so that a wrong format can never read an argument that was not passed.
#pragma once

#include <string>

// The value rendered with format, or with fallback when format does not fit; at most 99
// characters.
std::string formatValue(const std::string& format, long value, const char* fallback = "%d");
std::string formatValue(const std::string& format, double value, const char* fallback = "%f");
std::string formatValue(const std::string& format, const std::string& value,
                        const char* fallback = "%s");
