// The CDC channel (the virtual serial port): a plain byte stream in both directions. A carriage
// return ends a line like a line feed. The channel takes a packet only while its command queue
// has room for all that packet can complete: after one that leaves less room, the bulk-OUT
// endpoint stays unarmed, and the host is held off with NAKs, until the main loop has made room.
#pragma once

#include "RemoteChannel.h"

#include <atomic>

class RemoteChannelCdc : public RemoteChannel {
public:
    RemoteChannelCdc();

    bool isOpen() override { return true; }
    // Main loop: arms the endpoint again once the queue has room.
    void EnableReceive() override;
    // USB interrupt, after a packet: whether the endpoint is to be armed for the next one. When
    // not, receiving stops until EnableReceive finds room.
    bool receiveNext();
    bool receiveStopped() override { return !m_receiving.load(std::memory_order_acquire); }
    // The class has armed the endpoint itself (its initialisation).
    void endpointArmed() { m_receiving.store(true, std::memory_order_release); }
    // One packet of the reply per call.
    void serviceTransmit() override;
    // A host that has taken no packet for a second is not reading.
    Error::errnumber stalledReplyError() override {
        return m_hostStalled ? Error::QueryInterrupted : Error::NoError;
    }
    // Main loop, by the transmit service.
    void setHostStalled(bool stalled) { m_hostStalled = stalled; }

    // The CDC channel registered with RemoteChannels, or null before start-up has added it.
    static RemoteChannelCdc* registered();

private:
    // The bulk-OUT endpoint is armed, or about to be.
    std::atomic<bool> m_receiving{true};
    bool m_hostStalled = false;
};
