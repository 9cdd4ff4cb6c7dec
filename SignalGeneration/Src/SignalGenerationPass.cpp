// The generation passes: channels to lists, the choice of the FPGA clock, the combination and
// everything sent to the FPGA.
#include "SignalGeneration.h"

#include "FPGA.h"
#include "PSTOOLS.h"
#include "PassFailure.h"
#include "PllChain.h"
#include "PllTable.h"
#include "Trace.h"
#include "WatchdogTimer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kRecordUnit = 10000.0; // Hz per unit of a record's frequency field
constexpr uint8_t kDefaultM = 12, kDefaultD = 1, kDefaultO = 3; // 200 MHz
constexpr int kMaxOutputDivider = 255;                          // sent to the PLL in 8 bits
constexpr int kMarkerDivisor = 50;

double recordFrequency(int record) { return plltable[record].frequency() * kRecordUnit; }

// The channels' cursors of a pass, off the heap and the stack: only the CPU touches them.
__attribute__((section(".ccmram"))) PSTOOLS::Cursors s_cursors;

// What the PLL was last programmed with, while that is known.
bool s_pllProgrammed = false;
FPGA::PllChain s_pllChain;

} // namespace

int SignalGeneration::findPllFrequency(double f, uint8_t& div) {
    // The smallest divider that lifts div x f above the lowest record; limited so that an
    // absurd request cannot overflow it.
    const double quotient = recordFrequency(0) / f;
    div = quotient >= 0.0 && quotient < kMaxOutputDivider
              ? static_cast<uint8_t>(static_cast<int>(quotient) + 1)
              : static_cast<uint8_t>(kMaxOutputDivider);
    const double target = div * f;
    int best = -1;
    double bestDifference = 1e9;
    for (int i = 0; i < plltablesize; ++i) {
        const double difference = std::fabs(recordFrequency(i) - target);
        if (difference < bestDifference) {
            bestDifference = difference;
            best = i;
        }
    }
    return best;
}

int SignalGeneration::findAutoPllRecord(const std::vector<double>& periods) {
    int choice = -1;
    double best = 1e9;
    for (int i = plltablesize - 1; i >= 0; --i) {
        const double tick = 1.0 / recordFrequency(i);
        double error = 0.0;
        bool qualified = false;
        for (double period : periods) {
            if (period < 4 * tick) {
                continue;
            }
            qualified = true;
            const double q = period / tick;
            const double whole = std::floor(q);
            error += std::fmod(whole, 2.0) != 0.0 ? 1000.0 : q - whole;
        }
        if (qualified && error < best) {
            choice = i;
            if (error < 1e-6) {
                break;
            }
            best = error;
        }
    }
    return choice;
}

SignalGeneration::PllSetting SignalGeneration::pllSetting(int record, uint8_t div) {
    if (record < 0) {
        return PllSetting{kDefaultClock, kDefaultM, kDefaultD, kDefaultO, 1};
    }
    const PllTableRecord& r = plltable[record];
    return PllSetting{recordFrequency(record), r.M, r.D, r.O, div};
}

bool SignalGeneration::fail() {
    m_combinedTransitionlist.clear();
    m_playing = 0;
    return false;
}

bool SignalGeneration::failAndStop() {
    fail();
    FPGA::reset(); // the outputs stop: no old pattern plays on as if the new one did
    return false;
}

bool SignalGeneration::startNewPattern(uint8_t invertMask) {
    m_playing = 0;
    m_patternStarted = true;
    FPGA::reset();
    WatchdogTimer::Refresh();
    if (!FPGA::setperiodic(m_periodic)) {
        TraceTrace(TraceLevel::Error, "setperiodic failed");
        return false;
    }
    if (!FPGA::setinvertoutputmask(invertMask)) {
        TraceTrace(TraceLevel::Error, "setinvertoutputmask failed");
        return false;
    }
    return true;
}

bool SignalGeneration::downloadChunk(const PSTickTransitionlist& chunk) {
    if (!m_patternStarted && !startNewPattern(m_invertMask)) {
        return false;
    }
    return FPGA::downloadPulsePattern(chunk);
}

uint64_t SignalGeneration::fingerprint(const FPGA::PllChain& chain) {
    // FNV-1a over everything a pass sends.
    uint64_t hash = 14695981039346656037ULL;
    auto add = [&hash](const void* data, size_t size) {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i) {
            hash = (hash ^ bytes[i]) * 1099511628211ULL;
        }
    };
    const PSTickTransitionlist& list = m_combinedTransitionlist;
    add(list.m_items.data(), static_cast<size_t>(list.m_count) * sizeof(PSTickTransition));
    const uint8_t flags[] = {m_periodic, m_invertMask, m_triggersource, m_triggeredge};
    add(flags, sizeof flags);
    add(&m_maxdurationticks, sizeof m_maxdurationticks);
    add(chain.bytes, sizeof chain.bytes);
    return hash | 1; // never 0, which stands for nothing playing
}

bool SignalGeneration::generate() {
    PassFailure::clear();
    const bool played = m_dpmode ? generateDirect() : generateChannels();
    if (!played && PassFailure::text()[0] == '\0') {
        PassFailure::set("the FPGA does not answer");
    }
    return played;
}

const char* SignalGeneration::failureReason() { return PassFailure::text(); }

bool SignalGeneration::generateChannels() {
    WatchdogTimer::Refresh();
    m_combinedTransitionlist.clear();
    m_patternStarted = false;
    if (m_busyCheckFunc != nullptr) {
        m_busyCheckFunc();
    }
    std::vector<double> periods;
    uint8_t invertMask = 0;
    for (size_t i = 0; i < m_Channels.size() && i < s_cursors.size(); ++i) {
        PSChannelCursor& cursor = s_cursors[i];
        if (cursor.begin(m_Channels[i]) && cursor.periodic()) {
            periods.push_back(cursor.periodSeconds());
        }
        if (m_Channels[i].m_invert) {
            invertMask |= static_cast<uint8_t>(1u << i);
        }
    }
    m_invertMask = invertMask;
    std::sort(periods.begin(), periods.end());
    periods.erase(std::unique(periods.begin(), periods.end()), periods.end());

    int record = -1;
    uint8_t div = 1;
    if (m_clockmode == CLOCK_AUTO && !periods.empty()) {
        record = findAutoPllRecord(periods);
    } else if (m_clockmode == CLOCK_USER) {
        record = findPllFrequency(m_clock, div);
    }
    const PllSetting pll = pllSetting(record, div);
    const double clock = pll.frequency / pll.div;
    m_actualclock = clock;
    TraceTrace(TraceLevel::Info, "Clock = %7.3f MHz", clock / 1e6);

    uint8_t prescale = 0;
    if (!PSTOOLS::combineAndTransformTransitionlists(s_cursors, clock, m_combinedTransitionlist,
                                                     prescale, m_maxdurationticks)) {
        if (m_maxdurationticks != 0) {
            TraceTrace(TraceLevel::Error, "combineAndTransformTransitionlists failed");
        }
        return m_patternStarted ? fail() : failAndStop();
    }
    if (m_combinedTransitionlist.transitionCount() == 0) {
        fail();
        FPGA::reset();
        return true; // nothing to play: the FPGA stays reset
    }
    m_actualclock = clock / prescale;
    const int outputDivider = pll.O * pll.div * prescale;
    if (outputDivider > kMaxOutputDivider) {
        TraceTrace(TraceLevel::Error, "PLL output divider %d above %d", outputDivider,
                   kMaxOutputDivider);
        PassFailure::set("clock output divider %d above %d", outputDivider, kMaxOutputDivider);
        return m_patternStarted ? fail() : failAndStop();
    }
    const FPGA::PllChain chain =
        FPGA::PllChain::build(pll.M, pll.D, static_cast<uint8_t>(outputDivider));
    const uint64_t sent = m_combinedTransitionlist.m_wraps == 0 ? fingerprint(chain) : 0;
    if (sent != 0 && sent == m_playing) {
        // The FPGA plays this already: nothing is sent.
        m_combinedTransitionlist.finish();
        return true;
    }
    if (!m_patternStarted && !startNewPattern(invertMask)) {
        return fail();
    }
    if (!downloadPattern() || !startPattern(chain)) {
        return false;
    }
    m_playing = sent;
    return true;
}

bool SignalGeneration::generateDirect() {
    uint8_t div = 1;
    const int record = findPllFrequency(m_clock, div);
    const PllSetting pll = pllSetting(record, div);
    m_actualclock = pll.frequency / pll.div;
    if (!startNewPattern(0)) { // no inversion in DP mode
        return fail();
    }
    const FPGA::PllChain chain =
        FPGA::PllChain::build(pll.M, pll.D, static_cast<uint8_t>(pll.O * pll.div));
    return downloadPattern() && startPattern(chain);
}

bool SignalGeneration::downloadPattern() {
    TraceTrace(TraceLevel::Info,
               m_dpmode ? "Download chunk with %d transitions"
                        : "Download signal with %d transitions",
               static_cast<int>(m_combinedTransitionlist.m_count));
    if (!FPGA::downloadPulsePattern(m_combinedTransitionlist)) {
        TraceTrace(TraceLevel::Error,
                   m_dpmode ? "generatePulsePattern failed" : "downloadPulsePattern failed");
        return fail();
    }
    return true;
}

bool SignalGeneration::startPattern(const FPGA::PllChain& chain) {
    if (m_dpmode) {
        // DP data is one chunk that may be played again: count its length once.
        m_combinedTransitionlist.m_totalduration = 0;
    }
    m_combinedTransitionlist.finish();
    if (!downloadTriggerSettings() || !downloadMarkerSettings()) {
        return false;
    }
    if (s_pllProgrammed &&
        std::equal(chain.bytes, chain.bytes + FPGA::PllChain::kSize, s_pllChain.bytes)) {
        return FPGA::run(); // the PLL runs at this setting already
    }
    FPGA::PllChain sent = chain;
    s_pllProgrammed = FPGA::configurePll(&sent);
    if (!s_pllProgrammed) {
        return fail();
    }
    s_pllChain = chain;
    return FPGA::run();
}

bool SignalGeneration::configurePll(uint8_t M, uint8_t D, uint8_t O) {
    FPGA::PllChain chain = FPGA::PllChain::build(M, D, O);
    return FPGA::configurePll(&chain);
}

bool SignalGeneration::downloadTriggerSettings() {
    bool sent = false;
    switch (m_triggersource) {
    case TRIGGER_BUS:
        sent = FPGA::settriggersourcebus();
        break;
    case TRIGGER_EXTERNAL:
        sent = FPGA::settriggersourceext();
        break;
    case TRIGGER_GATE:
        sent = FPGA::settriggersourceextgate();
        break;
    case TRIGGER_USER:
        sent = FPGA::settriggersourceuser();
        break;
    default:
        sent = FPGA::settriggersourceauto();
        break;
    }
    if (!sent) {
        return false;
    }
    return m_triggeredge != EDGE_RISING ? FPGA::settriggeredgefalling()
                                        : FPGA::settriggeredgerising();
}

bool SignalGeneration::downloadMarkerSettings() {
    if (!FPGA::setmarkerwidth(m_maxdurationticks / kMarkerDivisor)) {
        TraceTrace(TraceLevel::Error, "setmarkerwidth failed");
        m_combinedTransitionlist.clear();
        return false;
    }
    return true;
}
