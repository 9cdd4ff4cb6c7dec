#include "SelfTest.h"
#include "CommandTableBindings.h"

#include "AppDatabase.h"
#include "Clock.h"
#include "Led.h"
#include "ParseTable.h"
#include "ScpiLine.h"
#include "ScpiMix.h"
#include "ScpiParser.h"
#include "SignalGeneration.h"
#include "Trace.h"
#include "WorstCasePattern.h"
#include "main.h"

#include <cstdio>
#include <string>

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

uint32_t hashByte(uint32_t hash, uint8_t byte) { return (hash ^ byte) * kFnvPrime; }

// The entries' values, the ticks least significant byte first, whatever the machine's order.
uint32_t hashEntries(uint32_t hash, const PSTickTransitionlist& chunk) {
    for (int32_t i = 0; i < chunk.m_count; ++i) {
        const PSTickTransition& t = chunk.m_items[static_cast<size_t>(i)];
        hash = hashByte(hash, t.m_state);
        const auto ticks = static_cast<uint32_t>(t.m_ticks);
        for (int shift = 0; shift < 32; shift += 8) {
            hash = hashByte(hash, static_cast<uint8_t>(ticks >> shift));
        }
    }
    return hash;
}

uint32_t s_chunkHash = kFnvOffset;

bool hashChunk(const PSTickTransitionlist& chunk) {
    s_chunkHash = hashEntries(s_chunkHash, chunk);
    return true;
}

// A reply as one printable line: control characters and bytes above 0x7E as \xNN.
std::string escaped(const std::string& reply) {
    std::string text;
    for (char c : reply) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && c != '\\') {
            text += c;
        } else {
            char code[5];
            std::snprintf(code, sizeof code, "\\x%02X", byte);
            text += code;
        }
    }
    return text;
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
}

void SelfTest::runLine(const char* line, Print print) {
    // The main loop binds the FORMat commands to the channel's parser before each line.
    ParseTable::bindFormat(parser());
    const std::string reply = parseLine(parser(), ParseTable::commands, line);
    print((std::string("> ") + line + "\n< " + escaped(reply) + "\n").c_str());
}

bool SelfTest::runPass(Print print) {
    PSTOOLS::setChunkDownloadFunction(hashChunk);
    static WorstCasePattern pattern;
    s_chunkHash = kFnvOffset;
    const bool ok = pattern.run();
    const uint32_t checksum = hashEntries(s_chunkHash, pattern.lastChunk());
    char text[128];
    std::snprintf(text, sizeof text,
                  "pass %s: %ld transitions, prescale %u, %ld ticks, checksum %08lX\n",
                  ok ? "ok" : "failed", static_cast<long>(pattern.transitions()),
                  static_cast<unsigned>(pattern.prescale()),
                  static_cast<long>(pattern.sequenceTicks()), static_cast<unsigned long>(checksum));
    print(text);
    return ok;
}

bool SelfTest::run(Print print) {
    bringUp();
    for (const char* line : kScpiMix) {
        runLine(line, print);
    }
    return runPass(print);
}
