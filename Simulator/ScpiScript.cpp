#include "ScpiScript.h"

#include <cctype>

namespace sim {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string trimmedEnd(std::string text) {
    while (!text.empty() && isBlank(text.back())) {
        text.pop_back();
    }
    return text;
}

bool isComment(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    return first != std::string::npos && text[first] == '#';
}

bool startsBlock(const std::string& message, size_t at) {
    return message[at] == '#' && at + 1 < message.size() &&
           std::isdigit(static_cast<unsigned char>(message[at + 1])) != 0;
}

// The position behind the arguments of the unit whose arguments start at at: its ';', or the
// end of the message (also for block data, which runs to the end).
size_t endOfArguments(const std::string& message, size_t at) {
    while (at < message.size() && message[at] != ';') {
        if (startsBlock(message, at)) {
            return message.size();
        }
        if (message[at] == '"' || message[at] == '\'') {
            const size_t close = message.find(message[at], at + 1);
            at = close == std::string::npos ? message.size() : close;
        }
        ++at;
    }
    return at;
}

} // namespace

std::vector<ScriptLine> scriptLines(const std::string& text) {
    std::vector<ScriptLine> lines;
    unsigned number = 0;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        ++number;
        std::string line = trimmedEnd(text.substr(start, end - start));
        if (line.find_first_not_of(" \t") != std::string::npos && !isComment(line)) {
            lines.push_back({number, std::move(line)});
        }
        start = end + 1;
    }
    return lines;
}

bool isQuery(const std::string& message) {
    size_t at = message.find_first_not_of(" ;");
    while (at != std::string::npos && at < message.size()) {
        const size_t headerEnd = message.find_first_of(" ;", at);
        const size_t end = headerEnd == std::string::npos ? message.size() : headerEnd;
        if (end > at && message[end - 1] == '?') {
            return true;
        }
        at = end < message.size() && message[end] == ' ' ? endOfArguments(message, end + 1) : end;
        at = message.find_first_not_of(" ;", at);
    }
    return false;
}

} // namespace sim
