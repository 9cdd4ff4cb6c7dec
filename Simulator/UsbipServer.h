#pragma once

#include "Board/UsbHost.h"
#include "UsbipProtocol.h"
#include "UsbipSession.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace sim {

// The instrument's USB device exported over USB/IP on the loopback interface, as bus id "1-1":
// a Linux host with vhci-hcd attaches it and its own drivers talk to it, every URB running as a
// transfer of the board's USB host. Any client may list the device; one at a time imports it.
// An import starts with a bus reset and an enumeration, as plugging the device in does, so a
// client that left in the middle of a transfer leaves nothing behind for the next. A reset of
// the instrument closes the connection (the client sees the device go); the listening socket
// stays open across it, so the port stays the same.
class UsbipServer : private UrbPort {
public:
    static constexpr const char* kBusId = "1-1";
    // Connections served at once (listings and the import); more are closed at once.
    static constexpr int kMaxConnections = 8;

    // Listens on 127.0.0.1:port (0: any free port), or takes over the socket kept by the boot
    // before this one.
    UsbipServer(UsbHost& host, uint16_t port, bool powerOn);
    bool ok() const { return m_listener >= 0; }
    uint16_t port() const { return m_port; }
    // Starts accepting clients in the background.
    void start();

private:
    UsbHost::UrbId submit(UsbTransfer transfer, UsbHost::Completion done) override;
    void cancel(UsbHost::UrbId id) override;

    void acceptClients();
    void serve(int client);
    void list(int client);
    void import(int client, const std::string& busId);
    void runSession(int client, const std::vector<uint8_t>& configuration);
    // The device as the last enumeration found it; enumerates first if reset is set or nothing
    // has been enumerated yet.
    std::optional<usbip::DeviceRecord> device(bool reset);

    UsbHost& m_host;
    int m_listener = -1;
    uint16_t m_port = 0;
    std::mutex m_enumerationMutex;
    std::atomic<bool> m_imported{false};
    std::atomic<int> m_connections{0};
};

} // namespace sim
