// Building channel lists, and combining the eight channel lists into the one tick-domain list
// the FPGA plays.
#pragma once

#include "PSTickTransitionlist.h"
#include "PSTransitionlist.h"

#include <array>
#include <cstdint>
#include <vector>

class PSTOOLS {
public:
    static constexpr int kChannels = 8;
    static constexpr int32_t kMinSegmentTicks = 2;
    static constexpr int32_t kMaxSegmentTicks = 0xFFFFFF; // 24 bits on the wire
    static constexpr double kMinDuration = 1e-9;          // seconds; shorter counts as zero

    using ChannelSums = std::array<int64_t, kChannels>;
    using BusyCheckFunc = void (*)();
    using ChunkDownloadFunc = bool (*)(const PSTickTransitionlist&);

    // Merges lists (channel n at index n, at most eight) into out at clock Hz. prescale gets
    // the clock divider that makes every segment fit in 24 bits, sequenceTicks the length of
    // the whole sequence in divided ticks. Full chunks of out are handed to the chunk download
    // function while the merge runs; the caller downloads what is left and calls finish().
    // False, with a trace, when the lists cannot be played.
    static bool combineAndTransformTransitionlists(const std::vector<PSTransitionlist>& lists,
                                                   double clock, PSTickTransitionlist& out,
                                                   uint8_t& prescale, int32_t& sequenceTicks);

    // sums[i] = ticks of tick list i, for every non-empty list; other entries stay.
    static void computeTotalChannelDuration(const std::vector<PSTickTransitionlist>& tickLists,
                                            ChannelSums& sums);
    // reps[i]: how often list i is played in the sequence, so that all periodic lists fit a
    // common period at least as long as the longest list. False, with a trace, when that
    // period exceeds 32 bits.
    static bool computeRepetitions(const std::vector<PSTickTransitionlist>& tickLists,
                                   int64_t maxSum, const ChannelSums& sums, ChannelSums& reps);
    // Traces an upper bound of the transitions the merge will produce; always passes.
    static bool checkAllowedTransitionCount(const std::vector<PSTickTransitionlist>& tickLists,
                                            const ChannelSums& reps);
    // Lets every one-shot list hold its last level until the end of the sequence.
    static void extendLastSegments(std::vector<PSTickTransitionlist>& tickLists, int32_t sequence,
                                   const ChannelSums& sums);

    // Segments of alternating level, high (1 << channel) first. A leading duration below
    // kMinDuration is skipped; a later one is an error and gives an empty list (traced). Only
    // the items of the result are meaningful.
    static PSTransitionlist makeTransitionsFromDurations(const std::vector<double>& durations,
                                                         uint8_t channel);
    // Run-length encoding of a bit sequence, bitTime seconds per bit; empty for no states.
    static std::vector<PSTransition> transitionsFromStatelist(double bitTime, int8_t channel,
                                                              const std::vector<bool>& states);

    // Called once per merged segment, so that a long merge can show the busy indication.
    static void setBusyCheckCallback(BusyCheckFunc func) { m_busyCheckFunc = func; }
    // Downloads a full chunk during the merge; without one a chunk counts as failed.
    static void setChunkDownloadFunction(ChunkDownloadFunc func) { m_chunkDownloadFunc = func; }

    static BusyCheckFunc m_busyCheckFunc;

private:
    static ChunkDownloadFunc m_chunkDownloadFunc;

    static bool checkChannelMasks(const std::vector<PSTransitionlist>& lists);
    static bool computePrescale(const std::vector<PSTransitionlist>& lists, double clock,
                                uint8_t& prescale);
    static bool toTicks(const std::vector<PSTransitionlist>& lists, double tickClock,
                        std::vector<PSTickTransitionlist>& tickLists);
    static void traceSequenceLength(int32_t sequence, double tickClock);
    static bool merge(const std::vector<PSTickTransitionlist>& tickLists, const ChannelSums& reps,
                      PSTickTransitionlist& out);
    static bool appendToChunks(PSTickTransitionlist& out, uint8_t state, int32_t ticks);
};
