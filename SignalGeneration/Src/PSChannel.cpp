#include "PSChannel.h"

PSChannel::PSChannel(unsigned char channel)
    : m_channel(channel), m_clock(channel), m_pulse(channel), m_dpulse(channel), m_uart(channel),
      m_bitstream(channel), m_pulsetrain(channel), m_number(channel), m_pwm(channel) {}

bool PSChannel::generate(PSTransitionlist& list) {
    list.m_items.clear();
    list.m_periodic = m_periodic;
    switch (m_mode) {
    case CLOCK:
        return m_clock.generate(list);
    case PULSE:
        return m_pulse.generate(list);
    case DPULSE:
        return m_dpulse.generate(list);
    case UART:
        return m_uart.generate(list);
    case BITSTREAM:
        return m_bitstream.generate(list);
    case PTRAIN:
        return m_pulsetrain.generate(list);
    case NUMBER:
        return m_number.generate(list);
    case PWM:
        return m_pwm.generate(list);
    case OFF:
    default:
        return false;
    }
}

size_t PSChannel::textSegments() const {
    switch (m_mode) {
    case UART:
        return m_uart.segments();
    case BITSTREAM:
        return m_bitstream.segments();
    default:
        return 0;
    }
}
