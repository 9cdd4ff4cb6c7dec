#pragma once

#include "Board/UsbHost.h"

#include <string>

namespace sim {

// The CDC function of the instrument on a pseudo-terminal: what a client writes to the terminal
// goes to the device as bulk-OUT transfers on 0x02; the bulk-IN endpoint 0x82 is kept polled and
// its data written to the terminal. The terminal is raw (no echo, no line editing, no CR/LF
// translation). The master side stays open across resets, so the path stays the same.
class CdcPtyBridge {
public:
    // Opens the pseudo-terminal, or takes over the one kept by the boot before this one.
    CdcPtyBridge(UsbHost& host, bool powerOn);
    bool ok() const { return m_master >= 0; }
    // The terminal's path, for clients (/dev/pts/N).
    const std::string& path() const { return m_path; }
    // Starts the two threads that move the bytes; call once the device is configured.
    void start();

private:
    void toDevice();
    void fromDevice();

    UsbHost& m_host;
    int m_master = -1;
    std::string m_path;
};

} // namespace sim
