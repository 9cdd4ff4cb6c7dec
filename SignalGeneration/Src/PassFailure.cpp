#include "PassFailure.h"

#include <cstdarg>
#include <cstdio>

char PassFailure::s_text[PassFailure::kTextSize] = "";

void PassFailure::set(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(s_text, sizeof s_text, format, arguments);
    va_end(arguments);
}

void PassFailure::formatSeconds(double seconds, char* text, size_t size) {
    struct Unit {
        double factor;
        const char* name;
    };
    static const Unit kUnits[] = {{1, "s"}, {1e3, "ms"}, {1e6, "us"}, {1e9, "ns"}};
    const Unit* unit = &kUnits[3];
    for (const Unit& u : kUnits) {
        if (seconds * u.factor >= 1) {
            unit = &u;
            break;
        }
    }
    std::snprintf(text, size, "%.4g %s", seconds * unit->factor, unit->name);
}
