// The CDC channel (the virtual serial port): a plain byte stream in both directions. A carriage
// return ends a line like a line feed. While its command queue is nearly full the channel stops
// taking packets: the bulk-OUT endpoint is armed again only once the main loop has made room,
// and the host is held off with NAKs meanwhile.
#pragma once

#include "RemoteChannel.h"

#include <atomic>

class RemoteChannelCdc : public RemoteChannel {
public:
    RemoteChannelCdc();

    bool isOpen() override { return true; }
    // Main loop: arms the endpoint again once the queue has room.
    void EnableReceive() override;
    // USB interrupt: the endpoint stays unarmed after the packet being handled.
    void DisableReceive() override;
    bool receiving() const { return m_receiving.load(std::memory_order_acquire); }
    // One packet of the reply per call.
    void serviceTransmit() override;

    // The CDC channel registered with RemoteChannels, or null before start-up has added it.
    static RemoteChannelCdc* registered();

private:
    std::atomic<bool> m_receiving{true};
};
