#include "LoopbackListener.h"

#include "KeptDescriptor.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sim {

namespace {

int listenOn(uint16_t port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0); // no close-on-exec: it outlives a reset
    if (fd < 0) {
        return -1;
    }
    int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, 8) != 0) {
        const int reason = errno;
        close(fd);
        errno = reason;
        return -1;
    }
    return fd;
}

} // namespace

int keptLoopbackListener(const char* keptName, uint16_t port, bool powerOn) {
    int fd = keptDescriptor(keptName, powerOn);
    if (fd < 0) {
        fd = listenOn(port);
    }
    if (fd >= 0) {
        // An inherited socket is recorded as well, so it carries over any number of resets.
        keepAcrossReset(keptName, fd);
    }
    return fd;
}

// Asks the kernel, since a socket bound with port 0 gets its number only then.
uint16_t boundPort(int listener) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

bool sendAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        // MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE. A send may take only
        // part: 600 of 1000 bytes leaves 400 for the next round.
        ssize_t sent = send(fd, data, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent <= 0) {
            return false;
        }
        data += sent;
        size -= static_cast<size_t>(sent);
    }
    return true;
}

} // namespace sim
