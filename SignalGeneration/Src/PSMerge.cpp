#include "PSMerge.h"

#include "PassFailure.h"
#include "Trace.h"

namespace {

// Past the limit the merge goes on counting, to tell how many transitions the settings need;
// beyond this many it stops and says "more than".
constexpr int64_t kCountLimit = 100000;

} // namespace

inline bool PSMerge::advance(Track& track, int32_t now, uint8_t& state, uint32_t& edge) {
    uint8_t level = 0;
    uint32_t end = 0;
    if (!track.cursor->next(level, end)) {
        if (track.cyclesLeft <= 0) {
            return false;
        }
        --track.cyclesLeft;
        track.cursor->nextCycle();
        track.cursor->next(level, end); // a cycle has a segment at least
    }
    track.start = now;
    state = static_cast<uint8_t>((state & ~track.mask) | level);
    // No end lies beyond the sequence: it is the longest channel's, and a channel's edges are
    // the ticks of times within its own.
    const bool last = track.cyclesLeft <= 0 && track.cursor->atCycleEnd();
    edge = last ? static_cast<uint32_t>(m_sequence) : end;
    return true;
}

PSMerge::PSMerge(PSTOOLS::Cursors& cursors, const PSTOOLS::ChannelSums& reps, int64_t sequence,
                 double tickRate)
    : m_sequence(static_cast<int32_t>(sequence)), m_tickRate(tickRate) {
    for (size_t i = 0; i < cursors.size(); ++i) {
        if (cursors[i].empty()) {
            continue;
        }
        const int index = m_count++;
        Track& track = m_tracks[static_cast<size_t>(index)];
        track.cursor = &cursors[i];
        track.channel = static_cast<uint8_t>(i + 1);
        track.mask = cursors[i].mask();
        track.cyclesLeft = static_cast<int32_t>(reps[i] - 1); // a cycle has a tick at least
        track.cursor->restart();
        uint32_t edge = 0;
        if (advance(track, 0, m_state, edge)) {
            m_queue.set(index, edge);
        }
    }
}

inline bool PSMerge::append(PSTickTransitionlist& out, uint8_t state, int32_t now, int32_t ticks,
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
        out.wraparound(now - m_chunkStart);
        m_chunkStart = now;
    }
    return out.append(state, ticks);
}

inline void PSMerge::advanceFirst(int32_t now, uint8_t& state) {
    PSEdgeQueue::withTrack(m_queue.first(), [this, now, &state](auto constant) {
        constexpr int kTrack = decltype(constant)::value;
        uint32_t edge = 0;
        if (advance(m_tracks[kTrack], now, state, edge)) {
            m_queue.set<kTrack>(edge);
        } else {
            m_queue.remove<kTrack>();
        }
    });
}

bool PSMerge::run(PSTickTransitionlist& out, PSTOOLS::ChunkDownloadFunc download,
                  PSTOOLS::BusyCheckFunc busy) {
    int32_t now = 0;
    int64_t counted = -1; // from the first transition beyond the limit on
    uint8_t state = m_state;
    m_chunkStart = -out.duration(0, out.m_count); // the chunk's entries before the merge's
    while (now < m_sequence) {
        if (busy != nullptr) {
            busy();
        }
        // Every end lies within the sequence; the empty queue's beyond it.
        const uint32_t first = m_queue.firstEdge();
        const int32_t end =
            first < static_cast<uint32_t>(m_sequence) ? static_cast<int32_t>(first) : m_sequence;
        if (end - now < PSTOOLS::kMinSegmentTicks) {
            return counted >= 0 ? tooMany(counted, false) : tooShort(now, end);
        }
        if (counted < 0 && !append(out, state, now, end - now, download)) {
            counted = out.transitionCount();
        }
        if (counted >= 0 && ++counted > kCountLimit) {
            return tooMany(kCountLimit, true);
        }
        now = end;
        while (m_queue.firstEdge() == static_cast<uint32_t>(now)) {
            advanceFirst(now, state);
        }
    }
    return counted >= 0 ? tooMany(counted, false) : true;
}

template <typename Accepted> const PSMerge::Track* PSMerge::firstPlaying(Accepted accepted) const {
    int first = -1;
    for (int k = 0; k < m_count; ++k) {
        if (m_queue.queued(k) && accepted(m_tracks[static_cast<size_t>(k)], m_queue.edge(k)) &&
            (first < 0 || m_queue.before(k, first))) {
            first = k;
        }
    }
    return first < 0 ? nullptr : &m_tracks[static_cast<size_t>(first)];
}

bool PSMerge::tooShort(int32_t now, int32_t end) const {
    TraceTrace(TraceLevel::Error, "Duration less than minimum of %d cycles",
               static_cast<int>(PSTOOLS::kMinSegmentTicks));
    const int ticks = static_cast<int>(end - now);
    const char* unit = ticks == 1 ? "tick" : "ticks";
    const uint32_t edge = static_cast<uint32_t>(end);
    const Track* whole = firstPlaying([now, edge](const Track& track, uint32_t trackEdge) {
        return track.start == now && trackEdge == edge;
    });
    if (whole != nullptr) {
        PassFailure::set("channel %d: segment of %d %s, at least %d", whole->channel, ticks, unit,
                         static_cast<int>(PSTOOLS::kMinSegmentTicks));
        return false;
    }
    const Track* ending =
        firstPlaying([edge](const Track&, uint32_t trackEdge) { return trackEdge == edge; });
    const Track* starting =
        firstPlaying([now](const Track& track, uint32_t) { return track.start == now; });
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
