// Parse and execute the mix of ten typical lines through the instrument's command table, with
// its observers attached and the output off (values are stored and copied into the controller,
// no pattern is generated). The trace log is at level ERR, so the error of "FOO?"
// is not traced and the console's simulated UART time stays out of the measurement.
//
//   bench_commandtable                       Google Benchmark: lines per second, allocations
//   bench_commandtable --callgrind-mixes=N   runs N mixes inside kelvo_bench_table_mixes only,
//                                            for bench/callgrind.sh commandtable
#include "AppDatabase.h"
#include "CommandTableBindings.h"
#include "ParseTable.h"
#include "QuietFirmware.h"
#include "ScpiMix.h"
#include "ScpiParser.h"
#include "SignalGeneration.h"

#include <vector>

namespace {

// The board, the controller, the database with the command table and one channel's parser, as
// after start-up with the output off.
struct Bench {
    Bench() {
        bringUpQuietFirmware();
        SignalGeneration::initialize();
        initCommandTable(&database);
        database.initialize();
        entries = scpiMixEntries();
    }

    AppDatabase database;
    ScpiParser parser;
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
    // The main loop binds the FORMat commands to the channel's parser before each line, and
    // puts the replies of a pass into one buffer.
    ParseTable::bindFormat(b.parser);
    b.response.clear();
    b.parser.parse(ParseTable::commands, ByteView(entry.data(), entry.size()), b.response);
    return b.response.size();
}

extern "C" __attribute__((noinline)) size_t kelvo_bench_table_mixes(unsigned long mixes) {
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
    return runScpiMixBenchmark(argc, argv, "BM_CommandTableMix", kelvo_bench_table_mixes,
                               parseLine);
}
