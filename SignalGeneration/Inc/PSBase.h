// What every pattern generator shares: the channel it works for.
#pragma once

#include "PSTransitionlist.h"

#include <cstdint>

class PSBase {
public:
    explicit PSBase(long channel) : m_channel(static_cast<int32_t>(channel)) {}

protected:
    uint8_t mask() const { return channelMask(m_channel); }

    int32_t m_channel;
};
