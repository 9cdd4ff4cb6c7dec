#include "PSMerge.h"

#include "PassFailure.h"
#include "Trace.h"

namespace {

// Past the limit the merge goes on counting, to tell how many transitions the settings need;
// beyond this many it stops and says "more than".
constexpr int64_t kCountLimit = 100000;

} // namespace

PSMerge::PSMerge(PSTOOLS::Cursors& cursors, const PSTOOLS::ChannelSums& reps, int64_t sequence,
                 double tickRate)
    : m_sequence(sequence), m_tickRate(tickRate) {
    for (size_t i = 0; i < cursors.size(); ++i) {
        if (cursors[i].empty()) {
            continue;
        }
        Track& track = m_tracks[static_cast<size_t>(m_count++)];
        track.cursor = &cursors[i];
        track.channel = static_cast<int>(i) + 1;
        track.cyclesLeft = reps[i] - 1;
        track.cursor->restart();
        track.hasNext = fetch(track);
        advance(track, 0);
    }
}

bool PSMerge::fetch(Track& track) {
    if (track.cursor->next(track.nextState, track.nextTicks)) {
        return true;
    }
    if (track.cyclesLeft <= 0) {
        return false;
    }
    --track.cyclesLeft;
    track.cursor->nextCycle();
    return track.cursor->next(track.nextState, track.nextTicks);
}

void PSMerge::advance(Track& track, int64_t now) {
    if (!track.hasNext) {
        track.finished = true; // holds its last level
        return;
    }
    track.start = now;
    track.state = track.nextState;
    track.edge = now + track.nextTicks;
    track.hasNext = fetch(track);
    if (!track.hasNext && track.edge < m_sequence) {
        // The last segment lasts to the end: a one-shot channel holds its last level, and a
        // periodic one ends with the sequence (its cycles may end a tick apart from the
        // others', each rounded in its own unit of time).
        track.edge = m_sequence;
    }
}

bool PSMerge::run(PSTickTransitionlist& out, PSTOOLS::ChunkDownloadFunc download,
                  PSTOOLS::BusyCheckFunc busy) {
    int64_t now = 0;
    int64_t counted = -1; // from the first transition beyond the limit on
    while (now < m_sequence) {
        if (busy != nullptr) {
            busy();
        }
        uint8_t state = 0;
        int64_t end = m_sequence;
        for (int k = 0; k < m_count; ++k) {
            const Track& track = m_tracks[static_cast<size_t>(k)];
            state |= track.state;
            if (!track.finished && track.edge < end) {
                end = track.edge;
            }
        }
        if (end - now < PSTOOLS::kMinSegmentTicks) {
            return counted >= 0 ? tooMany(counted, false) : tooShort(now, end);
        }
        if (counted < 0 && !append(out, state, end - now, download)) {
            counted = out.transitionCount();
        }
        if (counted >= 0 && ++counted > kCountLimit) {
            return tooMany(kCountLimit, true);
        }
        now = end;
        for (int k = 0; k < m_count; ++k) {
            Track& track = m_tracks[static_cast<size_t>(k)];
            if (!track.finished && track.edge == now) {
                advance(track, now);
            }
        }
    }
    return counted >= 0 ? tooMany(counted, false) : true;
}

bool PSMerge::append(PSTickTransitionlist& out, uint8_t state, int64_t ticks,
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
    return out.append(state, static_cast<int32_t>(ticks));
}

bool PSMerge::tooShort(int64_t now, int64_t end) const {
    TraceTrace(TraceLevel::Error, "Duration less than minimum of %d cycles",
               static_cast<int>(PSTOOLS::kMinSegmentTicks));
    const int ticks = static_cast<int>(end - now);
    const char* unit = ticks == 1 ? "tick" : "ticks";
    const Track* ending = nullptr;
    const Track* starting = nullptr;
    for (int k = 0; k < m_count; ++k) {
        const Track& track = m_tracks[static_cast<size_t>(k)];
        if (track.finished) {
            continue;
        }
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
