// One output channel: its mode, its flags and the settings of every mode, kept while another
// mode is selected.
#pragma once

#include "PSSerialGenerators.h"
#include "PSTimingGenerators.h"
#include "PSTransitionlist.h"

#include <cstddef>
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

    explicit PSChannel(unsigned char channel);

    // Empties list and lets the generator of the selected mode describe the channel in it,
    // with the channel's periodic flag. False for OFF or an unknown mode (list left empty).
    bool generate(PSTransitionlist& list);
    // The segments generate() makes in the UART and bitstream modes, counted without making
    // them: the modes whose lists a text makes long. 0 in every other mode, whose lists stay
    // within a few segments or within their parameters' capacities.
    size_t textSegments() const;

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
