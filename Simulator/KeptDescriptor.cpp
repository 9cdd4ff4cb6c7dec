/*
 * Hands a descriptor's number to the re-executed process through the environment, and checks it on
 * the way back.
 */
#include "KeptDescriptor.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>

namespace sim {

void keepAcrossReset(const char* name, int fd) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", fd);
    setenv(name, text, 1);
}

int keptDescriptor(const char* name, bool powerOn) {
    const char* text = std::getenv(name);
    if (text == nullptr || powerOn) {
        unsetenv(name);
        return -1;
    }
    char* end = nullptr;
    const long fd = std::strtol(text, &end, 10);
    // F_GETFD fails on a number that is not open, so a stale entry is dropped and the caller opens
    // afresh.
    if (*end != '\0' || fd < 0 || fd > 65535 || fcntl(static_cast<int>(fd), F_GETFD) < 0) {
        unsetenv(name);
        return -1;
    }
    return static_cast<int>(fd);
}

} // namespace sim
