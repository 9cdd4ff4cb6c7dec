// One output channel: its mode, its flags and the settings of every mode, kept while another
// mode is selected.
#pragma once

#include "PSSerialGenerators.h"
#include "PSTimingGenerators.h"

#include <cstdint>

class PSChannel {
public:
    enum tMode : uint8_t {
        OFF = 0,
        CLOCK = 1,
        PULSE = 2,
        DPULSE = 3,
        UART = 4,
        BITSTREAM = 5,
        PTRAIN = 6,
        NUMBER = 7,
        PWM = 8,
    };

    // The combination reads the selected mode's pattern through a PSChannelCursor.
    explicit PSChannel(unsigned char channel);

    tMode m_mode = OFF;
    uint8_t m_periodic = 1;
    uint8_t m_invert = 0;
    uint8_t m_channel;
    PSClock m_clock;
    PSPulse m_pulse;
    PSDpulse m_dpulse;
    PSUart m_uart;
    PSBitstream m_bitstream;
    PSPulsetrain m_pulsetrain;
    PSNumber m_number;
    PSPWM m_pwm;
};
