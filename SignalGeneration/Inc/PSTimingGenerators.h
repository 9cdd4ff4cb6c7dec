// Generators of the timing modes: clock, single and double pulse, pulse train and sine PWM.
// Each describes one period (or the single shot) of its channel; the pulse train's durations
// are read where the parameter keeps them, segment by segment, while the combination runs.
#pragma once

#include "PSBase.h"
#include "PSPatternExtent.h"
#include "PSShortPattern.h"

#include <memory>
#include <vector>

class PSClock : public PSBase {
public:
    explicit PSClock(long channel) : PSBase(channel) {}
    virtual ~PSClock() = default;
    // One period, always periodic; the phase field is brought into 0..360 first.
    virtual bool generate(PSShortPattern& pattern);

    double m_frequency = 1000.0; // Hz
    double m_phase = 0.0;        // degrees
    double m_duty = 50.0;        // percent
};

class PSPulse : public PSBase {
public:
    explicit PSPulse(long channel) : PSBase(channel) {}
    virtual ~PSPulse() = default;
    // Low for the delay (none below a nanosecond), the pulse, the pause; false, with a trace,
    // for a pulse or pause below a nanosecond.
    virtual bool generate(PSShortPattern& pattern);

    double m_delay = 0.0; // seconds
    double m_pulse = 0.001;
    double m_pause = 0.009;
};

class PSDpulse : public PSBase {
public:
    explicit PSDpulse(long channel) : PSBase(channel) {}
    virtual ~PSDpulse() = default;
    // As a single pulse, with two pulses and pauses.
    virtual bool generate(PSShortPattern& pattern);

    double m_delay = 0.0; // seconds
    double m_pulse1 = 0.001;
    double m_pause1 = 0.009;
    double m_pulse2 = 0.001;
    double m_pause2 = 0.009;
};

class PSPulsetrain : public PSBase {
public:
    using Durations = std::shared_ptr<const std::vector<double>>;

    explicit PSPulsetrain(long channel);
    virtual ~PSPulsetrain() = default;

    // Seconds: high for the first duration, low for the next, and so on; a leading 0 starts
    // low. The list is shared with the parameter that holds it, not copied; its extent is
    // measured here, once per list rather than once per pass.
    void setDurations(Durations seconds);
    const Durations& durations() const { return m_durations; }
    // The list's extent in picoseconds; false for a list with a duration of 0 inside it (the
    // train plays nothing).
    bool extent(PSPatternExtent& out) const;

private:
    Durations m_durations;
    PSPatternExtent m_extent;
    bool m_valid = false;
};

class PSPWM : public PSBase {
public:
    static constexpr int kCarrierPeriods = 16;

    explicit PSPWM(long channel) : PSBase(channel) {}
    virtual ~PSPWM() = default;
    // One sine period in 16 carrier periods whose duty follows the sine between 0.5 % and
    // 99.5 %; always periodic.
    virtual bool generate(PSShortPattern& pattern);

    double m_frequency = 1000.0; // Hz
    double m_phase = 0.0;        // degrees
};
