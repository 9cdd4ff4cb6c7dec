#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace sim {

// Cuts the byte stream of a raw SCPI socket into program messages, each ending with its line
// feed. A line feed inside the data of a definite-length block (#<n><length><data>) does not end
// the message; a '#' inside a quoted string starts no block. A message that grows beyond
// kMaxMessage without ending is passed on as it is, so that a client cannot make it grow without
// bound.
class UsbtmcMessageSplitter {
public:
    static constexpr size_t kMaxMessage = 1 << 20;

    struct Message {
        std::string text;
        // A '?' outside strings and block data: the message may be answered.
        bool query = false;
        bool operator==(const Message& other) const {
            return text == other.text && query == other.query;
        }
    };

    // Appends bytes; returns the messages they completed, in order.
    std::vector<Message> feed(const char* data, size_t size);

private:
    void scan(char c);

    Message m_message;
    char m_quote = 0;          // the open quote character, or 0
    size_t m_headerDigits = 0; // digits of a block's length still to come
    bool m_blockStart = false; // just after '#': the next byte tells the length's digits
    size_t m_blockLength = 0;
    size_t m_blockData = 0; // block bytes still to come
};

} // namespace sim
