// What every pattern generator shares: the channel it works for.
#pragma once

#include <cstdint>

class PSBase {
public:
    explicit PSBase(long channel) : m_channel(static_cast<int32_t>(channel)) {}

protected:
    // The bit of this channel in a segment's state; 0 for a number outside 0..7.
    uint8_t mask() const {
        return m_channel >= 0 && m_channel < 8 ? static_cast<uint8_t>(1u << m_channel) : 0;
    }

    int32_t m_channel;
};
