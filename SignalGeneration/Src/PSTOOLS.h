// Combining the eight channels' patterns into the one tick-domain list the FPGA plays: each
// channel's cursor makes its segments in ticks on demand, and the merge writes straight into
// the combined list's chunk, so that a pass holds no channel list.
#pragma once

#include "PSChannelCursor.h"
#include "PSTickTransitionlist.h"

#include <array>
#include <cstdint>

class PSTOOLS {
public:
    static constexpr int kChannels = 8;
    static constexpr int32_t kMinSegmentTicks = 2;
    static constexpr int32_t kMaxSegmentTicks = 0xFFFFFF; // 24 bits on the wire
    static constexpr double kMinDuration = 1e-9;          // seconds; shorter counts as zero
    // Transitions the FPGA plays: two chunks, one of them downloaded during the merge.
    static constexpr int32_t kMaxTransitions = 8000;

    using Cursors = std::array<PSChannelCursor, kChannels>;
    using ChannelSums = std::array<int64_t, kChannels>;
    using BusyCheckFunc = void (*)();
    using ChunkDownloadFunc = bool (*)(const PSTickTransitionlist&);

    // Merges the channels (channel n at index n; empty cursors play nothing) into out at clock
    // Hz. prescale gets the clock divider that makes every segment fit in 24 bits,
    // sequenceTicks the length of the whole sequence in divided ticks. Full chunks of out are
    // handed to the chunk download function while the merge runs; the caller downloads what is
    // left and calls finish(). False, with a trace and the reason (PassFailure), when the
    // channels cannot be played.
    static bool combineAndTransformTransitionlists(Cursors& cursors, double clock,
                                                   PSTickTransitionlist& out, uint8_t& prescale,
                                                   int32_t& sequenceTicks);

    // reps[i]: how often channel i's cycle is played (0 for an empty channel), so that all
    // periodic ones fill a common period, exact in time, at least as long as the longest cycle;
    // sequence: the ticks of the whole sequence at tickRate. False, with a trace and the reason,
    // when the sequence exceeds 32 bits of ticks.
    static bool computeRepetitions(const Cursors& cursors, double tickRate, ChannelSums& reps,
                                   int64_t& sequence);

    // Called once per merged segment, so that a long merge can show the busy indication.
    static void setBusyCheckCallback(BusyCheckFunc func) { m_busyCheckFunc = func; }
    // Downloads a full chunk during the merge; without one a chunk counts as failed.
    static void setChunkDownloadFunction(ChunkDownloadFunc func) { m_chunkDownloadFunc = func; }

    static BusyCheckFunc m_busyCheckFunc;

private:
    static ChunkDownloadFunc m_chunkDownloadFunc;

    static bool computePrescale(Cursors& cursors, double clock, uint8_t& prescale);
    static void traceSequenceLength(int32_t sequence, double tickRate);
};
