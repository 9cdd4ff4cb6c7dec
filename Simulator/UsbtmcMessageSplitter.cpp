#include "UsbtmcMessageSplitter.h"

namespace sim {

std::vector<UsbtmcMessageSplitter::Message> UsbtmcMessageSplitter::feed(const char* data,
                                                                        size_t size) {
    std::vector<Message> messages;
    for (size_t i = 0; i < size; ++i) {
        const char c = data[i];
        m_message.text.push_back(c);
        if (m_blockData > 0) {
            --m_blockData;
        } else if (c == '\n') {
            messages.push_back(std::move(m_message));
            *this = UsbtmcMessageSplitter{};
            continue;
        } else {
            scan(c);
        }
        if (m_message.text.size() >= kMaxMessage) {
            messages.push_back(std::move(m_message));
            *this = UsbtmcMessageSplitter{};
        }
    }
    return messages;
}

void UsbtmcMessageSplitter::scan(char c) {
    const bool digit = c >= '0' && c <= '9';
    if (m_blockStart) {
        m_blockStart = false;
        // #0 is an indefinite block: it ends with the line feed like the message.
        m_headerDigits = digit ? static_cast<size_t>(c - '0') : 0;
        m_blockLength = 0;
        return;
    }
    if (m_headerDigits > 0) {
        if (!digit) {
            m_headerDigits = 0;
            return;
        }
        m_blockLength = 10 * m_blockLength + static_cast<size_t>(c - '0');
        if (--m_headerDigits == 0) {
            m_blockData = m_blockLength;
        }
        return;
    }
    if (m_quote != 0) {
        if (c == m_quote) {
            m_quote = 0;
        }
    } else if (c == '"' || c == '\'') {
        m_quote = c;
    } else if (c == '#') {
        m_blockStart = true;
    } else if (c == '?') {
        m_message.query = true;
    }
}

} // namespace sim
