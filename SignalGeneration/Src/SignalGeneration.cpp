// The controller's state, its setters and what it reports; the generation passes are in
// SignalGenerationPass.cpp.
#include "SignalGeneration.h"

#include "FPGA.h"
#include "PSTOOLS.h"

#include <cstdio>

std::vector<PSChannel> SignalGeneration::m_Channels;
double SignalGeneration::m_clock = SignalGeneration::kDefaultClock;
double SignalGeneration::m_actualclock = SignalGeneration::kDefaultClock;
SignalGeneration::tClockMode SignalGeneration::m_clockmode = SignalGeneration::CLOCK_AUTO;
bool SignalGeneration::m_periodic = true;
SignalGeneration::tTriggerSource SignalGeneration::m_triggersource = SignalGeneration::TRIGGER_AUTO;
SignalGeneration::tTriggerEdge SignalGeneration::m_triggeredge = SignalGeneration::EDGE_RISING;
bool SignalGeneration::m_dpmode = false;
int32_t SignalGeneration::m_maxdurationticks = 0;
void (*SignalGeneration::m_busyCheckFunc)() = nullptr;
uint8_t SignalGeneration::m_invertMask = 0;
bool SignalGeneration::m_patternStarted = false;
uint64_t SignalGeneration::m_playing = 0;

namespace {

// The combined list's chunk is in core-coupled RAM, off the heap: only the CPU touches it (the
// FPGA link sends it through the UART's data register, no DMA).
__attribute__((section(".ccmram"))) PSTickTransition chunkEntries[SignalGeneration::kChunkLength];
TickStorage::Buffer chunkBuffer{chunkEntries, SignalGeneration::kChunkLength, false};

} // namespace

PSTickTransitionlist SignalGeneration::m_combinedTransitionlist{SignalGeneration::kChunkLength,
                                                                chunkBuffer};

template <typename Store> void SignalGeneration::withChannel(long number, Store store) {
    if (number >= 0 && static_cast<size_t>(number) < m_Channels.size()) {
        store(m_Channels[static_cast<size_t>(number)]);
    }
}

void SignalGeneration::initialize() {
    m_Channels.reserve(kChannels);
    for (int i = 0; i < kChannels; ++i) {
        m_Channels.emplace_back(static_cast<unsigned char>(i));
    }
    PSTOOLS::setChunkDownloadFunction(downloadChunk);
}

bool SignalGeneration::run() { return FPGA::run(); }

bool SignalGeneration::reset() {
    m_playing = 0;
    return FPGA::reset();
}

bool SignalGeneration::stop() {
    m_combinedTransitionlist.clear();
    m_playing = 0;
    return FPGA::stop();
}

void SignalGeneration::bustrigger() { FPGA::bustrigger(); }

void SignalGeneration::usertrigger() { FPGA::usertrigger(); }

void SignalGeneration::setPeriodic(bool periodic) { m_periodic = periodic; }

void SignalGeneration::setClockMode(tClockMode mode) { m_clockmode = mode; }

void SignalGeneration::setTriggerSource(tTriggerSource source) { m_triggersource = source; }

void SignalGeneration::setTriggerEdge(tTriggerEdge edge) { m_triggeredge = edge; }

void SignalGeneration::setDPMode(bool on) {
    m_dpmode = on;
    m_playing = 0;
    if (on) {
        m_combinedTransitionlist.clear();
        m_maxdurationticks = 0;
    }
}

void SignalGeneration::setClock(double hz) {
    m_clock = hz;
    m_actualclock = hz;
}

double SignalGeneration::getActualClock() { return m_actualclock; }

void SignalGeneration::setChannelMode(long number, PSChannel::tMode value) {
    withChannel(number, [=](PSChannel& c) { c.m_mode = value; });
}

void SignalGeneration::setChannelPeriodic(long number, bool value) {
    withChannel(number, [=](PSChannel& c) { c.m_periodic = value; });
}

void SignalGeneration::setChannelInvertOutput(long number, bool value) {
    withChannel(number, [=](PSChannel& c) { c.m_invert = value; });
}

void SignalGeneration::setChannelClockFrequency(long number, double value) {
    withChannel(number, [=](PSChannel& c) { c.m_clock.m_frequency = value; });
}

void SignalGeneration::setChannelClockPhase(long number, double value) {
    withChannel(number, [=](PSChannel& c) { c.m_clock.m_phase = value; });
}

void SignalGeneration::setChannelClockDutyPercent(long number, double value) {
    withChannel(number, [=](PSChannel& c) { c.m_clock.m_duty = value; });
}

void SignalGeneration::setChannelPulseDelay(long number, double value) {
    withChannel(number, [=](PSChannel& c) { c.m_pulse.m_delay = value; });
}

void SignalGeneration::setChannelPulsePulse(long number, double value) {
    withChannel(number, [=](PSChannel& c) { c.m_pulse.m_pulse = value; });
}

void SignalGeneration::setChannelPulsePause(long number, double value) {
    withChannel(number, [=](PSChannel& c) { c.m_pulse.m_pause = value; });
}

void SignalGeneration::setChannelDpulseDelay(long number, double value) {
    withChannel(number, [=](PSChannel& c) { c.m_dpulse.m_delay = value; });
}

void SignalGeneration::setChannelUartBits(long number, long value) {
    withChannel(number, [=](PSChannel& c) { c.m_uart.m_bits = static_cast<int32_t>(value); });
}

void SignalGeneration::setChannelUartStopBits(long number, long value) {
    withChannel(number, [=](PSChannel& c) { c.m_uart.m_stopbits = static_cast<int32_t>(value); });
}

void SignalGeneration::setChannelUartCrc(long number, PSUart::tCRC value) {
    withChannel(number, [=](PSChannel& c) { c.m_uart.m_crc = value; });
}

void SignalGeneration::setChannelUartString(long number, const std::string& value) {
    withChannel(number, [&](PSChannel& c) { c.m_uart.m_text = value; });
}

void SignalGeneration::setChannelBitstreamTBit(long number, double value) {
    withChannel(number, [=](PSChannel& c) { c.m_bitstream.m_tbit = value; });
}

void SignalGeneration::setChannelBitstreamString(long number, const std::string& value) {
    withChannel(number, [&](PSChannel& c) { c.m_bitstream.m_bits = value; });
}

void SignalGeneration::setChannelPulsetrainDurations(
    long number, std::shared_ptr<const std::vector<double>> value) {
    if (value) {
        withChannel(number, [&](PSChannel& c) { c.m_pulsetrain.setDurations(std::move(value)); });
    }
}

void SignalGeneration::setChannelNumberValue(long number, long value) {
    withChannel(number, [=](PSChannel& c) { c.m_number.m_value = static_cast<int32_t>(value); });
}

void SignalGeneration::setChannelNumberBits(long number, long value) {
    withChannel(number, [=](PSChannel& c) { c.m_number.m_bits = static_cast<int32_t>(value); });
}

void SignalGeneration::setChannelNumberLsbFirst(long number, bool value) {
    withChannel(number, [=](PSChannel& c) { c.m_number.m_lsbfirst = value; });
}

void SignalGeneration::setChannelNumberTBit(long number, double value) {
    withChannel(number, [=](PSChannel& c) { c.m_number.m_tbit = value; });
}

void SignalGeneration::setChannelPWMFrequency(long number, double value) {
    withChannel(number, [=](PSChannel& c) { c.m_pwm.m_frequency = value; });
}

void SignalGeneration::setChannelPWMPhase(long number, double value) {
    withChannel(number, [=](PSChannel& c) { c.m_pwm.m_phase = value; });
}

void SignalGeneration::setChannelDpulsePulse(long number, long index, double seconds) {
    withChannel(number, [=](PSChannel& c) {
        (index == 0 ? c.m_dpulse.m_pulse1 : c.m_dpulse.m_pulse2) = seconds;
    });
}

void SignalGeneration::setChannelDpulsePause(long number, long index, double seconds) {
    withChannel(number, [=](PSChannel& c) {
        (index == 0 ? c.m_dpulse.m_pause1 : c.m_dpulse.m_pause2) = seconds;
    });
}

void SignalGeneration::setChannelUartBaudrate(long number, PSUart::tBaudrate index) {
    if (index < PSUart::BaudrateCount) {
        withChannel(number, [=](PSChannel& c) {
            c.m_uart.m_baudrate = static_cast<int32_t>(PSUart::Baudrates[index]);
        });
    }
}

bool SignalGeneration::setDPTransitions(const std::vector<long>& data) {
    // A start index followed by whole pairs; anything else has no meaning.
    if (!m_dpmode || data.empty() || data.size() % 2 == 0) {
        return false;
    }
    const long start = data[0];
    const long pairs = static_cast<long>(data.size() / 2);
    if (start != 0 && start != m_combinedTransitionlist.m_count) {
        return false;
    }
    if (start + pairs >= kChunkLength) {
        return false;
    }
    for (long k = 0; k < pairs; ++k) {
        const long state = data[static_cast<size_t>(1 + 2 * k)];
        const long ticks = data[static_cast<size_t>(2 + 2 * k)];
        if (state < 0 || state > 0xFF || ticks < PSTOOLS::kMinSegmentTicks ||
            ticks > PSTOOLS::kMaxSegmentTicks) {
            return false;
        }
        m_combinedTransitionlist.m_items[static_cast<size_t>(start + k)] =
            PSTickTransition{static_cast<uint8_t>(state), static_cast<int32_t>(ticks)};
        if (ticks > m_maxdurationticks) {
            m_maxdurationticks = static_cast<int32_t>(ticks);
        }
    }
    m_combinedTransitionlist.m_count = static_cast<int32_t>(start + pairs);
    return true;
}

const PSTickTransitionlist& SignalGeneration::getTransitionlist() {
    return m_combinedTransitionlist;
}

std::string SignalGeneration::getWaveformInfo() {
    const int64_t ticks = m_combinedTransitionlist.gettotalduration();
    const double seconds = static_cast<double>(ticks) / m_actualclock;
    char text[160];
    int length = std::snprintf(text, sizeof text,
                               "Clock: %7.3f MHz\nTransitions: %ld\nLength: %lld cycles\n"
                               "Duration/Period: ",
                               m_actualclock / 1e6,
                               static_cast<long>(m_combinedTransitionlist.transitionCount()),
                               static_cast<long long>(ticks));
    if (length < 0 || static_cast<size_t>(length) >= sizeof text) {
        return text;
    }
    const size_t room = sizeof text - static_cast<size_t>(length);
    if (seconds < 1e-6) {
        std::snprintf(text + length, room, "%4.0f ns", seconds * 1e9);
    } else if (seconds < 0.001) {
        std::snprintf(text + length, room, "%7.3f us", seconds * 1e6);
    } else if (seconds < 1) {
        std::snprintf(text + length, room, "%7.3f ms", seconds * 1000);
    } else {
        std::snprintf(text + length, room, "%8.3f s", seconds);
    }
    return text;
}

void SignalGeneration::setBusyCheckCallback(void (*func)()) {
    m_busyCheckFunc = func;
    PSTOOLS::setBusyCheckCallback(func);
}
