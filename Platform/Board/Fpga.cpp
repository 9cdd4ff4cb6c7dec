/*
 * Models a device at the far end of a serial link. Received bytes queue up with their arrival
 * times, are assembled into one-letter commands with arguments, then executed and usually answered
 * over the same link. Commands load the pattern and settings and arm or stop the output; arming or
 * a matching trigger then starts a run. Output levels are not stepped but worked out from the run
 * for whatever time is asked. While unconfigured, the device drops every byte that arrives.
 */
#include "Fpga.h"

#include <algorithm>
#include <cstdlib>

namespace sim {

namespace {

// A byte takes ten bit times on the wire: a start bit, eight data bits and a stop bit. At
// 1,000,000 baud that would be 10 µs.
constexpr Nanos kFrame = kSecond * 10 / Fpga::kBaud;

// A receiver samples a frame correctly while the two baud rates differ by less than this.
bool sameRate(Nanos frame) {
    // A frame 1% too long still passes; one 3% too long does not.
    const double ratio = static_cast<double>(frame) / static_cast<double>(kFrame);
    return std::abs(ratio - 1.0) < 0.02;
}

} // namespace

Fpga::Fpga(Cpu& cpu, Usart& link, bool absent) : m_cpu(cpu), m_link(link), m_absent(absent) {}

void Fpga::receive(const uint8_t* data, size_t size, Nanos start, Nanos frame) {
    if (m_absent || !sameRate(frame)) {
        return; // nobody listens, or the FPGA sees only framing errors
    }
    if (m_recordWire) {
        m_wire.insert(m_wire.end(), data, data + size);
    }
    for (size_t i = 0; i < size; ++i) {
        // A byte counts as received at the end of its frame: with start 0 and a frame of 10 µs,
        // the bytes arrive at 10, 20 and 30 µs. nextDeadline() looks only at the front, so calls
        // must come in time order.
        m_incoming.push_back({start + frame * (i + 1), data[i]});
    }
}

// Low wipes the device at once and cancels a configuration under way. Only a high after a low
// starts a new one; a repeated high changes nothing.
void Fpga::setReconfigurationLine(bool high) {
    if (!high) {
        m_lineLow = true;
        unconfigure();
    } else if (m_lineLow) {
        m_lineLow = false;
        m_configuredAt = m_cpu.now() + kConfigurationTime;
    }
}

// Brings the settings back to their defaults. The trigger and gate input levels, the command
// counts and the prepared replies survive, and so do queued bytes, which are judged when they
// arrive.
void Fpga::unconfigure() {
    endRun();
    m_configured = false;
    m_configuredAt = kNever;
    m_command = 0;
    m_arguments.clear();
    m_patternBytesLeft = 0;
    m_entryFill = 0;
    m_patternOpen = false;
    m_periodic = true;
    m_invertMask = 0;
    m_triggerSource = TriggerSource::Auto;
    m_triggerEdge = TriggerEdge::Rising;
    m_markerWidth = 2;
    m_clock = FpgaClock{};
    m_pattern.clear();
    m_armed = false;
}

Nanos Fpga::nextDeadline() const {
    const Nanos arrival = m_incoming.empty() ? kNever : m_incoming.front().time;
    return std::min(arrival, m_configuredAt);
}

void Fpga::onDeadline(Nanos deadline) {
    // Does one thing per call. If a byte arrives just as the configuration ends, the configuration
    // goes first and the next call handles the byte.
    if (m_configuredAt <= deadline) {
        m_configuredAt = kNever;
        m_configured = true;
        return;
    }
    if (!m_incoming.empty() && m_incoming.front().time <= deadline) {
        const uint8_t byte = m_incoming.front().byte;
        m_incoming.pop_front();
        if (m_configured) {
            handleByte(byte);
        }
    }
}

// For 'D' this covers only the two length bytes; the pattern data after them is counted by
// m_patternBytesLeft.
size_t Fpga::argumentCount(uint8_t command) const {
    switch (command) {
    case 'T':
    case 'E':
    case 'M':
    case 'I':
        return 1;
    case 'K':
    case 'D':
        return 2;
    case 'L':
        return FpgaClock::kChainSize;
    default:
        return 0;
    }
}

// Until a command is complete, each byte belongs to it, even one that looks like a command letter.
// With m_command at 0 the next byte starts a new command.
void Fpga::handleByte(uint8_t byte) {
    if (m_command == 0) {
        startCommand(byte);
    } else if (m_command == 'D' && m_arguments.size() == 2) {
        receivePatternByte(byte);
    } else {
        m_arguments.push_back(byte);
        if (m_arguments.size() < argumentCount(m_command)) {
            return;
        }
        if (m_command != 'D') {
            finishCommand();
            return;
        }
        // The first 'D' replaces the pattern and later ones append to it, until arming, stopping
        // or losing the configuration closes it. A long pattern can so come in several blocks.
        if (!m_patternOpen) {
            m_pattern.clear();
            m_patternOpen = true;
        }
        // The length counts entries of four bytes, low byte first: arguments 0x02 and 0x01 mean
        // 258 entries, so 1032 bytes follow.
        m_patternBytesLeft = 4U * (m_arguments[0] | (m_arguments[1] << 8));
        // receivePatternByte() finishes the command only on a byte, so an empty block has to be
        // finished here.
        if (m_patternBytesLeft == 0) {
            finishCommand();
        }
    }
}

void Fpga::startCommand(uint8_t command) {
    static const std::string kKnown = "ABVRSPtuTEMIKLD";
    if (kKnown.find(static_cast<char>(command)) == std::string::npos) {
        // An unknown byte leaves the state alone, so the next known letter is still taken as a
        // command.
        return;
    }
    m_command = command;
    m_arguments.clear();
    if (argumentCount(command) == 0) {
        finishCommand();
    }
}

void Fpga::receivePatternByte(uint8_t byte) {
    m_entry[m_entryFill++] = byte;
    if (m_entryFill == sizeof m_entry) {
        m_entryFill = 0;
        // Byte 0 goes into the entry as it is; the other three form a number, low byte first,
        // stored plus one. The bytes 1, 9, 0, 0 give the pair 1 and 10.
        const uint32_t value = m_entry[1] | (m_entry[2] << 8) | (m_entry[3] << 16);
        // Entries beyond the capacity are dropped, but their bytes are still counted, so that the
        // following command is not read out of the middle of the data.
        if (m_pattern.size() < kPatternCapacity) {
            m_pattern.push_back({m_entry[0], value + 1});
        }
    }
    if (--m_patternBytesLeft == 0) {
        finishCommand();
    }
}

void Fpga::finishCommand() {
    const char command = static_cast<char>(m_command);
    // Counts each completed command, also one whose argument is refused or whose reply is held
    // back.
    ++m_received[command];
    const std::string answer = execute(command);
    m_command = 0;
    m_arguments.clear();
    if (!answer.empty()) {
        reply(command, answer);
    }
}

// Returns the reply, where an empty text means silence. A refused argument leaves its setting
// unchanged and gets no answer, and the triggers 't' and 'u' are never answered.
std::string Fpga::execute(char command) {
    const std::string acknowledgement(1, command);
    const uint8_t argument = m_arguments.empty() ? 0 : m_arguments[0];
    switch (command) {
    case 'A':
    case 'B':
        return acknowledgement;
    case 'V':
        return std::string{'V', kVersion};
    case 'R':
        reset();
        return acknowledgement;
    case 'S':
        arm();
        return acknowledgement;
    case 'P':
        stop();
        return acknowledgement;
    case 't':
        trigger(TriggerSource::Bus);
        return "";
    case 'u':
        trigger(TriggerSource::User);
        return "";
    case 'T': {
        static const std::map<uint8_t, TriggerSource> kSources = {{' ', TriggerSource::Auto},
                                                                  {'e', TriggerSource::External},
                                                                  {'g', TriggerSource::Gate},
                                                                  {'b', TriggerSource::Bus},
                                                                  {'u', TriggerSource::User}};
        auto source = kSources.find(argument);
        if (source == kSources.end()) {
            return "";
        }
        m_triggerSource = source->second;
        return acknowledgement;
    }
    case 'E':
        if (argument != 'r' && argument != 'f') {
            return "";
        }
        m_triggerEdge = argument == 'r' ? TriggerEdge::Rising : TriggerEdge::Falling;
        return acknowledgement;
    case 'M':
        if (argument != 0x00 && argument != 'o') {
            return "";
        }
        m_periodic = argument == 0x00;
        return acknowledgement;
    case 'I':
        m_invertMask = argument;
        return acknowledgement;
    case 'K':
        m_markerWidth = static_cast<uint16_t>(m_arguments[0] | (m_arguments[1] << 8));
        return acknowledgement;
    case 'L': {
        uint8_t chain[FpgaClock::kChainSize];
        std::copy(m_arguments.begin(), m_arguments.end(), chain);
        m_clock = FpgaClock::fromChain(chain);
        return acknowledgement;
    }
    default: // 'D': the pattern is in
        return acknowledgement;
    }
}

void Fpga::reply(char command, const std::string& text) {
    // Silence comes before replacement: an attempt left unanswered does not use up one of the
    // prepared replies.
    auto silent = m_silentAttempts.find(command);
    if (silent != m_silentAttempts.end() && silent->second > 0) {
        --silent->second;
        return;
    }
    std::string bytes = text;
    auto replacement = m_replacements.find(command);
    if (replacement != m_replacements.end() && replacement->second.times > 0) {
        bytes = replacement->second.reply;
        --replacement->second.times;
    }
    m_link.deliver(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), kFrame);
}

// Drops the pattern but keeps the clock, trigger, mode, inversion and marker settings, unlike
// unconfigure().
void Fpga::reset() {
    stop();
    m_pattern.clear();
}

void Fpga::arm() {
    m_armed = true;
    m_patternOpen = false;
    // driveGate() reacts only to changes, so a gate that is already high has to start the run
    // here.
    if (m_triggerSource == TriggerSource::Auto ||
        (m_triggerSource == TriggerSource::Gate && m_gateInput)) {
        startRun();
    }
}

void Fpga::stop() {
    m_armed = false;
    m_patternOpen = false;
    endRun();
}

void Fpga::trigger(TriggerSource source) {
    // A trigger during playback is ignored. The device stays armed after a one-shot run, so a
    // further trigger plays it again.
    if (m_armed && m_triggerSource == source && !playing(m_cpu.now())) {
        startRun();
    }
}

void Fpga::driveTrigger(bool high) {
    const bool rising = high && !m_triggerInput;
    const bool falling = !high && m_triggerInput;
    // Stored before the trigger is raised, so that repeating the same level gives no second edge.
    m_triggerInput = high;
    if ((rising && m_triggerEdge == TriggerEdge::Rising) ||
        (falling && m_triggerEdge == TriggerEdge::Falling)) {
        trigger(TriggerSource::External);
    }
}

void Fpga::driveGate(bool high) {
    if (high == m_gateInput) {
        return;
    }
    m_gateInput = high;
    if (!m_armed || m_triggerSource != TriggerSource::Gate) {
        return;
    }
    if (high) {
        startRun();
    } else {
        endRun();
    }
}

void Fpga::startRun() {
    // Without a pattern or a locked clock nothing starts, and a run already there is left as it
    // is.
    if (m_pattern.empty() || !m_clock.locked) {
        return;
    }
    endRun();
    m_run.reset(new Run{FpgaSequence(m_pattern, m_periodic, m_invertMask, m_markerWidth), m_clock,
                        m_cpu.now()});
    for (const auto& observer : m_runObservers) {
        observer(*m_run);
    }
}

void Fpga::endRun() {
    // Only the first stop time counts. The run itself is kept, so levels from before the stop can
    // still be asked for.
    if (m_run && m_run->stop == kNever) {
        m_run->stop = m_cpu.now();
    }
}

// Needs a run and a time not before its start, which playing() checks first. Times go from
// nanoseconds to picoseconds; a length of 100 ticks still plays at tick 99 and is finished at tick
// 100.
bool Fpga::finishedOneShot(Nanos time) const {
    return !m_run->sequence.periodic() &&
           m_run->clock.tickAtPicos((time - m_run->start) * 1000) >= m_run->sequence.lengthTicks();
}

bool Fpga::playing(Nanos time) const {
    return m_run && time >= m_run->start && time < m_run->stop && !finishedOneShot(time);
}

FpgaLevels Fpga::levelsAt(Nanos time) const {
    // A finished one-shot run still takes its levels from the sequence until it is stopped.
    if (m_run && time >= m_run->start && time < m_run->stop) {
        const uint64_t tick = m_run->clock.tickAtPicos((time - m_run->start) * 1000);
        return m_run->sequence.levelsAtTick(tick);
    }
    // Outside a run the outputs rest at the inversion mask as it is set now.
    return FpgaLevels{m_invertMask, false};
}

uint64_t Fpga::received(char command) const {
    auto found = m_received.find(command);
    return found == m_received.end() ? 0 : found->second;
}

void Fpga::answerFromAttempt(char command, int attempt) {
    // Attempt 3 gives two silent attempts, and the third is answered. An attempt of 1 or less
    // gives none.
    m_silentAttempts[command] = std::max(attempt - 1, 0);
}

void Fpga::replaceReply(char command, const std::string& reply, int times) {
    m_replacements[command] = Replacement{reply, times};
}

} // namespace sim
