/*
 * Keeps the benchmark's lines as text and turns them into byte vectors in table order.
 */
#include "ScpiMix.h"

#include <cstring>

const char* const kScpiMix[kScpiMixLines] = {
    "*IDN?",
    "SOUR:CHAN2:PULS:DEL 1E-6;PULS 2E-6;PAUS 3E-6",
    ":CHAN5:CLOC:FREQ 2.5KHZ",
    "CHAN1:CLOC:FREQ? MAX",
    "SYST:ERR?",
    "CHAN3:DPUL:PULS2 20NS",
    "TRIG:SOUR EXT",
    "*ESE 16;*ESE?",
    "FOO?",
    "CHAN8:MODE PULS",
};

std::vector<std::vector<unsigned char>> scpiMixEntries() {
    std::vector<std::vector<unsigned char>> entries;
    for (const char* line : kScpiMix) {
        // The + 1 takes in the terminating zero, so "*IDN?" gives 6 bytes.
        entries.emplace_back(line, line + std::strlen(line) + 1);
    }
    return entries;
}
