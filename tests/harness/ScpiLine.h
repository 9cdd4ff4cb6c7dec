#pragma once

#include "Commands.h"
#include "ScpiParser.h"

#include <string>

// Parses one line as the line assembler queues it (the text and the zero byte that ends the
// entry); the reply as text.
std::string parseLine(ScpiParser& parser, Commands& commands, const std::string& line);
