#include "PSTimingGenerators.h"

#include "PSTOOLS.h"
#include "PSTickScale.h"
#include "Trace.h"
#include "WatchdogTimer.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

constexpr double kEps = PSTOOLS::kMinDuration;
constexpr double kPi = 3.14159265358979323846;

// Into 0..360 by whole turns; exactly 360 stays 360. Far-out values are reduced first so that
// the turns below stay few.
void normalizePhase(double& phase) {
    if (std::fabs(phase) > 720.0) {
        phase = std::fmod(phase, 360.0);
    }
    while (phase < 0) {
        phase += 360;
    }
    while (phase > 360) {
        phase -= 360;
    }
}

// Low for delay (left out when shorter than kEps), then alternating high and low for the
// durations; false, with a trace and nothing added, when one of them is shorter than kEps.
bool makePulses(PSShortPattern& pattern, double delay, std::initializer_list<double> durations) {
    for (double duration : durations) {
        if (!(duration >= kEps)) {
            TraceTrace(TraceLevel::Error, "duration = 0 not allowed inside sequence");
            return false;
        }
    }
    pattern.add(false, delay);
    bool high = true;
    for (double duration : durations) {
        pattern.add(high, duration);
        high = !high;
    }
    return true;
}

} // namespace

bool PSClock::generate(PSShortPattern& pattern) {
    normalizePhase(m_phase);
    const double period = 1.0 / m_frequency;
    const double delay = m_phase * period / 360.0;
    const double high = period * m_duty / 100.0;
    const double low = period - high;
    // The base pattern (high, then low) advanced by delay.
    if (std::fabs(delay) < kEps) {
        pattern.add(true, high);
        pattern.add(false, low);
    } else if (delay < high) {
        pattern.add(true, high - delay);
        pattern.add(false, low);
        pattern.add(true, delay);
    } else {
        pattern.add(false, period - delay);
        pattern.add(true, high);
        pattern.add(false, delay - high);
    }
    return true;
}

bool PSPulse::generate(PSShortPattern& pattern) {
    return makePulses(pattern, m_delay, {m_pulse, m_pause});
}

bool PSDpulse::generate(PSShortPattern& pattern) {
    return makePulses(pattern, m_delay, {m_pulse1, m_pause1, m_pulse2, m_pause2});
}

PSPulsetrain::PSPulsetrain(long channel) : PSBase(channel) {
    setDurations(std::make_shared<const std::vector<double>>(std::vector<double>{0.001, 0.001}));
}

void PSPulsetrain::setDurations(Durations seconds) {
    m_durations = std::move(seconds);
    m_extent = PSPatternExtent();
    m_valid = m_durations != nullptr;
    if (!m_valid) {
        return;
    }
    const uint64_t shortest = picosecondsOf(kEps);
    const std::vector<double>& durations = *m_durations;
    for (size_t i = 0; i < durations.size(); ++i) {
        const uint64_t picoseconds = picosecondsOf(durations[i]);
        if (picoseconds < shortest) {
            if (i == 0) {
                continue; // the train starts low
            }
            m_valid = false;
            return;
        }
        m_extent.units += picoseconds;
        m_extent.longestRun = std::max(m_extent.longestRun, picoseconds);
        ++m_extent.segments;
    }
}

bool PSPulsetrain::extent(PSPatternExtent& out) const {
    if (!m_valid) {
        TraceTrace(TraceLevel::Error, "duration = 0 not allowed inside sequence");
        return false;
    }
    out = m_extent;
    return true;
}

bool PSPWM::generate(PSShortPattern& pattern) {
    normalizePhase(m_phase);
    const double step = 1.0 / m_frequency / kCarrierPeriods;
    for (int i = 0; i < kCarrierPeriods; ++i) {
        const double angle =
            2.0 * kPi * (static_cast<double>(i) / kCarrierPeriods + m_phase / 360.0);
        const double duty = 0.5 + 0.495 * std::sin(angle);
        pattern.add(true, step * duty);
        pattern.add(false, step * (1.0 - duty));
        WatchdogTimer::Refresh();
    }
    return true;
}
