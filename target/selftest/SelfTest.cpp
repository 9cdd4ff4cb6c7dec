#include "SelfTest.h"
#include "CommandTableBindings.h"

#include "AppDatabase.h"
#include "At24.h"
#include "Clock.h"
#include "Eeprom.h"
#include "Led.h"
#include "ParseTable.h"
#include "SavedSettings.h"
#include "ScpiLine.h"
#include "ScpiMix.h"
#include "ScpiParser.h"
#include "SignalGeneration.h"
#include "Trace.h"
#include "WorstCasePattern.h"
#include "main.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kFnvOffset = 2166136261U;
constexpr uint32_t kFnvPrime = 16777619U;

AppDatabase& database() {
    static AppDatabase instance;
    return instance;
}

ScpiParser& parser() {
    static ScpiParser instance;
    return instance;
}

// The pass's machinery: the worst-case pattern's channels, cursors and chunk, which also
// combine the channels the settings made.
WorstCasePattern& pattern() { return WorstCasePattern::instance(); }

// XOR before multiply, as in FNV-1a; the unsigned product wraps modulo 2^32, which the hash relies
// on.
uint32_t hashByte(uint32_t hash, uint8_t byte) { return (hash ^ byte) * kFnvPrime; }

// The entries' values, the ticks least significant byte first, whatever the machine's order.
uint32_t hashEntries(uint32_t hash, const PSTickTransitionlist& chunk) {
    for (int32_t i = 0; i < chunk.m_count; ++i) {
        const PSTickTransition& t = chunk.m_items[static_cast<size_t>(i)];
        hash = hashByte(hash, t.m_state);
        const auto ticks = static_cast<uint32_t>(t.m_ticks);
        // Ticks of 0x01020304 are hashed as 04, 03, 02, 01.
        for (int shift = 0; shift < 32; shift += 8) {
            hash = hashByte(hash, static_cast<uint8_t>(ticks >> shift));
        }
    }
    return hash;
}

// Carried from chunk to chunk, so runPass has to reset it before each run.
uint32_t s_chunkHash = kFnvOffset;

bool hashChunk(const PSTickTransitionlist& chunk) {
    s_chunkHash = hashEntries(s_chunkHash, chunk);
    return true;
}

// Text as one printable line: control characters and bytes above 0x7E as \xNN.
std::string escaped(const std::string& text) {
    std::string line;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && c != '\\') {
            line += c;
        } else {
            char code[5];
            std::snprintf(code, sizeof code, "\\x%02X", byte);
            line += code;
        }
    }
    return line;
}

void printReply(const std::string& sent, const std::string& reply, SelfTest::Print print) {
    print(("> " + sent + "\n< " + escaped(reply) + "\n").c_str());
}

void runLines(const std::vector<std::string>& lines, SelfTest::Print print) {
    for (const std::string& line : lines) {
        SelfTest::runLine(line.c_str(), print);
    }
}

void runBlock(const std::string& header, const std::vector<uint8_t>& data, SelfTest::Print print) {
    ParseTable::bindFormat(parser());
    const std::string reply = parseBlock(parser(), ParseTable::commands, header, data);
    printReply(header + " #(" + std::to_string(data.size()) + " bytes)", reply, print);
}

// A block of count equal durations as the line assembler queues it, its header and then entries
// of one packet (eight durations), without the block ever whole in RAM: the heap is the chip's.
void runDurationsBlock(const std::string& header, size_t count, double seconds,
                       SelfTest::Print print) {
    ParseTable::bindFormat(parser());
    const std::string length = std::to_string(count * sizeof seconds);
    std::string reply = parseLine(parser(), ParseTable::commands,
                                  header + " #" + std::to_string(length.size()) + length);
    constexpr size_t kPerPacket = 8;
    std::string packet;
    for (size_t i = 0; i < kPerPacket; ++i) {
        packet.append(reinterpret_cast<const char*>(&seconds), sizeof seconds);
    }
    for (size_t sent = 0; sent < count; sent += kPerPacket) {
        const size_t durations = count - sent < kPerPacket ? count - sent : kPerPacket;
        reply +=
            parseLine(parser(), ParseTable::commands, packet.substr(0, durations * sizeof seconds));
    }
    printReply(header + " #(" + length + " bytes)", reply, print);
}

// Prints a combined pattern: its transitions, prescaler, sequence length and checksum.
void printPattern(const char* name, bool ok, SelfTest::Print print) {
    const uint32_t checksum = hashEntries(s_chunkHash, pattern().lastChunk());
    char text[160];
    std::snprintf(
        text, sizeof text, "%s %s: %ld transitions, prescale %u, %ld ticks, checksum %08lX\n", name,
        ok ? "ok" : "failed", static_cast<long>(pattern().transitions()),
        static_cast<unsigned>(pattern().prescale()), static_cast<long>(pattern().sequenceTicks()),
        static_cast<unsigned long>(checksum));
    print(text);
}

// The pattern the controller's channels make as the settings left them (copies of them: a
// cursor prepares the channel it plays).
bool runSettingsPattern(const std::string& name, SelfTest::Print print) {
    std::vector<PSChannel> channels;
    for (int i = 0; i < PSTOOLS::kChannels; ++i) {
        channels.push_back(SignalGeneration::getChannel(i));
    }
    s_chunkHash = kFnvOffset;
    const bool ok = pattern().combine(
        [&channels](int i) -> PSChannel& { return channels[static_cast<size_t>(i)]; });
    printPattern(("pattern of " + name).c_str(), ok, print);
    return ok;
}

// A channel mode: every parameter set to a value of its own, read back, and the pattern.
struct ModeCase {
    const char* name;
    std::vector<std::string> settings;
    std::vector<std::string> queries;
};

const std::vector<ModeCase>& modeCases() {
    static const std::vector<ModeCase> cases = {
        {"clock",
         {":CHAN3:MODE CLOC;:CHAN3:PER ON;:CHAN3:INV OFF", ":CHAN3:CLOC:FREQ 1.25MHZ",
          ":CHAN3:CLOC:PHAS 90", ":CHAN3:CLOC:DUTY 30"},
         {":CHAN3:MODE?;PER?;INV?", ":CHAN3:CLOC:FREQ?;PHAS?;DUTY?"}},
        {"pulse",
         {":CHAN3:MODE PULS;:CHAN3:PER OFF", ":CHAN3:PULS:DEL 1.5US;PULS 20NS;PAUS 7US"},
         {":CHAN3:MODE?;PER?", ":CHAN3:PULS:DEL?;PULS?;PAUS?"}},
        {"double pulse",
         {":CHAN3:MODE DPUL;:CHAN3:PER ON;:CHAN3:INV ON", ":CHAN3:DPUL:DEL 3US",
          ":CHAN3:DPUL:PULS1 1US;PULS2 2US", ":CHAN3:DPUL:PAUS1 3US;PAUS2 4.25US"},
         {":CHAN3:MODE?;INV?", ":CHAN3:DPUL:DEL?;PULS1?;PULS2?;PAUS1?;PAUS2?"}},
        {"UART",
         {":CHAN3:MODE UART;:CHAN3:INV OFF", ":CHAN3:UART:BITS DBIT7;SBIT SBIT2",
          ":CHAN3:UART:BPS BR9K6;CRC EVEN", ":CHAN3:UART:STR 'Kelvo, 8 channels'"},
         {":CHAN3:MODE?", ":CHAN3:UART:BITS?;SBIT?;BPS?;CRC?", ":CHAN3:UART:STR?"}},
        {"bitstream",
         {":CHAN3:MODE BITS", ":CHAN3:BITS:TBIT 2US", ":CHAN3:BITS:STR '110010111'"},
         {":CHAN3:MODE?", ":CHAN3:BITS:TBIT?;STR?"}},
        {"number",
         {":CHAN3:MODE NUMB;:CHAN3:PER OFF", ":CHAN3:NUMB:VAL -123456;BITS 32",
          ":CHAN3:NUMB:LSBF OFF;TBIT 3US"},
         {":CHAN3:MODE?;PER?", ":CHAN3:NUMB:VAL?;BITS?;LSBF?;TBIT?"}},
        {"pulse train",
         {":CHAN3:MODE PTR;:CHAN3:PER ON", ":CHAN3:PTR:DUR 1US,2.5US,3US,125NS,4US"},
         {":CHAN3:MODE?;PER?", ":CHAN3:PTR:DUR?"}},
        {"PWM",
         {":CHAN3:MODE PWM", ":CHAN3:PWM:FREQ 1KHZ", ":CHAN3:PWM:P -45"},
         {":CHAN3:MODE?", ":CHAN3:PWM:FREQ?;P?"}},
    };
    return cases;
}

// Each mode on channel 3 alone, at 200 MHz. (A preset would reset the FPGA, whose link is not
// there on QEMU.)
bool runModes(SelfTest::Print print) {
    bool ok = true;
    for (int channel = 1; channel <= PSTOOLS::kChannels; ++channel) {
        SelfTest::runLine((":CHAN" + std::to_string(channel) + ":MODE OFF").c_str(), print);
    }
    SelfTest::runLine(WorstCasePattern::kClockLine, print);
    for (const ModeCase& mode : modeCases()) {
        runLines(mode.settings, print);
        runLines(mode.queries, print);
        ok = runSettingsPattern(mode.name, print) && ok;
    }
    SelfTest::runLine(":CHAN3:MODE OFF", print);
    return ok;
}

// Texts this long come from the text editors, which set them so, or a recall, as well as from an
// SCPI line.
void setTextsAtTheirCapacity() {
    std::string bits;
    while (bits.size() < ParseTable::kTextCapacity) {
        bits += bits.size() % 3 == 0 ? '1' : '0';
    }
    ParseTable::chanuartstring.setValue({0}, std::string(ParseTable::kTextCapacity, 'U'), 0);
    ParseTable::chanbitstreamstring.setValue({1}, bits, 0);
}

// The worst a client can send of the pulse trains: eight of 512 durations, all the capacity
// takes, each channel's of an even number of ticks of its own at 200 MHz, once; their pass; a
// save, which their text is too long for.
bool runEightTrainsOf512(SelfTest::Print print) {
    constexpr size_t kPerChannel = ParseTable::kPulsetrainCapacity / ParseTable::kChannels;
    for (int channel = 1; channel <= PSTOOLS::kChannels; ++channel) {
        const std::string prefix = ":CHAN" + std::to_string(channel) + ":";
        SelfTest::runLine((prefix + "MODE PTR;" + prefix + "PER OFF").c_str(), print);
        runDurationsBlock(prefix + "PTR:DUR", kPerChannel, 2 * (channel + 9) / 200e6, print);
    }
    const bool ok = runSettingsPattern("eight pulse trains of 512 durations", print);
    runLines({"*SAV", ":SYST:ERR?"}, print);
    for (int channel = 1; channel <= PSTOOLS::kChannels; ++channel) {
        SelfTest::runLine((":CHAN" + std::to_string(channel) + ":MODE OFF").c_str(), print);
    }
    return ok;
}

bool runLargestPatterns(SelfTest::Print print) {
    bool ok = runEightTrainsOf512(print);
    setTextsAtTheirCapacity();
    SelfTest::runLine(":CHAN1:MODE UART;:CHAN1:UART:BPS BR115K2", print);
    SelfTest::runLine(":CHAN2:MODE BITS;:CHAN2:PER OFF;:CHAN2:BITS:TBIT 1US", print);
    SelfTest::runLine(":CHAN1:UART:STR?", print);
    SelfTest::runLine(":CHAN2:BITS:STR?", print);
    ok = runSettingsPattern("a UART text and a bit string at their capacity", print) && ok;
    for (const WorstCasePattern::Setting& setting : WorstCasePattern::settings()) {
        SelfTest::runLine(setting.line.c_str(), print);
        runBlock(setting.blockHeader, doubleBlock(setting.durations), print);
    }
    ok = runSettingsPattern("the pulse trains at their capacity", print) && ok;
    return SelfTest::runPass(print) && ok;
}

// The saved settings as the EEPROM holds them in their first copy: the header's length, then the
// text (read at the bus's pace: 8 KiB take some 200 ms at 400 kHz).
void printSavedText(SelfTest::Print print) {
    constexpr uint32_t kReadTimeoutMs = 1000;
    uint8_t header[8] = {};
    at24_read(0, EEPROM::computeUserStorageAddr(), header, sizeof header, kReadTimeoutMs);
    const uint32_t length =
        header[4] | header[5] << 8 | header[6] << 16 | static_cast<uint32_t>(header[7]) << 24;
    std::string text(length <= SavedSettings::textCapacity ? length : 0, '\0');
    if (!text.empty()) {
        at24_read(0, EEPROM::computeUserStorageAddr() + sizeof header,
                  reinterpret_cast<uint8_t*>(&text[0]), static_cast<uint32_t>(text.size()),
                  kReadTimeoutMs);
    }
    print(("saved text of " + std::to_string(length) + " bytes: " + escaped(text) + "\n").c_str());
}

// The settings saved, changed and recalled.
void runSaveAndRecall(SelfTest::Print print) {
    const std::vector<std::string> queries = {":CHAN1:MODE?;:CHAN1:UART:BPS?",
                                              ":CHAN8:MODE?;PER?;PTR:DUR?", ":CLOC:MODE?"};
    SelfTest::runLine("*SAV", print);
    printSavedText(print);
    runLines({":CHAN1:MODE PULS;:CHAN1:UART:BPS BR300", ":CHAN8:MODE CLOC;:CHAN8:PER ON",
              ":CHAN8:PTR:DUR 1US", ":CLOC:MODE AUTO"},
             print);
    runLines(queries, print);
    SelfTest::runLine("*RCL", print);
    runLines(queries, print);
    SelfTest::runLine(":CHAN1:UART:STR?", print);
}

// Lines that fail, one way each, and the error queue read back to its end.
void runErrors(SelfTest::Print print) {
    runLines({":CHAN1:PULS:DEL 1000S", ":CHAN9:MODE PULS", ":CHAN1:MODE SINE",
              ":CHAN1:CLOC:FREQ 12QHZ", ":CHAN1:PTR:DUR 1US,,2US", ":SYST:ERR:COUN?"},
             print);
    runDurationsBlock(":CHAN1:PTR:DUR", ParseTable::kPulsetrainCapacity + 1, 1e-6, print);
    runLines({":SYST:ERR?", ":SYST:ERR?", ":SYST:ERR?", ":SYST:ERR?", ":SYST:ERR?", ":SYST:ERR?",
              ":SYST:ERR?", ":SYST:ERR?"},
             print);
}

} // namespace

void SelfTest::bringUp() {
    BoardInit();
    clockInit();
    LedInit();
    TraceInit();
    TraceSetLevel(TraceLevel::Error);
    SignalGeneration::initialize();
    initCommandTable(&database());
    database().initialize();
    PSTOOLS::setChunkDownloadFunction(hashChunk);
}

void SelfTest::runLine(const char* line, Print print) {
    // The main loop binds the FORMat commands to the channel's parser before each line.
    ParseTable::bindFormat(parser());
    printReply(line, parseLine(parser(), ParseTable::commands, line), print);
}

bool SelfTest::runPass(Print print) {
    s_chunkHash = kFnvOffset;
    const bool ok = pattern().run();
    printPattern("pass", ok, print);
    return ok;
}

bool SelfTest::run(Print print) {
    bringUp();
    for (const char* line : kScpiMix) {
        runLine(line, print);
    }
    bool ok = runModes(print);
    ok = runLargestPatterns(print) && ok;
    runSaveAndRecall(print);
    runErrors(print);
    return ok;
}
