#include "ScpiMessage.h"

#include "FatalError.h"
#include "StmAssert.h"

#include <cstring>

namespace {

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

bool isQuote(unsigned char c) { return c == '"' || c == '\''; }

// Follows the quotes of a text byte by byte: true when c stands outside quotes and is no quote.
bool outsideQuotes(unsigned char c, unsigned char& quote) {
    if (quote != 0) {
        quote = c == quote ? 0 : quote;
        return false;
    }
    if (isQuote(c)) {
        quote = c;
        return false;
    }
    return true;
}

bool startsBlock(ByteView text, size_t pos) {
    return text[pos] == '#' && pos + 1 < text.size() && isDigit(text[pos + 1]);
}

ByteView trimSpaces(ByteView text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}

size_t skipSpaces(ByteView text, size_t pos) {
    while (pos < text.size() && text[pos] == ' ') {
        ++pos;
    }
    return pos;
}

std::string_view asText(ByteView bytes) {
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

} // namespace

// ---- Units ----

ScpiParser::Units::Units(ByteView text, ByteView received, std::string_view path)
    : m_text(text), m_received(received), m_pos(skipSpaces(text, 0)), m_path(path) {
    while (m_pos < m_text.size() && m_text[m_pos] == ';') {
        ++m_pos;
    }
}

bool ScpiParser::Units::next(Request& unit) {
    if (m_done || m_pos >= m_text.size()) {
        return false;
    }
    size_t end = m_pos;
    while (end < m_text.size() && m_text[end] != ' ' && m_text[end] != ';') {
        ++end;
    }
    ByteView written = m_text.substr(m_pos, end - m_pos);
    unit.isQuery = !written.empty() && written.back() == '?';
    if (unit.isQuery) {
        written.remove_suffix(1);
    }
    unit.header = header(written);
    unit.arguments = ByteView();
    m_pos = end;
    if (m_pos < m_text.size() && m_text[m_pos] == ' ') {
        const size_t start = m_pos + 1;
        bool block = false;
        m_pos = argumentsEnd(start, block);
        if (block) {
            unit.arguments = m_received.substr(start);
            m_done = true;
            return true;
        }
        unit.arguments = m_text.substr(start, m_pos - start);
    }
    if (m_pos < m_text.size()) {
        m_pos = skipSpaces(m_text, m_pos + 1);
    }
    return true;
}

// A common command clears the path; an absolute header, or any header while the path is
// empty, sets it; any other header hangs below it.
std::string_view ScpiParser::Units::header(ByteView written) {
    const std::string_view text = asText(written);
    if (!text.empty() && text.front() == '*') {
        m_path = std::string_view();
        return text;
    }
    if ((!text.empty() && text.front() == ':') || m_path.empty()) {
        const size_t colon = text.rfind(':');
        m_path = colon == std::string_view::npos ? std::string_view() : text.substr(0, colon);
        return text;
    }
    const size_t length = m_path.size() + 1 + text.size();
    StmAssert::Assert(length <= sizeof m_relative, __func__, __LINE__, "message within a line",
                      FatalCode::ParameterModel);
    std::memcpy(m_relative, m_path.data(), m_path.size());
    m_relative[m_path.size()] = ':';
    std::memcpy(m_relative + m_path.size() + 1, text.data(), text.size());
    return std::string_view(m_relative, length);
}

size_t ScpiParser::Units::argumentsEnd(size_t pos, bool& block) const {
    unsigned char quote = 0;
    for (; pos < m_text.size(); ++pos) {
        const unsigned char c = m_text[pos];
        if (!outsideQuotes(c, quote)) {
            continue;
        }
        if (c == ';') {
            break;
        }
        if (startsBlock(m_received, pos)) {
            block = true;
            return m_received.size();
        }
    }
    return pos;
}

// ---- Arguments ----

ScpiParser::Arguments::Arguments(ByteView text) : m_text(text) {}

bool ScpiParser::Arguments::next(ByteView& argument) {
    if (m_done) {
        return false;
    }
    const size_t start = m_pos;
    unsigned char quote = 0;
    for (size_t i = start; i < m_text.size(); ++i) {
        const unsigned char c = m_text[i];
        if (!outsideQuotes(c, quote)) {
            continue;
        }
        if (c == ',') {
            argument = trimSpaces(m_text.substr(start, i - start));
            m_pos = i + 1;
            m_separated = true;
            return true;
        }
        if (startsBlock(m_text, i)) {
            // What stands in front of the block is an argument of its own.
            argument = trimSpaces(m_text.substr(start, i - start));
            m_pos = i;
            if (argument.empty()) {
                argument = m_text.substr(i);
                m_done = true;
            }
            return true;
        }
    }
    argument = trimSpaces(m_text.substr(start));
    m_done = true;
    return m_separated || !argument.empty();
}
