#include "PSChannelCursor.h"

#include "PSChannel.h"
#include "PSTOOLS.h"
#include "Trace.h"

#include <algorithm>
#include <cstring>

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
        // Measured when the list was set: a long train is read once per pass, in the merge.
        if (!channel.m_pulsetrain.extent(m_extent) || m_extent.units == 0) {
            return false;
        }
        m_durationData = channel.m_pulsetrain.durations()->data();
        m_durationCount = static_cast<uint32_t>(channel.m_pulsetrain.durations()->size());
        m_firstDuration = picosecondsOf(m_durationData[0]) < kMinPicoseconds ? 1 : 0;
        m_positionEnd = m_durationCount;
        m_source = Source::Durations;
        restart();
        return true;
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
    m_positionEnd = m_source == Source::Short ? static_cast<uint32_t>(m_short.count()) : m_bitCount;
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

double PSChannelCursor::periodSeconds() const {
    switch (m_source) {
    case Source::Short:
        return m_short.seconds();
    case Source::Bits:
        if (m_channel->m_mode == PSChannel::BITSTREAM) {
            return m_bitCount * m_channel->m_bitstream.m_tbit;
        }
        if (m_channel->m_mode == PSChannel::NUMBER) {
            return m_bitCount * m_channel->m_number.m_tbit;
        }
        return seconds(m_extent.units); // a UART's bits at its bit rate, exactly
    default:
        return seconds(m_extent.units);
    }
}

void PSChannelCursor::setTickRate(double tickRate) {
    m_scale = PSTickScale(tickRate, static_cast<double>(m_unitsPerSecond));
    m_lastDuration = ~uint64_t{0}; // the steps are scaled anew
    m_cycleStep = m_scale.edgeStep(m_extent.units);
    restart();
}

void PSChannelCursor::restart() {
    m_position = m_firstDuration;
    m_cycleTime = m_scale.edgeTime(0);
    m_time = m_cycleTime;
}

void PSChannelCursor::nextCycle() {
    m_position = m_firstDuration;
    m_cycleTime = TickArithmetic::add(m_cycleTime, m_cycleStep); // edge times add up exactly
    m_time = m_cycleTime;
}

void PSChannelCursor::convertDuration(uint64_t bits) {
    m_lastDuration = bits;
    double duration = 0;
    std::memcpy(&duration, &bits, sizeof duration);
    const uint64_t picoseconds = picosecondsOf(duration);
    m_lastStep = m_scale.edgeStep(picoseconds < kMinPicoseconds ? 0 : picoseconds);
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
    case Source::Bits:
        return nextBits(high, units);
    default: // none, or the durations, which next() reads itself
        return false;
    }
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
