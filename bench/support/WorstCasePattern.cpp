#include "WorstCasePattern.h"

namespace {

constexpr double kTick = 1 / WorstCasePattern::kClock;
// Channel i is a one-shot pulse train of kSegments[i] segments of kSegmentTicks[i] ticks. The
// lengths are twice a prime per channel, so the channels' edges rarely meet and are never
// closer than 2 ticks; channel 0 has as many segments as it takes to reach 7 999 transitions
// (its edges are the only ones after the others have ended).
constexpr int kSegmentTicks[PSTOOLS::kChannels] = {202, 206, 214, 218, 226, 254, 262, 274};
constexpr int kSegments[PSTOOLS::kChannels] = {1224, 1000, 1000, 1000, 1000, 1000, 1000, 1000};

} // namespace

WorstCasePattern::WorstCasePattern() {
    for (int i = 0; i < PSTOOLS::kChannels; ++i) {
        PSChannel& c = m_channels.emplace_back(static_cast<unsigned char>(i));
        c.m_mode = PSChannel::PTRAIN;
        c.m_periodic = 0;
        c.m_pulsetrain.setDurations(std::make_shared<const std::vector<double>>(
            static_cast<size_t>(kSegments[i]), kSegmentTicks[i] * kTick));
    }
}

bool WorstCasePattern::run() {
    m_out.clear();
    for (size_t i = 0; i < m_channels.size(); ++i) {
        m_cursors[i].begin(m_channels[i]);
    }
    return PSTOOLS::combineAndTransformTransitionlists(m_cursors, kClock, m_out, m_prescale,
                                                       m_sequence);
}
