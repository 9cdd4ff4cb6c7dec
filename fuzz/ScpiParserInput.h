// The parser fuzzing harness, shared by the fuzzer and the corpus replay of the normal tests.
//
// An input is a sequence of queue entries, each a header byte and its text: bit 7 of the header
// selects one of two channels (each with its own parser), bits 0 to 6 give the text length. The
// text is cut at the end of the input, and the entry's zero byte is appended as the line
// assembler does. Before each entry, as the main loop does, a channel that owes further parts
// of an answer is asked for them.
#pragma once

#include <cstddef>
#include <cstdint>

void runScpiParserInput(const uint8_t* data, size_t size);
