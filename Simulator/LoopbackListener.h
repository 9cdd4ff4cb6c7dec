#pragma once

#include <cstddef>
#include <cstdint>

namespace sim {

// A listening TCP socket on 127.0.0.1 that stays open across resets, so that clients find the
// instrument on the same port after it has restarted: the socket kept under keptName by the
// boot before this one, or after a power-on a new one on port (0: any free port), kept for the
// next boot. -1 when the port cannot be had, with errno saying why.
int keptLoopbackListener(const char* keptName, uint16_t port, bool powerOn);
uint16_t boundPort(int listener);

// Sends all of data on a blocking socket; false when the peer has gone.
bool sendAll(int fd, const uint8_t* data, size_t size);

} // namespace sim
