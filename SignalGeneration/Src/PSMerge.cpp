#include "PSMerge.h"

#include "PassFailure.h"
#include "Trace.h"

namespace {

// Past the limit the merge goes on counting, to tell how many transitions the settings need;
// beyond this many it stops and says "more than".
constexpr int64_t kCountLimit = 100000;

} // namespace

inline bool PSMerge::advance(Track& track, int32_t now) {
    uint8_t state = 0;
    int64_t end = 0;
    if (!track.cursor->next(state, end)) {
        if (track.cyclesLeft <= 0) {
            return false;
        }
        --track.cyclesLeft;
        track.cursor->nextCycle();
        track.cursor->next(state, end); // a cycle has a segment at least
    }
    track.start = now;
    m_state = static_cast<uint8_t>((m_state & ~track.mask) | state);
    const bool last = track.cyclesLeft <= 0 && track.cursor->atCycleEnd();
    track.edge = last || end > m_sequence ? m_sequence : static_cast<int32_t>(end);
    return true;
}

PSMerge::PSMerge(PSTOOLS::Cursors& cursors, const PSTOOLS::ChannelSums& reps, int64_t sequence,
                 double tickRate)
    : m_sequence(static_cast<int32_t>(sequence)), m_tickRate(tickRate) {
    int count = 0;
    for (size_t i = 0; i < cursors.size(); ++i) {
        if (cursors[i].empty()) {
            continue;
        }
        Track& track = m_tracks[static_cast<size_t>(count++)];
        track.cursor = &cursors[i];
        track.channel = static_cast<int>(i) + 1;
        track.mask = cursors[i].mask();
        track.cyclesLeft = static_cast<int32_t>(reps[i] - 1); // a cycle has a tick at least
        track.cursor->restart();
        if (!advance(track, 0)) {
            continue;
        }
        // Into the order of the ends.
        size_t at = static_cast<size_t>(m_active++);
        while (at > 0 && m_orderEdge[at - 1] > track.edge) {
            m_order[at] = m_order[at - 1];
            m_orderEdge[at] = m_orderEdge[at - 1];
            --at;
        }
        m_order[at] = &track;
        m_orderEdge[at] = track.edge;
    }
}

inline bool PSMerge::append(PSTickTransitionlist& out, uint8_t state, int32_t ticks,
                            PSTOOLS::ChunkDownloadFunc download) {
    if (out.full()) {
        if (out.transitionCount() + out.m_length > PSTOOLS::kMaxTransitions) {
            return false;
        }
        TraceTrace(TraceLevel::Info, "Download chunk with %d transitions",
                   static_cast<int>(out.m_count));
        if (download == nullptr || !download(out)) {
            TraceTrace(TraceLevel::Error, "generatePulsePattern failed");
        }
        out.wraparound();
    }
    return out.append(state, ticks);
}

inline void PSMerge::advanceFirst(int32_t now) {
    Track* track = m_order[0];
    size_t at = 0;
    const size_t last = static_cast<size_t>(m_active - 1);
    if (advance(*track, now)) {
        const int32_t edge = track->edge;
        while (at < last && m_orderEdge[at + 1] <= edge) {
            m_order[at] = m_order[at + 1];
            m_orderEdge[at] = m_orderEdge[at + 1];
            ++at;
        }
        m_order[at] = track;
        m_orderEdge[at] = edge;
        return;
    }
    --m_active;
    for (; at < last; ++at) {
        m_order[at] = m_order[at + 1];
        m_orderEdge[at] = m_orderEdge[at + 1];
    }
}

bool PSMerge::run(PSTickTransitionlist& out, PSTOOLS::ChunkDownloadFunc download,
                  PSTOOLS::BusyCheckFunc busy) {
    int32_t now = 0;
    int64_t counted = -1; // from the first transition beyond the limit on
    while (now < m_sequence) {
        if (busy != nullptr) {
            busy();
        }
        const int32_t end = m_active > 0 ? m_orderEdge[0] : m_sequence;
        if (end - now < PSTOOLS::kMinSegmentTicks) {
            return counted >= 0 ? tooMany(counted, false) : tooShort(now, end);
        }
        if (counted < 0 && !append(out, m_state, end - now, download)) {
            counted = out.transitionCount();
        }
        if (counted >= 0 && ++counted > kCountLimit) {
            return tooMany(kCountLimit, true);
        }
        now = end;
        while (m_active > 0 && m_orderEdge[0] == now) {
            advanceFirst(now);
        }
    }
    return counted >= 0 ? tooMany(counted, false) : true;
}

bool PSMerge::tooShort(int32_t now, int32_t end) const {
    TraceTrace(TraceLevel::Error, "Duration less than minimum of %d cycles",
               static_cast<int>(PSTOOLS::kMinSegmentTicks));
    const int ticks = static_cast<int>(end - now);
    const char* unit = ticks == 1 ? "tick" : "ticks";
    const Track* ending = nullptr;
    const Track* starting = nullptr;
    for (int k = 0; k < m_active; ++k) {
        const Track& track = *m_order[static_cast<size_t>(k)];
        if (track.start == now && track.edge == end) {
            PassFailure::set("channel %d: segment of %d %s, at least %d", track.channel, ticks,
                             unit, static_cast<int>(PSTOOLS::kMinSegmentTicks));
            return false;
        }
        if (track.edge == end && ending == nullptr) {
            ending = &track;
        }
        if (track.start == now && starting == nullptr) {
            starting = &track;
        }
    }
    const int first = starting != nullptr ? starting->channel : 0;
    const int second = ending != nullptr ? ending->channel : 0;
    PassFailure::set("channels %d and %d: edges %d %s apart, at least %d",
                     first < second ? first : second, first < second ? second : first, ticks, unit,
                     static_cast<int>(PSTOOLS::kMinSegmentTicks));
    return false;
}

bool PSMerge::tooMany(int64_t needed, bool bounded) const {
    TraceTrace(TraceLevel::Error, "Max number of Transitions exceeded");
    char period[24];
    PassFailure::formatSeconds(static_cast<double>(m_sequence) / m_tickRate, period, sizeof period);
    PassFailure::set("common period %s needs %s%ld transitions, at most %d", period,
                     bounded ? "more than " : "", static_cast<long>(needed),
                     static_cast<int>(PSTOOLS::kMaxTransitions));
    return false;
}
