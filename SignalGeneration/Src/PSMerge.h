// The merge of the channels' cursors into the combined list: each output segment ends at the
// next edge of any channel; periodic channels play cycle after cycle until their repetitions
// are played, and every channel's last segment lasts to the end of the sequence (a one-shot
// channel holds its last level).
#pragma once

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
    // One channel as the merge plays it: the current segment in absolute ticks, and the one
    // after it, so that a one-shot channel's last segment is known and stretched.
    struct Track {
        PSChannelCursor* cursor = nullptr;
        int channel = 0;        // 1..8, as the user counts them
        int64_t cyclesLeft = 0; // cycles to start after the current one
        int64_t cycleStart = 0;
        int64_t start = 0; // of the current segment
        int64_t edge = 0;  // where it ends
        uint8_t state = 0;
        bool finished = false;
        bool hasNext = false;
        uint8_t nextState = 0;
        int64_t nextTicks = 0;
    };

    bool fetch(Track& track);
    void advance(Track& track, int64_t now);
    bool append(PSTickTransitionlist& out, uint8_t state, int64_t ticks,
                PSTOOLS::ChunkDownloadFunc download);
    // Reports the segment from now to end, shorter than 2 ticks, and the channels it comes from.
    bool tooShort(int64_t now, int64_t end) const;
    // Reports the transitions the sequence needs (more than bounded: counting stopped there).
    bool tooMany(int64_t needed, bool bounded) const;

    std::array<Track, PSTOOLS::kChannels> m_tracks;
    int m_count = 0;
    int64_t m_sequence;
    double m_tickRate;
};
