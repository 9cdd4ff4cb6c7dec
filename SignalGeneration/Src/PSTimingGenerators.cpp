#include "PSTimingGenerators.h"

#include "PSTOOLS.h"
#include "WatchdogTimer.h"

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

// Appends a segment unless it is shorter than kEps; a segment of the level before it extends
// that one, so a duty of 0 % or 100 % gives one steady level.
void appendSegment(PSTransitionlist& list, uint8_t state, double duration) {
    if (duration < kEps) {
        return;
    }
    if (!list.m_items.empty() && list.m_items.back().m_state == state) {
        list.m_items.back().m_duration += duration;
        return;
    }
    list.m_items.push_back(PSTransition{state, duration});
}

// Low for delay (left out when shorter than kEps), then the alternating high/low durations.
void makePulses(PSTransitionlist& list, int32_t channel, double delay,
                std::initializer_list<double> pulses) {
    std::vector<double> durations;
    durations.reserve(2 + pulses.size());
    if (delay >= kEps) {
        durations.push_back(0.0);
        durations.push_back(delay);
    }
    for (double pulse : pulses) {
        durations.push_back(pulse);
    }
    list.m_items =
        PSTOOLS::makeTransitionsFromDurations(durations, static_cast<uint8_t>(channel)).m_items;
}

} // namespace

bool PSClock::generate(PSTransitionlist& list) {
    normalizePhase(m_phase);
    const double period = 1.0 / m_frequency;
    const double delay = m_phase * period / 360.0;
    const double high = period * m_duty / 100.0;
    const double low = period - high;
    list.m_periodic = 1;
    list.m_items.clear();
    // The base pattern (high, then low) advanced by delay.
    if (std::fabs(delay) < kEps) {
        appendSegment(list, mask(), high);
        appendSegment(list, 0, low);
    } else if (delay < high) {
        appendSegment(list, mask(), high - delay);
        appendSegment(list, 0, low);
        appendSegment(list, mask(), delay);
    } else {
        appendSegment(list, 0, period - delay);
        appendSegment(list, mask(), high);
        appendSegment(list, 0, delay - high);
    }
    return true;
}

bool PSPulse::generate(PSTransitionlist& list) {
    makePulses(list, m_channel, m_delay, {m_pulse, m_pause});
    return true;
}

bool PSDpulse::generate(PSTransitionlist& list) {
    makePulses(list, m_channel, m_delay, {m_pulse1, m_pause1, m_pulse2, m_pause2});
    return true;
}

bool PSPulsetrain::generate(PSTransitionlist& list) {
    list.m_items =
        PSTOOLS::makeTransitionsFromDurations(*m_durations, static_cast<uint8_t>(m_channel))
            .m_items;
    return true;
}

bool PSPWM::generate(PSTransitionlist& list) {
    normalizePhase(m_phase);
    const double step = 1.0 / m_frequency / kCarrierPeriods;
    list.m_periodic = 1;
    list.m_items.clear();
    list.m_items.reserve(2 * kCarrierPeriods);
    for (int i = 0; i < kCarrierPeriods; ++i) {
        const double angle =
            2.0 * kPi * (static_cast<double>(i) / kCarrierPeriods + m_phase / 360.0);
        const double duty = 0.5 + 0.495 * std::sin(angle);
        list.m_items.push_back(PSTransition{mask(), step * duty});
        list.m_items.push_back(PSTransition{0, step * (1.0 - duty)});
        WatchdogTimer::Refresh();
    }
    return true;
}
