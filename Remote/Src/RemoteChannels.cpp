#include "RemoteChannels.h"

RemoteChannel* RemoteChannels::m_Channels[kMaxChannels] = {};
std::atomic<size_t> RemoteChannels::m_count{0};

bool RemoteChannels::add(RemoteChannel* channel) {
    const size_t count = m_count.load(std::memory_order_relaxed);
    if (count == kMaxChannels) {
        return false;
    }
    m_Channels[count] = channel;
    m_count.store(count + 1, std::memory_order_release);
    return true;
}

RemoteChannels::List RemoteChannels::getChannels(unsigned long mask) {
    List list;
    const size_t count = m_count.load(std::memory_order_acquire);
    for (size_t i = 0; i < count; ++i) {
        if ((m_Channels[i]->getType() & mask) != 0) {
            list.add(m_Channels[i]);
        }
    }
    return list;
}

RemoteChannels::List RemoteChannels::getOpenChannels(unsigned long mask) {
    List list;
    for (RemoteChannel* channel : getChannels(mask)) {
        if (channel->isOpen()) {
            list.add(channel);
        }
    }
    return list;
}
