#pragma once

#include "Board/UsbHost.h"
#include "UsbipProtocol.h"
#include "UsbipSession.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace sim {

// The instrument's USB device exported over USB/IP on the loopback interface, as bus id "1-1":
// a Linux host with vhci-hcd attaches it and its own drivers talk to it, every URB running as a
// transfer of the board's USB host. Any client may list the device; one at a time imports it.
// A client has kRequestWait to ask for either after connecting, or is closed; and when every
// slot is taken, a new connection closes the one that has waited longest for its request, so
// that idle connections cannot keep clients out.
// An import starts with a bus reset and an enumeration, as plugging the device in does, so a
// client that left in the middle of a transfer leaves nothing behind for the next. A reset of
// the instrument closes the connection (the client sees the device go); the listening socket
// stays open across it, so the port stays the same.
class UsbipServer : private UrbPort {
public:
    static constexpr const char* kBusId = "1-1";
    // Connections at once (those yet to ask, listings and the import); beyond, a new one
    // closes the oldest yet to ask, or is closed itself when none is.
    static constexpr int kMaxConnections = 8;
    // Host time a client has to send its request after connecting.
    static constexpr std::chrono::seconds kRequestWait{3};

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
    // A slot for a new connection, maybe that of the one that has waited longest; false when
    // every slot is busy with a listing or the import.
    bool takeSlot(int client);
    // The client has asked for something or gone: false when it was closed for a newer one.
    bool stopWaiting(int client);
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
    std::mutex m_slotMutex;
    int m_connections = 0;     // slots taken
    std::deque<int> m_waiting; // connections yet to ask, the oldest first
};

} // namespace sim
