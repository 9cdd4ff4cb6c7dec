// The signal-generation controller: owns the eight channels and the combined list, and turns
// the stored settings into a running FPGA pattern. The setters only store; generate() computes
// and downloads.
#pragma once

#include "FPGA.h"
#include "PSChannel.h"
#include "PSTickTransitionlist.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class SignalGeneration {
public:
    enum tClockMode : uint8_t { CLOCK_AUTO = 0, CLOCK_DEFAULT = 1, CLOCK_USER = 2 };
    enum tTriggerSource : uint8_t {
        TRIGGER_AUTO = 0,
        TRIGGER_BUS = 1,
        TRIGGER_EXTERNAL = 2,
        TRIGGER_GATE = 3,
        TRIGGER_USER = 4,
    };
    enum tTriggerEdge : uint8_t { EDGE_RISING = 0, EDGE_FALLING = 1 };

    static constexpr int kChannels = 8;
    static constexpr int32_t kChunkLength = 4000;
    static constexpr double kDefaultClock = 200e6; // Hz

    // Creates the eight channels and connects the combination to the FPGA link. Once, at
    // start-up.
    static void initialize();

    // One generation pass (direct-programming data in DP mode, else the channels' settings);
    // false, with a trace of the failing step, when the pattern cannot be played.
    static bool generate();
    // Why the last pass failed, with its numbers ("channel 4: segment of 1 tick, at least 2");
    // empty after a pass that played.
    static const char* failureReason();
    static bool run();
    static bool reset();
    // Empties the combined list and stops the FPGA.
    static bool stop();
    static void bustrigger();
    static void usertrigger();

    static void setPeriodic(bool periodic);
    static void setClockMode(tClockMode mode);
    static void setTriggerSource(tTriggerSource source);
    static void setTriggerEdge(tTriggerEdge edge);
    // Entering DP mode empties the combined list.
    static void setDPMode(bool on);
    // The requested clock, which also counts as the actual clock until the next pass.
    static void setClock(double hz);
    static double getActualClock();

    // Channel settings; a channel number outside 0..7 is ignored.
    static void setChannelMode(long channel, PSChannel::tMode mode);
    static void setChannelPeriodic(long channel, bool periodic);
    static void setChannelInvertOutput(long channel, bool invert);
    static void setChannelClockFrequency(long channel, double hz);
    static void setChannelClockPhase(long channel, double degrees);
    static void setChannelClockDutyPercent(long channel, double percent);
    static void setChannelPulseDelay(long channel, double seconds);
    static void setChannelPulsePulse(long channel, double seconds);
    static void setChannelPulsePause(long channel, double seconds);
    static void setChannelDpulseDelay(long channel, double seconds);
    // index 0: the first pulse or pause; any other index: the second.
    static void setChannelDpulsePulse(long channel, long index, double seconds);
    static void setChannelDpulsePause(long channel, long index, double seconds);
    static void setChannelUartBits(long channel, long bits);
    static void setChannelUartStopBits(long channel, long bits);
    static void setChannelUartCrc(long channel, PSUart::tCRC crc);
    // Stores the bit rate of the table entry; an index beyond the table is ignored.
    static void setChannelUartBaudrate(long channel, PSUart::tBaudrate index);
    static void setChannelUartString(long channel, const std::string& text);
    static void setChannelBitstreamTBit(long channel, double seconds);
    static void setChannelBitstreamString(long channel, const std::string& bits);
    // The list is kept as shared, not copied.
    static void setChannelPulsetrainDurations(long channel,
                                              std::shared_ptr<const std::vector<double>> seconds);
    static void setChannelNumberValue(long channel, long value);
    static void setChannelNumberBits(long channel, long bits);
    static void setChannelNumberLsbFirst(long channel, bool lsbFirst);
    static void setChannelNumberTBit(long channel, double seconds);
    static void setChannelPWMFrequency(long channel, double hz);
    static void setChannelPWMPhase(long channel, double degrees);

    // DP data: a start index (0, or the entries already written, to append) followed by pairs
    // of state (0..255) and ticks (2..0xFFFFFF). False, with nothing counted, when DP mode is
    // off or the data is malformed, too long or out of range.
    static bool setDPTransitions(const std::vector<long>& data);

    static const PSTickTransitionlist& getTransitionlist();
    // Clock, transitions, length in ticks and duration of the current pattern, one per line.
    static std::string getWaveformInfo();
    static void setBusyCheckCallback(void (*func)());

    // The index of the PLL record closest to div x f, with div the smallest factor that makes
    // div x f exceed the lowest record's frequency.
    static int findPllFrequency(double f, uint8_t& div);
    static bool configurePll(uint8_t M, uint8_t D, uint8_t O);
    static bool downloadTriggerSettings();
    static bool downloadMarkerSettings();

    // The channels' settings as stored, channel 0..7.
    static const PSChannel& getChannel(int channel) {
        return m_Channels[static_cast<size_t>(channel)];
    }
    static tClockMode getClockMode() { return m_clockmode; }
    // The longest segment of the pattern in ticks (the marker's width derives from it).
    static int32_t getMaxDurationTicks() { return m_maxdurationticks; }
    static void (*getBusyCheckCallback())() { return m_busyCheckFunc; }

private:
    // Tests plant patterns in the combined list through it.
    friend class SignalGenerationProbe;

    struct PllSetting {
        double frequency; // Hz, before the clock divider
        uint8_t M, D, O;
        uint8_t div;
    };

    // Lets store change the channel with that number; other numbers are ignored.
    template <typename Store> static void withChannel(long number, Store store);
    static bool generateChannels();
    static bool generateDirect();
    // The record that makes every period an even number of ticks where possible; -1 for none.
    static int findAutoPllRecord(const std::vector<double>& periods);
    static PllSetting pllSetting(int record, uint8_t div);
    // Reset, periodic flag and inversion mask: the FPGA takes the downloads that follow as a
    // new pattern.
    static bool startNewPattern(uint8_t invertMask);
    // A full chunk during the merge; the first one starts the new pattern.
    static bool downloadChunk(const PSTickTransitionlist& chunk);
    // The entries not yet downloaded; on failure the list is cleared.
    static bool downloadPattern();
    // Trigger, marker, PLL (unless it runs at this setting already) and run, after the pattern
    // is on the FPGA.
    static bool startPattern(const FPGA::PllChain& chain);
    // Everything a pass sends, hashed; never 0.
    static uint64_t fingerprint(const FPGA::PllChain& chain);
    static bool fail();
    // fail(), and the FPGA reset so that nothing plays.
    static bool failAndStop();

    static std::vector<PSChannel> m_Channels;
    static double m_clock;
    static double m_actualclock;
    static tClockMode m_clockmode;
    static bool m_periodic;
    static tTriggerSource m_triggersource;
    static tTriggerEdge m_triggeredge;
    static bool m_dpmode;
    static int32_t m_maxdurationticks;
    static void (*m_busyCheckFunc)();
    static PSTickTransitionlist m_combinedTransitionlist;
    static uint8_t m_invertMask;
    static bool m_patternStarted; // this pass has reset the FPGA for its pattern
    static uint64_t m_playing;    // fingerprint of what the FPGA plays; 0: unknown or nothing
};
