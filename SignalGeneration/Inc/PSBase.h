// What every pattern generator shares: the channel it works for.
#pragma once

#include <cstdint>

// The state bit of a channel; 0 for a number outside 0..7.
inline uint8_t channelMask(long channel) {
    return channel >= 0 && channel < 8 ? static_cast<uint8_t>(1u << channel) : 0;
}

class PSBase {
public:
    explicit PSBase(long channel) : m_channel(static_cast<int32_t>(channel)) {}

protected:
    uint8_t mask() const { return channelMask(m_channel); }

    int32_t m_channel;
};
