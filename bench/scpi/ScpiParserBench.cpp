// Parse and execute a mix of ten typical lines through the parser and a command table shaped
// like the instrument's; the parameters' observers do nothing.
//
//   scpi_parser_bench                       Google Benchmark: lines per second, allocations
//   scpi_parser_bench --callgrind-mixes=N   runs N mixes inside kelvo_bench_parse_mixes only,
//                                           for bench/callgrind.sh scpi (instructions per line)
#include "Error.h"
#include "QuietFirmware.h"
#include "SampleCommandTable.h"
#include "ScpiMix.h"
#include "ScpiParser.h"

#include <string>
#include <vector>

namespace {

struct NoOpObserver : ParameterObserver {
    void parameterChanged(const Parameter*) override {}
};

// The board, the table and one channel's parser, as the main loop uses them.
struct Bench {
    Bench() {
        bringUpQuietFirmware();
        table = new SampleCommandTable;
        for (Parameter* p : std::initializer_list<Parameter*>{
                 &table->chanpulsedelay, &table->chanpulsepulse, &table->chanpulsepause,
                 &table->chanclockfrequency, &table->chandpulsepulse, &table->triggersource,
                 &table->chanmode}) {
            p->addObserver(&observer);
        }
        entries = scpiMixEntries();
        table->bindFormat(parser);
    }

    SampleCommandTable* table;
    ScpiParser parser;
    NoOpObserver observer;
    std::vector<std::vector<unsigned char>> entries;
    std::vector<unsigned char> response;
};

Bench& bench() {
    static Bench instance;
    return instance;
}

} // namespace

size_t parseLine(size_t line) {
    Bench& b = bench();
    const std::vector<unsigned char>& entry = b.entries[line];
    // As the main loop does: the FORMat commands bound to the parser, the replies of a pass in
    // one buffer.
    b.table->bindFormat(b.parser);
    b.response.clear();
    b.parser.parse(b.table->commands(), ByteView(entry.data(), entry.size()), b.response);
    return b.response.size();
}

extern "C" __attribute__((noinline)) size_t kelvo_bench_parse_mixes(unsigned long mixes) {
    size_t bytes = 0;
    for (unsigned long m = 0; m < mixes; ++m) {
        for (size_t line = 0; line < kScpiMixLines; ++line) {
            bytes += parseLine(line);
        }
    }
    return bytes;
}

int main(int argc, char** argv) {
    bench();
    return runScpiMixBenchmark(argc, argv, "BM_ParseMix", kelvo_bench_parse_mixes, parseLine);
}
