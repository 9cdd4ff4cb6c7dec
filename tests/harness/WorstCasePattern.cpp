#include "WorstCasePattern.h"

#include "SignalGeneration.h"

#include <memory>

namespace {

constexpr double kTick = 1 / WorstCasePattern::kClock;

// Channels 1 to 7 repeat 22 segments of 20, 24, 28, 30, 36, 40 and 42 ticks: their common
// period is 55 440 ticks. Channel 8 plays 24 segments of 2 310 ticks once, as long as that
// period. Every edge falls on an even tick, so edges of different channels are never 1 tick
// apart; 7 920 of them fall on ticks of their own.
struct Train {
    int segments;
    int ticks;
    bool periodic;
};
constexpr Train kTrains[PSTOOLS::kChannels] = {
    {22, 20, true}, {22, 24, true}, {22, 28, true}, {22, 30, true},
    {22, 36, true}, {22, 40, true}, {22, 42, true}, {24, 2310, false},
};

__attribute__((section(".ccmram"))) PSTickTransition s_chunkEntries[SignalGeneration::kChunkLength];
TickStorage::Buffer s_chunk{s_chunkEntries, SignalGeneration::kChunkLength, false};

std::vector<double> durations(const Train& train) {
    return std::vector<double>(static_cast<size_t>(train.segments), train.ticks * kTick);
}

} // namespace

std::vector<WorstCasePattern::Setting> WorstCasePattern::settings() {
    std::vector<Setting> result;
    for (int i = 0; i < PSTOOLS::kChannels; ++i) {
        const std::string channel = ":CHAN" + std::to_string(i + 1) + ":";
        result.push_back(
            {channel + "MODE PTR;" + channel + (kTrains[i].periodic ? "PER ON" : "PER OFF"),
             channel + "PTR:DUR", durations(kTrains[i])});
    }
    return result;
}

WorstCasePattern& WorstCasePattern::instance() {
    static WorstCasePattern pattern;
    return pattern;
}

WorstCasePattern::WorstCasePattern() : m_out(SignalGeneration::kChunkLength, s_chunk) {
    for (int i = 0; i < PSTOOLS::kChannels; ++i) {
        PSChannel& c = m_channels.emplace_back(static_cast<unsigned char>(i));
        c.m_mode = PSChannel::PTRAIN;
        c.m_periodic = kTrains[i].periodic ? 1 : 0;
        c.m_pulsetrain.setDurations(
            std::make_shared<const std::vector<double>>(durations(kTrains[i])));
    }
}

bool WorstCasePattern::run() {
    return combine([this](int i) -> PSChannel& { return m_channels[static_cast<size_t>(i)]; });
}

bool WorstCasePattern::combine(const std::function<PSChannel&(int)>& channelOf) {
    m_out.clear();
    for (int i = 0; i < PSTOOLS::kChannels; ++i) {
        m_cursors[static_cast<size_t>(i)].begin(channelOf(i));
    }
    return PSTOOLS::combineAndTransformTransitionlists(m_cursors, kClock, m_out, m_prescale,
                                                       m_sequence);
}
