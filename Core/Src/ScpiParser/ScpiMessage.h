// Splitting a program message into units, and a unit's argument text into arguments.
#pragma once

#include "ScpiParser.h"

// The units of a trimmed message, one at a time: header, relative header paths, the extent of
// the arguments. Quotes protect ';' and '#'; a '#' followed by a digit starts block data, which
// run to the end of the received entry and end the message.
class ScpiParser::Units {
public:
    // text: the message trimmed of its ending; received: the whole entry, without its zero byte;
    // path: the header path the first relative header hangs below.
    Units(ByteView text, ByteView received, std::string_view path = std::string_view());
    Units(const Units&) = delete;
    Units& operator=(const Units&) = delete;

    // The next unit; false when the message has no more.
    bool next(Request& unit);
    // What the units not yet read take of the entry, and of its trimmed text; the header path
    // they hang below.
    ByteView restReceived() const { return m_done ? ByteView() : m_received.substr(m_pos); }
    size_t restTextLength() const { return m_done ? 0 : m_text.size() - m_pos; }
    std::string_view path() const { return m_path; }

private:
    std::string_view header(ByteView written);
    // The end of the argument text that starts at pos: the next ';' outside quotes, the end of
    // the text, or the end of the entry for a block.
    size_t argumentsEnd(size_t pos, bool& block) const;

    ByteView m_text;
    ByteView m_received;
    size_t m_pos = 0;
    bool m_done = false;
    // The part of the last absolute header in front of its last ':', in the message.
    std::string_view m_path;
    // A relative header with the path in front: path, ':', header. Path and header are parts of
    // the same message with at least a ';' between them, so together they are shorter than it.
    char m_relative[maxMessageLength];
};

// The arguments of a unit, one at a time, split at ',' outside quotes and trimmed of spaces. Two
// separators in a row give an empty argument, and so does a separator that ends the text. A
// block is the last argument, with everything behind its '#'.
class ScpiParser::Arguments {
public:
    explicit Arguments(ByteView text);

    // The next argument; false when there is none.
    bool next(ByteView& argument);

private:
    ByteView m_text;
    size_t m_pos = 0;
    bool m_separated = false;
    bool m_done = false;
};
