#pragma once

#include "Board/UsbHost.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace sim {

// The USBTMC function of the instrument as a raw SCPI socket on the loopback interface, the way
// VISA libraries talk to LAN instruments. Clients are served one after another. Each program
// message a client sends (up to its line feed) goes to the device as one DEV_DEP_MSG_OUT
// transfer with EOM set; a REQUEST_DEV_DEP_MSG_IN is kept pending on the device at all times, so
// that responses come back in order through bulk-IN transfers and are written to the client.
// When a client leaves, the bridge cancels its transfers and drains the bulk-IN endpoint; it does
// not clear the device, which keeps its errors, status and settings for the next client. The
// listening socket stays open across resets, so the port stays the same.
class UsbtmcSocketBridge {
public:
    // Listens on 127.0.0.1:port (0: any free port), or takes over the socket kept by the boot
    // before this one.
    UsbtmcSocketBridge(UsbHost& host, uint16_t port, bool powerOn);
    bool ok() const { return m_listener >= 0; }
    uint16_t port() const { return m_port; }
    // Starts serving clients; call once the device is configured.
    void start();

    // A DEV_DEP_MSG_OUT transfer of message (EOM set), padded to a multiple of 4 bytes.
    static std::vector<uint8_t> messageOut(uint8_t tag, const std::string& message);
    // A REQUEST_DEV_DEP_MSG_IN for up to maxSize message bytes.
    static std::vector<uint8_t> requestIn(uint8_t tag, uint32_t maxSize);

private:
    void serveClients();
    void serve(int client);
    void respond(int client);
    void stopResponding();
    void drainResponses();
    uint8_t nextTag();

    UsbHost& m_host;
    int m_listener = -1;
    uint16_t m_port = 0;
    std::atomic<unsigned> m_tags{0};
    std::atomic<bool> m_clientGone{false};
    std::mutex m_pendingMutex;
    UsbHost::UrbId m_pendingIn = 0;
};

} // namespace sim
