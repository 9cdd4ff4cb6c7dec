#include "PSChannel.h"

PSChannel::PSChannel(unsigned char channel)
    : m_channel(channel), m_clock(channel), m_pulse(channel), m_dpulse(channel), m_uart(channel),
      m_bitstream(channel), m_pulsetrain(channel), m_number(channel), m_pwm(channel) {}
