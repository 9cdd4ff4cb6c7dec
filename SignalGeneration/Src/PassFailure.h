// Why the last generation pass failed, in words and numbers for the error it is reported with.
#pragma once

#include <cstddef>

class PassFailure {
public:
    static constexpr size_t kTextSize = 128;

    // printf-style; the text is cut to kTextSize - 1 characters.
    static void set(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void clear() { s_text[0] = '\0'; }
    // Empty while no failure was recorded since the last clear().
    static const char* text() { return s_text; }

    // A time as "3.144 s", "503 us" or "12.5 ns", four significant digits, into text.
    static void formatSeconds(double seconds, char* text, size_t size);

private:
    static char s_text[kTextSize];
};
