#include "PSChannelCursor.h"

#include "PSChannel.h"
#include "PSTOOLS.h"
#include "Trace.h"

#include <algorithm>

namespace {

const uint64_t kMinPicoseconds = picosecondsOf(PSTOOLS::kMinDuration);

} // namespace

bool PSChannelCursor::begin(PSChannel& channel) {
    *this = PSChannelCursor();
    m_channel = &channel;
    m_mask = channelMask(channel.m_channel);
    m_periodic = channel.m_periodic != 0;
    bool made = true;
    switch (channel.m_mode) {
    case PSChannel::CLOCK:
        made = channel.m_clock.generate(m_short);
        m_periodic = true;
        m_source = Source::Short;
        break;
    case PSChannel::PULSE:
        made = channel.m_pulse.generate(m_short);
        m_source = Source::Short;
        break;
    case PSChannel::DPULSE:
        made = channel.m_dpulse.generate(m_short);
        m_source = Source::Short;
        break;
    case PSChannel::PWM:
        made = channel.m_pwm.generate(m_short);
        m_periodic = true;
        m_source = Source::Short;
        break;
    case PSChannel::PTRAIN:
        m_durations = channel.m_pulsetrain.m_durations.get();
        m_source = m_durations != nullptr ? Source::Durations : Source::None;
        break;
    case PSChannel::UART:
        m_bitCount = channel.m_uart.bitCount();
        m_unitsPerSecond =
            channel.m_uart.m_baudrate > 0 ? static_cast<uint64_t>(channel.m_uart.m_baudrate) : 1;
        m_source = Source::Bits;
        break;
    case PSChannel::BITSTREAM:
        m_bitCount = channel.m_bitstream.bitCount();
        m_bitUnits = picosecondsOf(channel.m_bitstream.m_tbit);
        m_source = Source::Bits;
        break;
    case PSChannel::NUMBER:
        m_bitCount = channel.m_number.bitCount();
        m_bitUnits = picosecondsOf(channel.m_number.m_tbit);
        m_source = Source::Bits;
        break;
    case PSChannel::OFF:
    default:
        break;
    }
    if (!made || m_source == Source::None || !measure() || m_extent.units == 0) {
        m_source = Source::None;
        return false;
    }
    return true;
}

bool PSChannelCursor::measure() {
    bool high = false;
    uint64_t units = 0;
    while (nextRun(high, units)) {
        if (units == 0) {
            if (m_source != Source::Durations) {
                return false; // a bit time below a picosecond: nothing to play
            }
            TraceTrace(TraceLevel::Error, "duration = 0 not allowed inside sequence");
            return false;
        }
        m_extent.units += units;
        m_extent.longestRun = std::max(m_extent.longestRun, units);
        ++m_extent.segments;
    }
    restart();
    return true;
}

void PSChannelCursor::setTickRate(double tickRate) {
    m_scale = PSTickScale(tickRate, static_cast<double>(m_unitsPerSecond));
    restart();
}

void PSChannelCursor::restart() {
    m_position = 0;
    m_cycleStart = 0;
    m_units = 0;
    m_ticks = 0;
}

void PSChannelCursor::nextCycle() {
    m_position = 0;
    m_cycleStart += m_extent.units;
    m_units = 0;
    m_ticks = m_scale.ticksAt(m_cycleStart);
}

bool PSChannelCursor::next(uint8_t& state, int64_t& ticks) {
    bool high = false;
    uint64_t units = 0;
    if (!nextRun(high, units)) {
        return false;
    }
    m_units += units;
    const int64_t end = m_scale.ticksAt(m_cycleStart + m_units);
    ticks = end - m_ticks;
    m_ticks = end;
    state = high ? m_mask : 0;
    return true;
}

bool PSChannelCursor::nextRun(bool& high, uint64_t& units) {
    switch (m_source) {
    case Source::Short:
        if (m_position >= static_cast<uint32_t>(m_short.count())) {
            return false;
        }
        high = m_short.high(static_cast<int>(m_position));
        units = m_short.picoseconds(static_cast<int>(m_position));
        ++m_position;
        return true;
    case Source::Durations:
        return nextDuration(high, units);
    case Source::Bits:
        return nextBits(high, units);
    case Source::None:
    default:
        return false;
    }
}

// High for the first duration, low for the next, and so on; a leading duration below a
// nanosecond is skipped (the train starts low), a later one is a segment of 0 units.
bool PSChannelCursor::nextDuration(bool& high, uint64_t& units) {
    const std::vector<double>& durations = *m_durations;
    if (m_position == 0 && !durations.empty() && picosecondsOf(durations[0]) < kMinPicoseconds) {
        m_position = 1;
    }
    if (m_position >= durations.size()) {
        return false;
    }
    units = picosecondsOf(durations[m_position]);
    if (units < kMinPicoseconds) {
        units = 0;
    }
    high = m_position % 2 == 0;
    ++m_position;
    return true;
}

bool PSChannelCursor::nextBits(bool& high, uint64_t& units) {
    if (m_position >= m_bitCount) {
        return false;
    }
    high = bitAt(m_position);
    uint32_t end = m_position + 1;
    while (end < m_bitCount && bitAt(end) == high) {
        ++end;
    }
    units = (end - m_position) * m_bitUnits;
    m_position = end;
    return true;
}

bool PSChannelCursor::bitAt(uint32_t k) const {
    switch (m_channel->m_mode) {
    case PSChannel::UART:
        return m_channel->m_uart.bitAt(k);
    case PSChannel::BITSTREAM:
        return m_channel->m_bitstream.bitAt(k);
    default:
        return m_channel->m_number.bitAt(k);
    }
}
