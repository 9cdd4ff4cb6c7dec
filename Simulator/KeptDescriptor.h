#pragma once

namespace sim {

// File descriptors that stay open across the re-execution of the process after a reset, so that
// the pseudo-terminal's path and the listening port stay the same. The number travels in an
// environment variable; the descriptor must not be close-on-exec.

// Records fd under name for the next boot.
void keepAcrossReset(const char* name, int fd);
// The descriptor kept by the boot before this one, or -1 after a power-on (when nothing is
// inherited) or when it is no longer open.
int keptDescriptor(const char* name, bool powerOn);

} // namespace sim
