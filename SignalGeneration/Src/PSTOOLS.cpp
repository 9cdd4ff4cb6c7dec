#include "PSTOOLS.h"

#include "PSMerge.h"
#include "PassFailure.h"
#include "Trace.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

PSTOOLS::BusyCheckFunc PSTOOLS::m_busyCheckFunc = nullptr;
PSTOOLS::ChunkDownloadFunc PSTOOLS::m_chunkDownloadFunc = nullptr;

namespace {

constexpr int64_t kMaxSequenceTicks = std::numeric_limits<int32_t>::max();
constexpr int kMaxPrescale = 255; // the factor is sent to the PLL in 8 bits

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

bool fitsSequence(int64_t ticks, double tickRate) {
    if (ticks > kMaxSequenceTicks) {
        TraceTrace(TraceLevel::Error, "Sequence exceeds %d ticks",
                   static_cast<int>(kMaxSequenceTicks));
        char period[24];
        PassFailure::formatSeconds(static_cast<double>(ticks) / tickRate, period, sizeof period);
        PassFailure::set("common period %s needs more than %ld ticks", period,
                         static_cast<long>(kMaxSequenceTicks));
        return false;
    }
    return true;
}

double longestSeconds(const PSChannelCursor& cursor) {
    return static_cast<double>(cursor.extent().longestRun) / cursor.unitsPerSecond();
}

// Whether every segment of the cursor fits 24 bits at that tick rate: a segment is at most one
// tick longer than the rounded longest run, its edges being rounded each.
bool fitsSegments(PSChannelCursor& cursor, double tickRate) {
    cursor.setTickRate(tickRate);
    return cursor.ticksAt(cursor.extent().longestRun) + 1 <= PSTOOLS::kMaxSegmentTicks;
}

} // namespace

bool PSTOOLS::computePrescale(Cursors& cursors, double clock, uint8_t& prescale) {
    const PSChannelCursor* longest = nullptr;
    double maxDur = 0.0;
    for (const PSChannelCursor& cursor : cursors) {
        if (!cursor.empty() && longestSeconds(cursor) > maxDur) {
            maxDur = longestSeconds(cursor);
            longest = &cursor;
        }
    }
    if (longest == nullptr) {
        prescale = 0;
        return true;
    }
    const double estimate = clock * maxDur / kMaxSegmentTicks + 0.999;
    int factor =
        estimate < kMaxPrescale + 1 ? std::max(1, static_cast<int>(estimate)) : kMaxPrescale + 1;
    // The estimate allows 0.1 % over 24 bits; the wire does not.
    auto fits = [&cursors, clock](int f) {
        return std::all_of(cursors.begin(), cursors.end(), [clock, f](PSChannelCursor& c) {
            return c.empty() || fitsSegments(c, clock / f);
        });
    };
    while (factor <= kMaxPrescale && !fits(factor)) {
        ++factor;
    }
    if (factor > kMaxPrescale) {
        TraceTrace(TraceLevel::Error, "Prescale factor above %d needed", kMaxPrescale);
        char length[24];
        PassFailure::formatSeconds(maxDur, length, sizeof length);
        PassFailure::set("channel %d: segment of %s needs a clock prescale above %d",
                         static_cast<int>(longest - cursors.data()) + 1, length, kMaxPrescale);
        return false;
    }
    prescale = static_cast<uint8_t>(factor);
    return true;
}

namespace {

// A length of time as a reduced fraction of seconds.
struct Fraction {
    uint64_t numerator;
    uint64_t denominator;
};

Fraction reduced(uint64_t numerator, uint64_t denominator) {
    const uint64_t divisor = static_cast<uint64_t>(
        binaryGcd(static_cast<int64_t>(numerator), static_cast<int64_t>(denominator)));
    return Fraction{numerator / divisor, denominator / divisor};
}

// Whether a time needs more ticks than a sequence may have (reported).
bool tooLong(double seconds, double tickRate) {
    return !fitsSequence(static_cast<int64_t>(std::min(seconds * tickRate, 4e18)), tickRate);
}

} // namespace

bool PSTOOLS::computeRepetitions(const Cursors& cursors, double tickRate, ChannelSums& reps,
                                 int64_t& sequence) {
    // The common period: the least common multiple of the periods, numerators over the
    // greatest common divisor of the denominators.
    Fraction period{0, 1};
    double longest = 0.0;
    for (const PSChannelCursor& cursor : cursors) {
        if (cursor.empty()) {
            continue;
        }
        longest = std::max(longest, cursor.seconds(cursor.extent().units));
        if (!cursor.periodic()) {
            continue;
        }
        const Fraction own = reduced(cursor.extent().units, cursor.unitsPerSecond());
        if (period.numerator == 0) {
            period = own;
            continue;
        }
        const uint64_t factor =
            own.numerator / static_cast<uint64_t>(binaryGcd(static_cast<int64_t>(period.numerator),
                                                            static_cast<int64_t>(own.numerator)));
        const double seconds =
            static_cast<double>(period.numerator) * static_cast<double>(factor) /
            static_cast<double>(binaryGcd(static_cast<int64_t>(period.denominator),
                                          static_cast<int64_t>(own.denominator)));
        if (tooLong(seconds, tickRate) ||
            __builtin_mul_overflow(period.numerator, factor, &period.numerator)) {
            return false;
        }
        period.denominator = static_cast<uint64_t>(binaryGcd(
            static_cast<int64_t>(period.denominator), static_cast<int64_t>(own.denominator)));
    }
    if (period.numerator != 0) {
        const double seconds =
            static_cast<double>(period.numerator) / static_cast<double>(period.denominator);
        const uint64_t q = static_cast<uint64_t>(longest / seconds + 0.99);
        if (q > 1 && (tooLong(seconds * static_cast<double>(q), tickRate) ||
                      __builtin_mul_overflow(period.numerator, q, &period.numerator))) {
            return false;
        }
    }
    sequence = 0;
    for (size_t i = 0; i < cursors.size(); ++i) {
        const PSChannelCursor& cursor = cursors[i];
        reps[i] = 0;
        if (cursor.empty()) {
            continue;
        }
        uint64_t cycles = 1;
        if (cursor.periodic()) {
            const Fraction own = reduced(cursor.extent().units, cursor.unitsPerSecond());
            cycles = period.numerator / own.numerator * (own.denominator / period.denominator);
        }
        uint64_t units = 0;
        const double seconds = static_cast<double>(cycles) * cursor.seconds(cursor.extent().units);
        if (tooLong(seconds, tickRate) ||
            __builtin_mul_overflow(cycles, cursor.extent().units, &units)) {
            return false;
        }
        reps[i] = static_cast<int64_t>(cycles);
        sequence = std::max(sequence, cursor.ticksAt(units));
    }
    return fitsSequence(sequence, tickRate);
}

void PSTOOLS::traceSequenceLength(int32_t sequence, double tickRate) {
    const double seconds = sequence / tickRate;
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

bool PSTOOLS::combineAndTransformTransitionlists(Cursors& cursors, double clock,
                                                 PSTickTransitionlist& out, uint8_t& prescale,
                                                 int32_t& sequenceTicks) {
    sequenceTicks = 0;
    if (!computePrescale(cursors, clock, prescale)) {
        return false;
    }
    if (prescale == 0) {
        TraceTrace(TraceLevel::Warning, "no transitions defined");
        return true;
    }
    const double tickRate = clock / prescale;
    for (PSChannelCursor& cursor : cursors) {
        if (!cursor.empty()) {
            cursor.setTickRate(tickRate);
        }
    }
    ChannelSums reps{};
    int64_t sequence = 0;
    if (!computeRepetitions(cursors, tickRate, reps, sequence)) {
        return false;
    }
    for (PSChannelCursor& cursor : cursors) {
        if (!cursor.empty() && cursor.ticksAt(cursor.extent().units) <= 0) {
            TraceTrace(TraceLevel::Error, "Duration less than minimum of %d cycles",
                       static_cast<int>(kMinSegmentTicks));
            PassFailure::set("channel %d: period of 0 ticks",
                             static_cast<int>(&cursor - cursors.data()) + 1);
            return false;
        }
    }
    double required = 0.0;
    for (size_t i = 0; i < cursors.size(); ++i) {
        required +=
            static_cast<double>(cursors[i].extent().segments) * static_cast<double>(reps[i]);
    }
    TraceTrace(TraceLevel::Info, "Required transitions <= %1.0f", required);
    sequenceTicks = static_cast<int32_t>(sequence);
    traceSequenceLength(sequenceTicks, tickRate);
    PSMerge merge(cursors, reps, sequence, tickRate);
    return merge.run(out, m_chunkDownloadFunc, m_busyCheckFunc);
}
