// The ten lines of typical SCPI traffic that the parser benchmarks measure, and their driver.
#pragma once

#include <cstddef>
#include <vector>

constexpr size_t kScpiMixLines = 10;
extern const char* const kScpiMix[kScpiMixLines];

// The mix as queue entries: each line with its ending zero byte.
std::vector<std::vector<unsigned char>> scpiMixEntries();

// Parses the whole mix mixes times; the bytes answered.
using ScpiMixRunner = size_t (*)(unsigned long mixes);
// Parses line number line of the mix once; the bytes answered.
using ScpiLineRunner = size_t (*)(size_t line);

// Prints the heap allocations of each line of the mix, then runs a Google Benchmark called name
// over runMixes(1) per iteration and reports lines per second and heap allocations per line.
// With the single argument "--callgrind-mixes=N" it runs one warm-up mix and N measured ones
// instead, for bench/callgrind.sh.
int runScpiMixBenchmark(int argc, char** argv, const char* name, ScpiMixRunner runMixes,
                        ScpiLineRunner runLine);
