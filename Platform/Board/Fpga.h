#pragma once

#include "Cpu.h"
#include "FpgaClock.h"
#include "FpgaSequence.h"
#include "Usart.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sim {

// The FPGA beside the MCU: its command link on UART4 (691 200 baud 8N1) and the pattern player.
//
// Holding PC7 low keeps the FPGA unconfigured; releasing it loads the configuration, which takes
// kConfigurationTime, after which the FPGA answers. Commands are one letter, some with binary
// arguments; the FPGA acknowledges them with their letter:
//   "A", "B" echo (the loopback test)     "V" answers "V" and the version character
//   "R" reset: stops, clears the pattern  "S" arm    "P" stop    "t" bus trigger   "u" user trigger
//   "T" c: trigger source (' ' auto, 'e' external edge, 'g' external gate, 'b' bus, 'u' user)
//   "E" c: edge of the external trigger ('r' rising, 'f' falling)
//   "M" 0x00 periodic, "M" 'o' one-shot   "I" m: inversion mask   "K" lo hi: marker width (ticks)
//   "L" + 18 bytes: PLL programming chain
//   "D" lo hi + per entry state and 24-bit (ticks - 1): a pattern chunk, acknowledged after the
//   last entry. Downloads that follow each other add chunks to one pattern; the first download
//   after a reset, arm or stop starts a new one.
// An argument the FPGA does not know gets no acknowledgement and changes nothing.
//
// An armed pattern starts at once (auto), on "t" (bus), on "u" (user) or on the chosen edge of
// the external trigger input; with the gate source it plays while the gate input is high and
// the outputs return to rest when it falls. A trigger while the pattern plays is ignored; a
// one-shot pattern holds its last state once played and plays again on the next trigger. At rest
// the outputs show the inversion mask and the marker is low. Without a locked PLL there is no clock
// and nothing plays.
class Fpga : public TimedDevice {
public:
    static constexpr uint32_t kBaud = 691200;
    static constexpr Nanos kConfigurationTime = 20 * kMillisecond;
    static constexpr char kVersion = '1';
    // Entries the pattern memory holds; entries beyond it are dropped.
    static constexpr size_t kPatternCapacity = 1 << 20;

    enum class TriggerSource { Auto, External, Gate, Bus, User };
    enum class TriggerEdge { Rising, Falling };

    // A pattern started at a time: what its outputs do from then until it is stopped.
    struct Run {
        FpgaSequence sequence;
        FpgaClock clock;
        Nanos start;
        Nanos stop = kNever;
    };

    Fpga(Cpu& cpu, Usart& link, bool absent);

    // Wiring: bytes the MCU sends on UART4, and the level of the PC7 line.
    void receive(const uint8_t* data, size_t size, Nanos start, Nanos frame);
    void setReconfigurationLine(bool high);

    // External trigger and gate inputs (CPU thread).
    void driveTrigger(bool high);
    void driveGate(bool high);

    // State as decoded from the commands.
    bool configured() const { return m_configured; }
    bool periodic() const { return m_periodic; }
    uint8_t invertMask() const { return m_invertMask; }
    TriggerSource triggerSource() const { return m_triggerSource; }
    TriggerEdge triggerEdge() const { return m_triggerEdge; }
    uint16_t markerWidth() const { return m_markerWidth; }
    const FpgaClock& clock() const { return m_clock; }
    const std::vector<FpgaSegment>& pattern() const { return m_pattern; }
    bool armed() const { return m_armed; }
    // Whether a pattern plays at the time: started, not stopped, not a finished one-shot.
    bool playing(Nanos time) const;
    FpgaLevels levelsAt(Nanos time) const;
    const Run* lastRun() const { return m_run.get(); }
    // Complete commands received, by their letter.
    uint64_t received(char command) const;

    // Test hook: keeps every byte that reaches the FPGA from now on, until taken.
    void recordWire(bool on) { m_recordWire = on; }
    std::vector<uint8_t> takeWire() {
        std::vector<uint8_t> taken;
        taken.swap(m_wire);
        return taken;
    }

    // Observers called each time a pattern starts playing.
    void addRunObserver(std::function<void(const Run&)> observer) {
        m_runObservers.push_back(std::move(observer));
    }

    // Test hooks; they survive reconfiguration. The first attempt - 1 commands with this letter
    // get no reply; the next times replies to it are reply instead of the acknowledgement.
    void answerFromAttempt(char command, int attempt);
    void replaceReply(char command, const std::string& reply, int times = 1);

    Nanos nextDeadline() const override;
    void onDeadline(Nanos deadline) override;

private:
    struct Arrival {
        Nanos time;
        uint8_t byte;
    };

    void unconfigure();
    void handleByte(uint8_t byte);
    void startCommand(uint8_t command);
    void finishCommand();
    // Carries out the complete command; its reply, empty for none.
    std::string execute(char command);
    void receivePatternByte(uint8_t byte);
    void reply(char command, const std::string& text);
    size_t argumentCount(uint8_t command) const;
    void reset();
    void arm();
    void stop();
    void trigger(TriggerSource source);
    void startRun();
    void endRun();
    bool finishedOneShot(Nanos time) const;

    Cpu& m_cpu;
    Usart& m_link;
    const bool m_absent;

    bool m_configured = true; // the FPGA loads its configuration at power-up
    bool m_lineLow = false;
    Nanos m_configuredAt = kNever;
    std::deque<Arrival> m_incoming;

    uint8_t m_command = 0;
    std::vector<uint8_t> m_arguments;
    uint32_t m_patternBytesLeft = 0;
    uint8_t m_entry[4] = {};
    size_t m_entryFill = 0;
    bool m_patternOpen = false;

    bool m_periodic = true;
    uint8_t m_invertMask = 0;
    TriggerSource m_triggerSource = TriggerSource::Auto;
    TriggerEdge m_triggerEdge = TriggerEdge::Rising;
    uint16_t m_markerWidth = 2;
    FpgaClock m_clock;
    std::vector<FpgaSegment> m_pattern;
    bool m_armed = false;
    bool m_triggerInput = false;
    bool m_gateInput = false;
    std::unique_ptr<Run> m_run;
    std::vector<std::function<void(const Run&)>> m_runObservers;

    std::map<char, uint64_t> m_received;
    bool m_recordWire = false;
    std::vector<uint8_t> m_wire;
    std::map<char, int> m_silentAttempts;
    struct Replacement {
        std::string reply;
        int times;
    };
    std::map<char, Replacement> m_replacements;
};

} // namespace sim
