#pragma once

#include "Commands.h"
#include "ScpiParser.h"

#include <cstdint>
#include <string>
#include <vector>

// Parses one line as the line assembler queues it (the text and the zero byte that ends the
// entry); the reply as text.
std::string parseLine(ScpiParser& parser, Commands& commands, const std::string& line);
// header, then a definite-length block of data, as the line assembler queues them: the header
// with the block's count in one entry, the data in entries of one USB packet (64 bytes). The
// replies, joined.
std::string parseBlock(ScpiParser& parser, Commands& commands, const std::string& header,
                       const std::vector<uint8_t>& data);
// Direct-programming data: the start index, then pairs of state (0, 1, 2, ... as 8 bits) and
// ticks, every number 32 bits little-endian.
std::vector<uint8_t> dpDataBlock(long start, size_t pairs, int32_t ticks);
// Doubles as the bytes of a block of REAL 64 values, as FORMat REAL sends them.
std::vector<uint8_t> doubleBlock(const std::vector<double>& values);
