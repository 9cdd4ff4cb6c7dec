// Splitting a program message into units: headers, relative header paths and argument texts.
#include "ScpiParser.h"

namespace {

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

bool isQuote(unsigned char c) { return c == '"' || c == '\''; }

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

void assign(std::string& target, ByteView text) {
    target.assign(reinterpret_cast<const char*>(text.data()), text.size());
}

// Reads the argument list of a unit from pos up to the next ';' outside quotes or the end of
// text, into unit.m_args. Quotes protect ',', ';' and '#'; a quote left open runs to the end.
// A '#' followed by a digit starts block data, which run to the end of received (the whole
// entry): the result is then true and the message has no further units.
bool scanArguments(ByteView text, ByteView received, size_t& pos, ScpiParser::Request& unit) {
    size_t start = pos;
    bool separated = false;
    unsigned char quote = 0;
    for (size_t i = pos;; ++i) {
        if (i >= text.size() || (quote == 0 && text[i] == ';')) {
            const ByteView last = trimSpaces(text.substr(start, i - start));
            if (separated || !last.empty()) {
                unit.m_args.push_back(last);
            }
            pos = i;
            return false;
        }
        const unsigned char c = text[i];
        if (quote != 0) {
            quote = c == quote ? 0 : quote;
        } else if (isQuote(c)) {
            quote = c;
        } else if (c == ',') {
            unit.m_args.push_back(trimSpaces(text.substr(start, i - start)));
            start = i + 1;
            separated = true;
        } else if (c == '#' && i + 1 < received.size() && isDigit(received[i + 1])) {
            const ByteView before = trimSpaces(text.substr(start, i - start));
            if (!before.empty()) {
                unit.m_args.push_back(before);
            }
            unit.m_args.push_back(received.substr(i));
            pos = text.size();
            return true;
        }
    }
}

} // namespace

ScpiParser::Request& ScpiParser::nextUnit(size_t count) {
    if (count == m_units.size()) {
        m_units.emplace_back();
    }
    Request& unit = m_units[count];
    unit.m_args.clear();
    unit.m_isQuery = false;
    return unit;
}

size_t ScpiParser::splitUnits(ByteView text, ByteView received) {
    size_t count = 0;
    size_t pos = skipSpaces(text, 0);
    while (pos < text.size() && text[pos] == ';') {
        ++pos;
    }
    m_headerPath.clear();
    while (pos < text.size()) {
        size_t end = pos;
        while (end < text.size() && text[end] != ' ' && text[end] != ';') {
            ++end;
        }
        ByteView header = text.substr(pos, end - pos);
        Request& unit = nextUnit(count++);
        unit.m_isQuery = !header.empty() && header.back() == '?';
        if (unit.m_isQuery) {
            header.remove_suffix(1);
        }
        if (!header.empty() && header.front() == '*') {
            assign(unit.m_header, header);
            m_headerPath.clear();
        } else if ((!header.empty() && header.front() == ':') || m_headerPath.empty()) {
            assign(unit.m_header, header);
            const size_t colon = unit.m_header.rfind(':');
            m_headerPath.assign(unit.m_header, 0, colon == std::string::npos ? 0 : colon);
        } else {
            unit.m_header = m_headerPath;
            unit.m_header += ':';
            unit.m_header.append(reinterpret_cast<const char*>(header.data()), header.size());
        }
        pos = end;
        if (pos < text.size() && text[pos] == ' ') {
            if (scanArguments(text, received, ++pos, unit)) {
                break;
            }
        }
        if (pos < text.size()) {
            pos = skipSpaces(text, pos + 1);
        }
    }
    return count;
}
