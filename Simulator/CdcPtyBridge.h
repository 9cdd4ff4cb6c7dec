#pragma once

#include "Board/UsbHost.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace sim {

// The CDC function of the instrument on a pseudo-terminal: what a client writes to the terminal
// goes to the device as bulk-OUT transfers on 0x02; the bulk-IN endpoint 0x82 is kept polled and
// its data written to the terminal. The terminal is raw (no echo, no line editing, no CR/LF
// translation). The master side stays open across resets, so the path stays the same; a reset
// is an unplug, so what was pending in either direction at the reset is discarded.
//
// As a host's serial driver does, the bridge keeps a bulk-IN transfer pending all the time: the
// next one is submitted from the completion of the last, on the CPU thread, so the device never
// finds the endpoint unpolled, whatever the clock. Only while more than kThrottleBytes wait for
// the terminal (nobody reads it) does the bridge stop polling, and the device is held off with
// NAKs.
class CdcPtyBridge {
public:
    // Opens the pseudo-terminal, or takes over the one kept by the boot before this one.
    CdcPtyBridge(UsbHost& host, bool powerOn);
    bool ok() const { return m_master >= 0; }
    // The terminal's path, for clients (/dev/pts/N).
    const std::string& path() const { return m_path; }
    // Starts the two threads that move the bytes; call once the device is configured.
    void start();

    static constexpr size_t kThrottleBytes = 64 * 1024;

private:
    void toDevice();
    void toTerminal();
    void pollDevice();
    void received(const UsbResult& result);

    UsbHost& m_host;
    int m_master = -1;
    std::string m_path;

    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::deque<std::vector<uint8_t>> m_waiting; // received, not yet written to the terminal
    size_t m_waitingBytes = 0;
    bool m_polling = false; // a bulk-IN transfer is pending
};

} // namespace sim
