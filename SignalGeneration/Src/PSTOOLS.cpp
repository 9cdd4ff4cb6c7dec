#include "PSTOOLS.h"

#include "Trace.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

PSTOOLS::BusyCheckFunc PSTOOLS::m_busyCheckFunc = nullptr;
PSTOOLS::ChunkDownloadFunc PSTOOLS::m_chunkDownloadFunc = nullptr;

namespace {

constexpr int64_t kMaxSequenceTicks = std::numeric_limits<int32_t>::max();
constexpr int kMaxPrescale = 255; // the factor is sent to the PLL in 8 bits
// One chunk may be downloaded during the merge; a second full one is too many.
constexpr int32_t kMaxChunks = 2;

int64_t binaryGcd(int64_t a, int64_t b) {
    a = std::llabs(a);
    b = std::llabs(b);
    if (a == 0) {
        return b;
    }
    if (b == 0) {
        return a;
    }
    int shift = 0;
    while (((a | b) & 1) == 0) {
        a >>= 1;
        b >>= 1;
        ++shift;
    }
    while ((a & 1) == 0) {
        a >>= 1;
    }
    while (b != 0) {
        while ((b & 1) == 0) {
            b >>= 1;
        }
        if (a > b) {
            std::swap(a, b);
        }
        b -= a;
    }
    return a << shift;
}

bool fitsSequence(int64_t ticks) {
    if (ticks > kMaxSequenceTicks) {
        TraceTrace(TraceLevel::Error, "Sequence exceeds %d ticks",
                   static_cast<int>(kMaxSequenceTicks));
        return false;
    }
    return true;
}

bool traceTooShort() {
    TraceTrace(TraceLevel::Error, "Duration less than minimum of %d cycles",
               static_cast<int>(PSTOOLS::kMinSegmentTicks));
    return false;
}

} // namespace

bool PSTOOLS::checkChannelMasks(const std::vector<PSTransitionlist>& lists) {
    uint8_t seen[kChannels] = {};
    int seenCount = 0;
    for (const PSTransitionlist& list : lists) {
        auto first = std::find_if(list.m_items.begin(), list.m_items.end(),
                                  [](const PSTransition& t) { return t.m_state != 0; });
        if (first == list.m_items.end()) {
            continue;
        }
        if (std::find(seen, seen + seenCount, first->m_state) != seen + seenCount) {
            TraceTrace(TraceLevel::Error,
                       "Channel with bitmask %d already used in other transitionlist",
                       first->m_state);
            return false;
        }
        seen[seenCount++] = first->m_state;
    }
    return true;
}

bool PSTOOLS::computePrescale(const std::vector<PSTransitionlist>& lists, double clock,
                              uint8_t& prescale) {
    double maxDur = 0.0;
    for (const PSTransitionlist& list : lists) {
        for (const PSTransition& t : list.m_items) {
            maxDur = std::max(maxDur, t.m_duration);
        }
    }
    if (maxDur < kMinDuration) {
        prescale = 0;
        return true;
    }
    const double estimate = clock * maxDur / kMaxSegmentTicks + 0.999;
    int factor =
        estimate < kMaxPrescale + 1 ? std::max(1, static_cast<int>(estimate)) : kMaxPrescale + 1;
    // The estimate allows 0.1 % over 24 bits; the wire does not.
    while (factor <= kMaxPrescale && maxDur * clock / factor + 0.5 >= kMaxSegmentTicks + 1.0) {
        ++factor;
    }
    if (factor > kMaxPrescale) {
        TraceTrace(TraceLevel::Error, "Prescale factor above %d needed", kMaxPrescale);
        return false;
    }
    prescale = static_cast<uint8_t>(factor);
    return true;
}

bool PSTOOLS::toTicks(const std::vector<PSTransitionlist>& lists, double tickClock,
                      std::vector<PSTickTransitionlist>& tickLists) {
    tickLists.reserve(lists.size());
    for (const PSTransitionlist& list : lists) {
        PSTickTransitionlist& ticks =
            tickLists.emplace_back(static_cast<int32_t>(list.m_items.size()));
        ticks.m_periodic = list.m_periodic;
        for (const PSTransition& t : list.m_items) {
            const double value = t.m_duration * tickClock + 0.5;
            if (!(value >= 0.0)) { // also a duration that is not a number
                return traceTooShort();
            }
            ticks.append(t.m_state, static_cast<int32_t>(value));
        }
    }
    return true;
}

void PSTOOLS::computeTotalChannelDuration(const std::vector<PSTickTransitionlist>& tickLists,
                                          ChannelSums& sums) {
    for (size_t i = 0; i < tickLists.size() && i < sums.size(); ++i) {
        if (tickLists[i].m_count > 0) {
            sums[i] = tickLists[i].duration(0, tickLists[i].m_count);
        }
    }
}

bool PSTOOLS::computeRepetitions(const std::vector<PSTickTransitionlist>& tickLists, int64_t maxSum,
                                 const ChannelSums& sums, ChannelSums& reps) {
    int64_t period = 1;
    for (size_t i = 0; i < tickLists.size(); ++i) {
        if (tickLists[i].m_count == 0 || !tickLists[i].m_periodic) {
            continue;
        }
        if (sums[i] <= 0) {
            return traceTooShort(); // a period of no ticks cannot repeat
        }
        period = period / binaryGcd(period, sums[i]) * sums[i];
        if (!fitsSequence(period)) {
            return false;
        }
    }
    const int64_t q = static_cast<int64_t>(static_cast<double>(maxSum) / period + 0.99);
    if (q > 1) {
        period *= q;
        if (!fitsSequence(period)) {
            return false;
        }
    }
    for (size_t i = 0; i < tickLists.size(); ++i) {
        if (tickLists[i].m_count > 0) {
            reps[i] = tickLists[i].m_periodic ? period / sums[i] : 1;
        }
    }
    return true;
}

bool PSTOOLS::checkAllowedTransitionCount(const std::vector<PSTickTransitionlist>& tickLists,
                                          const ChannelSums& reps) {
    double required = 0.0;
    for (size_t i = 0; i < tickLists.size(); ++i) {
        if (tickLists[i].m_count > 0) {
            required += static_cast<double>(tickLists[i].m_count) * static_cast<double>(reps[i]);
        }
    }
    TraceTrace(TraceLevel::Info, "Required transitions <= %1.0f", required);
    return true;
}

void PSTOOLS::extendLastSegments(std::vector<PSTickTransitionlist>& tickLists, int32_t sequence,
                                 const ChannelSums& sums) {
    for (size_t i = 0; i < tickLists.size(); ++i) {
        PSTickTransitionlist& list = tickLists[i];
        if (list.m_count > 0 && !list.m_periodic) {
            PSTickTransition& last = list.m_items[static_cast<size_t>(list.m_count - 1)];
            last.m_ticks = static_cast<int32_t>(last.m_ticks + (sequence - sums[i]));
        }
    }
}

void PSTOOLS::traceSequenceLength(int32_t sequence, double tickClock) {
    const double seconds = sequence / tickClock;
    if (seconds > 1) {
        TraceTrace(TraceLevel::Info, "Totalduration of sequence: %d ticks = %6.3f s",
                   static_cast<int>(sequence), seconds);
    } else if (seconds > 0.001) {
        TraceTrace(TraceLevel::Info, "Totalduration of sequence: %d ticks = %9.6f ms",
                   static_cast<int>(sequence), seconds * 1000);
    } else {
        TraceTrace(TraceLevel::Info, "Totalduration of sequence: %d ticks = %12.3f us",
                   static_cast<int>(sequence), seconds * 1000000);
    }
}

bool PSTOOLS::appendToChunks(PSTickTransitionlist& out, uint8_t state, int32_t ticks) {
    if (out.full()) {
        if (out.m_wraps + 1 >= kMaxChunks) {
            TraceTrace(TraceLevel::Error, "Max number of Transitions exceeded");
            return false;
        }
        TraceTrace(TraceLevel::Info, "Download chunk with %d transitions",
                   static_cast<int>(out.m_count));
        if (m_chunkDownloadFunc == nullptr || !m_chunkDownloadFunc(out)) {
            TraceTrace(TraceLevel::Error, "generatePulsePattern failed");
        }
        out.wraparound();
    }
    if (!out.append(state, ticks)) {
        TraceTrace(TraceLevel::Error, "Max number of Transitions exceeded");
        return false;
    }
    return true;
}

bool PSTOOLS::merge(const std::vector<PSTickTransitionlist>& tickLists, const ChannelSums& reps,
                    PSTickTransitionlist& out) {
    // Per list: segments played so far across repetitions, how many in all, and the ticks left
    // of the current one. The lists themselves stay untouched.
    struct Cursor {
        int64_t played = 0; // segments played, across repetitions
        int64_t total = 0;
        int32_t pos = 0; // index of the current segment
        int32_t left = 0;
    };
    std::array<Cursor, kChannels> cursors{};
    const size_t lists = std::min(tickLists.size(), cursors.size());
    for (size_t i = 0; i < lists; ++i) {
        if (tickLists[i].m_count > 0) {
            cursors[i] =
                Cursor{0, tickLists[i].m_count * reps[i], 0, tickLists[i].m_items[0].m_ticks};
        }
    }
    for (;;) {
        if (m_busyCheckFunc != nullptr) {
            m_busyCheckFunc();
        }
        uint8_t state = 0;
        bool active = false;
        int32_t shortest = std::numeric_limits<int32_t>::max();
        for (size_t i = 0; i < lists; ++i) {
            const PSTickTransitionlist& list = tickLists[i];
            if (list.m_count == 0) {
                continue;
            }
            const Cursor& c = cursors[i];
            if (c.played >= c.total) {
                state |= list.m_items[static_cast<size_t>(list.m_count - 1)].m_state;
                continue;
            }
            active = true;
            shortest = std::min(shortest, c.left);
            state |= list.m_items[static_cast<size_t>(c.pos)].m_state;
        }
        if (!active) {
            return true;
        }
        if (shortest < kMinSegmentTicks) {
            return traceTooShort();
        }
        if (!appendToChunks(out, state, shortest)) {
            return false;
        }
        for (size_t i = 0; i < lists; ++i) {
            const PSTickTransitionlist& list = tickLists[i];
            Cursor& c = cursors[i];
            if (list.m_count == 0 || c.played >= c.total) {
                continue;
            }
            c.left -= shortest;
            if (c.left == 0 && ++c.played < c.total) {
                c.pos = c.pos + 1 < list.m_count ? c.pos + 1 : 0; // a periodic list restarts
                c.left = list.m_items[static_cast<size_t>(c.pos)].m_ticks;
            }
        }
    }
}

bool PSTOOLS::combineAndTransformTransitionlists(const std::vector<PSTransitionlist>& lists,
                                                 double clock, PSTickTransitionlist& out,
                                                 uint8_t& prescale, int32_t& sequenceTicks) {
    sequenceTicks = 0;
    if (lists.size() > kChannels) {
        TraceTrace(TraceLevel::Error, "%d transition lists for %d channels",
                   static_cast<int>(lists.size()), kChannels);
        return false;
    }
    if (!checkChannelMasks(lists) || !computePrescale(lists, clock, prescale)) {
        return false;
    }
    const double tickClock = prescale > 0 ? clock / prescale : clock;
    std::vector<PSTickTransitionlist> tickLists;
    if (!toTicks(lists, tickClock, tickLists)) {
        return false;
    }
    ChannelSums sums{};
    computeTotalChannelDuration(tickLists, sums);
    const int64_t maxSum = *std::max_element(sums.begin(), sums.end());
    if (maxSum == 0) {
        TraceTrace(TraceLevel::Warning, "no transitions defined");
        return true;
    }
    if (!fitsSequence(maxSum)) {
        return false;
    }
    ChannelSums reps{1};
    if (!computeRepetitions(tickLists, maxSum, sums, reps) ||
        !checkAllowedTransitionCount(tickLists, reps)) {
        return false;
    }
    for (size_t i = 0; i < tickLists.size(); ++i) {
        if (tickLists[i].m_count > 0) {
            sums[i] *= reps[i];
        }
    }
    const int32_t sequence = static_cast<int32_t>(*std::max_element(sums.begin(), sums.end()));
    sequenceTicks = sequence;
    traceSequenceLength(sequence, tickClock);
    extendLastSegments(tickLists, sequence, sums);
    return merge(tickLists, reps, out);
}

PSTransitionlist PSTOOLS::makeTransitionsFromDurations(const std::vector<double>& durations,
                                                       uint8_t channel) {
    PSTransitionlist list;
    list.m_items.reserve(durations.size());
    const uint8_t mask = channelMask(channel);
    for (size_t i = 0; i < durations.size(); ++i) {
        if (durations[i] < kMinDuration) {
            if (i == 0) {
                continue;
            }
            TraceTrace(TraceLevel::Error, "duration = 0 not allowed inside sequence");
            list.m_items.clear();
            return list;
        }
        list.m_items.push_back(PSTransition{i % 2 == 0 ? mask : uint8_t{0}, durations[i]});
    }
    return list;
}

std::vector<PSTransition> PSTOOLS::transitionsFromStatelist(double bitTime, int8_t channel,
                                                            const std::vector<bool>& states) {
    std::vector<PSTransition> items;
    size_t runs = states.empty() ? 0 : 1;
    for (size_t i = 1; i < states.size(); ++i) {
        runs += states[i] != states[i - 1] ? 1 : 0;
    }
    items.reserve(runs); // allocated once, at its length
    const uint8_t mask = channelMask(channel);
    size_t runStart = 0;
    for (size_t i = 1; i <= states.size(); ++i) {
        if (i == states.size() || states[i] != states[runStart]) {
            items.push_back(PSTransition{states[runStart] ? mask : uint8_t{0},
                                         static_cast<double>(i - runStart) * bitTime});
            runStart = i;
        }
    }
    return items;
}
