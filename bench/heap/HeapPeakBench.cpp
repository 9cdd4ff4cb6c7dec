// Peak heap in use (counted by the allocation counter) in the phases that allocate the most:
// start-up to the first generation pass, one generation pass of the worst-case pattern
// (WorstCasePattern) without the wire, a full direct-programming download through the parser in
// writes of the most one write takes, and the longest SCPI reply (a channel holding all the
// pulse-train durations there may be). In this build's bytes: the chip's in the build with the
// chip's sizes (build-m32), the host's otherwise.
#include "AllocationCounter.h"
#include "Board/Board.h"
#include "Clock.h"
#include "FPGA.h"
#include "Led.h"
#include "ParseTable.h"
#include "QuietFirmware.h"
#include "ScpiLine.h"
#include "ScpiParser.h"
#include "Start.h"
#include "Trace.h"
#include "WorstCasePattern.h"
#include "main.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The most bytes in use during the phase and at its end, above those in use before it (the
// simulated board's and what earlier phases left).
void report(const char* phase, size_t before) {
    std::printf("%-50s %8zu %8zu\n", phase, heapPeakBytes() - before, heapBytesInUse() - before);
}

// A phase that failed would measure nothing.
void expectNoError(ScpiParser& parser, Commands& commands) {
    const std::string error = parseLine(parser, commands, "SYST:ERR?");
    if (error.find("No error") == std::string::npos) {
        std::fprintf(stderr, "unexpected error: %s", error.c_str());
        std::exit(1);
    }
}

bool discardChunk(const PSTickTransitionlist&) { return true; }

// A definite-length block: '#', the digit count, the length, the data.
std::string block(const std::vector<unsigned char>& data) {
    const std::string length = std::to_string(data.size());
    return "#" + std::to_string(length.size()) + length + std::string(data.begin(), data.end());
}

template <typename T> void appendLittleEndian(std::vector<unsigned char>& out, T value) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

// Sends a message as the line assembler queues it: the header and the start of the block in the
// first entry, the rest in entries of one USB packet (64 bytes), each ended by its zero byte.
void sendInEntries(ScpiParser& parser, Commands& commands, const std::string& message) {
    const size_t first = ScpiParser::maxMessageLength - 1;
    for (size_t at = 0; at < message.size(); at = at == 0 ? first : at + 64) {
        parseLine(parser, commands, message.substr(at, at == 0 ? first : 64));
    }
}

} // namespace

int main() {
    sim::BoardConfig config;
    config.captureConsole = false;
    sim::Board::create(config);
    std::printf("%-50s %8s %8s\n", "heap above the bytes in use before the phase", "peak", "kept");

    size_t before = heapBytesInUse();
    resetHeapPeak();
    BoardInit();
    clockInit();
    LedInit();
    TraceInit();
    startQuietSignalGeneration();
    Commands& commands = startDatabase();
    TraceSetLevel(TraceLevel::Error);
    ParseTable::sourstate.setValue(1, 0);
    report("start-up to the first generation pass", before);
    ParseTable::sourstate.setValue(0, 0);

    {
        before = heapBytesInUse();
        WorstCasePattern& pattern = WorstCasePattern::instance();
        const size_t patternBytes = heapBytesInUse() - before;
        PSTOOLS::setChunkDownloadFunction(discardChunk);
        before = heapBytesInUse();
        resetHeapPeak();
        pattern.run();
        const std::string step =
            "generation pass, " + std::to_string(pattern.transitions()) + " transitions";
        report(step.c_str(), before);
        std::printf("%-50s %8zu\n", "  its channels (its chunk in core-coupled RAM), held before",
                    patternBytes);
    }
    PSTOOLS::setChunkDownloadFunction(FPGA::downloadPulsePattern);

    ScpiParser parser;
    ParseTable::bindFormat(parser);
    parseLine(parser, commands, "DPR ON");
    // Writes of at most the capacity of one write, each appending at the entries written.
    constexpr int kPairsPerWrite = static_cast<int>((ParseTable::kDpDataCapacity - 1) / 2);
    before = heapBytesInUse();
    resetHeapPeak();
    for (int start = 0; start < 3999; start += kPairsPerWrite) {
        std::vector<unsigned char> segments;
        appendLittleEndian<int32_t>(segments, start);
        for (int k = start; k < std::min(3999, start + kPairsPerWrite); ++k) {
            appendLittleEndian<int32_t>(segments, k & 0xFF);
            appendLittleEndian<int32_t>(segments, 100);
        }
        sendInEntries(parser, commands, "DPR:DATA " + block(segments));
    }
    report("direct-programming download, 3 999 segments", before);
    expectNoError(parser, commands);
    parseLine(parser, commands, "DPR OFF");

    std::vector<unsigned char> durations;
    for (size_t i = 0; i < ParseTable::kPulsetrainCapacity; ++i) {
        appendLittleEndian<double>(durations, 1.234567e-6);
    }
    sendInEntries(parser, commands, "CHAN1:PTR:DUR " + block(durations));
    expectNoError(parser, commands);
    before = heapBytesInUse();
    resetHeapPeak();
    const size_t replyBytes = parseLine(parser, commands, "CHAN1:PTR:DUR?").size();
    report("reply of the most pulse-train durations", before);
    std::printf("%-50s %8zu\n", "  the reply's text", replyBytes);
    expectNoError(parser, commands);
    return 0;
}
