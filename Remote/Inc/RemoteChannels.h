// The registry of the remote channels, in registration order (CDC first, then USBTMC). Filled
// once by start-up; read by the main loop and by the USB interrupt, which may already run while
// channels are added: an entry becomes visible only once it is complete.
#pragma once

#include "RemoteChannel.h"

#include <atomic>
#include <cstddef>

class RemoteChannels {
public:
    static constexpr size_t kMaxChannels = 8;

    // A selection of channels, in registration order.
    class List {
    public:
        RemoteChannel* const* begin() const { return m_channels; }
        RemoteChannel* const* end() const { return m_channels + m_count; }
        size_t size() const { return m_count; }
        bool empty() const { return m_count == 0; }
        RemoteChannel* front() const { return m_count > 0 ? m_channels[0] : nullptr; }
        void add(RemoteChannel* channel) { m_channels[m_count++] = channel; }

    private:
        RemoteChannel* m_channels[kMaxChannels] = {};
        size_t m_count = 0;
    };

    // False when the registry is full.
    static bool add(RemoteChannel* channel);
    // The channels whose type has a bit in common with mask.
    static List getChannels(unsigned long mask);
    // The same, restricted to open channels.
    static List getOpenChannels(unsigned long mask);

private:
    static RemoteChannel* m_Channels[kMaxChannels];
    static std::atomic<size_t> m_count;
};
