#pragma once

#include "Board/UsbHost.h"

#include <optional>
#include <string>

namespace sim {

// A host program on the board's own USB port that talks to the instrument's USBTMC function,
// one message at a time, from a thread other than the CPU's. A REQUEST_DEV_DEP_MSG_IN stays
// pending on the device, as the socket bridge keeps one, so a response goes out as soon as it is
// ready and the device never waits for the host.
class UsbtmcClient {
public:
    explicit UsbtmcClient(UsbHost& host) : m_host(host) {}

    // Enumerates the device, as an operating system does once the firmware connects it; false
    // when it has not connected within timeout (simulated).
    bool connect(Nanos timeout);
    // One program message in one DEV_DEP_MSG_OUT transfer with EOM; false when the device does
    // not take it.
    bool send(const std::string& message);
    // The next response message, whole (every transfer up to the one with EOM); nothing when it
    // has not come within timeout (simulated) of each transfer.
    std::optional<std::string> receive(Nanos timeout);
    std::optional<std::string> query(const std::string& message, Nanos timeout);

private:
    bool requestResponse();
    uint8_t nextTag();

    UsbHost& m_host;
    uint8_t m_tag = 0;
};

} // namespace sim
