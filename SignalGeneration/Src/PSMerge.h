// The merge of the channels' cursors into the combined list: each output segment ends at the
// next edge of any channel; periodic channels play cycle after cycle until their repetitions
// are played, and every channel's last segment lasts to the end of the sequence (a one-shot
// channel holds its last level).
#pragma once

#include "PSEdgeQueue.h"
#include "PSTOOLS.h"

class PSMerge {
public:
    // sequence: the length of the whole pattern in ticks of tickRate Hz.
    PSMerge(PSTOOLS::Cursors& cursors, const PSTOOLS::ChannelSums& reps, int64_t sequence,
            double tickRate);

    // Appends the merged segments to out; full chunks go to download. False, with a trace and
    // the reason (PassFailure), for a segment shorter than 2 ticks or more transitions than
    // the FPGA plays.
    bool run(PSTickTransitionlist& out, PSTOOLS::ChunkDownloadFunc download,
             PSTOOLS::BusyCheckFunc busy);

private:
    // One channel as the merge plays it: its current segment in ticks from the start of the
    // sequence (within 32 bits, as the sequence is); where it ends the queue keeps.
    struct Track {
        PSChannelCursor* cursor = nullptr;
        int32_t cyclesLeft = 0; // cycles to start after the current one
        int32_t start = 0;      // of the current segment
        uint8_t mask = 0;
        uint8_t channel = 0; // 1..8, as the user counts them
    };

    // The track's next segment from now on, its level into state and its end into edge; false
    // when the channel has played all of it (its last level stays). The last segment lasts to
    // the end: a one-shot channel holds its last level, and a periodic one ends with the
    // sequence (its cycles may end a tick apart from the others', each rounded in its own unit
    // of time).
    [[gnu::always_inline]] bool advance(Track& track, int32_t now, uint8_t& state, uint32_t& edge);
    // The track that ends first, advanced: queued by its new end, or out.
    [[gnu::always_inline]] void advanceFirst(int32_t now, uint8_t& state);
    // Appends the segment from now on; a full chunk goes to download first.
    [[gnu::always_inline]] bool append(PSTickTransitionlist& out, uint8_t state, int32_t now,
                                       int32_t ticks, PSTOOLS::ChunkDownloadFunc download);
    // Reports the segment from now to end, shorter than 2 ticks, and the channels it comes from.
    bool tooShort(int32_t now, int32_t end) const;
    // The playing track that comes first in the order of the ends among those accepted; null
    // for none.
    template <typename Accepted> const Track* firstPlaying(Accepted accepted) const;
    // Reports the transitions the sequence needs (more than bounded: counting stopped there).
    bool tooMany(int64_t needed, bool bounded) const;

    std::array<Track, PSTOOLS::kChannels> m_tracks;
    int m_count = 0;          // tracks of channels that play
    PSEdgeQueue m_queue;      // the tracks still playing, by their ends
    uint8_t m_state = 0;      // every channel's level at the start
    int64_t m_chunkStart = 0; // the tick the chunk's first entry starts on
    int32_t m_sequence;
    double m_tickRate;
};
