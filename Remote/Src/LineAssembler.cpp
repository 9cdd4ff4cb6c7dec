// The line assembler of a remote channel: received bytes become command entries. Text is cut
// into lines at line feeds (and at the end of a message); a definite-length block ("#", a digit
// count n, n length digits, the data) goes to the queue as an entry with the text in front of
// it and its header, followed by entries of up to a line's length of data bytes, so that binary
// data never count as line ends. Inside a quoted text a '#' and a digit are text, as the parser
// reads them. A block longer than any command takes is refused at its header, and the
// rest of its transfer is skipped. Runs in the USB interrupt.
#include "RemoteChannel.h"

#include "ScpiParser.h"
#include "Trace.h"

namespace {

bool isDigit(unsigned char byte) { return byte >= '0' && byte <= '9'; }

} // namespace

void RemoteChannel::BuildCommand(const unsigned char* data, unsigned long len, Ends ends) {
    const bool endOfMessage = ends == Ends::Message;
    m_received.store(m_received.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    for (unsigned long i = 0; i < len && !m_skipTransfer; ++i) {
        const bool last = i + 1 == len;
        if (m_blockMode) {
            ProcessBinaryCommand(data[i], last && endOfMessage);
        } else {
            ProcessAsciiCommand(data[i], last, last ? 0 : data[i + 1], endOfMessage);
        }
    }
    if (ends != Ends::Nothing) {
        m_skipTransfer = false;
    }
}

// A carriage return is dropped like a zero byte; it ends the line only where the channel says so.
// Block data start only where the digit after the '#' arrives in the same call.
void RemoteChannel::ProcessAsciiCommand(unsigned char byte, bool last, unsigned char next,
                                        bool endOfMessage) {
    const bool endsLine = isLineEnd(byte) || (last && endOfMessage);
    if (m_discardLine) {
        m_discardLine = !endsLine;
        m_lineTooLong = m_lineTooLong && !endsLine;
        return;
    }
    if (m_lineLen == kLineSize) {
        // The rest of the line, a block header in it included, is refused with it: the line goes
        // on to the parser, which refuses it.
        traceLineTooLong();
        if (endsLine) {
            endLine();
        }
        return;
    }
    if (byte == '#' && !last && isDigit(next) && m_quote == 0) {
        append(byte);
        setBlockMode(true);
        return;
    }
    if (byte != '\n' && byte != '\r' && byte != 0) {
        append(byte);
        followQuotes(byte);
    }
    if (endsLine) {
        endLine();
    }
}

void RemoteChannel::ProcessBinaryCommand(unsigned char byte, bool endsMessage) {
    if (m_blockLen == 0) {
        processBlockHeader(byte, endsMessage);
    } else {
        processBlockData(byte, endsMessage);
    }
}

// The header goes to the line buffer while it has room; the digits are also kept apart, so that
// a header that does not fit is still read to its end and its data can be skipped.
void RemoteChannel::processBlockHeader(unsigned char byte, bool endsMessage) {
    if (m_lineLen < kLineSize) {
        append(byte);
    } else {
        m_headerTooLong = true;
    }
    if (m_blockDigitCount == 0) {
        // The digit count; block mode starts only in front of a digit.
        if (byte == '0') {
            rejectBlock(Error::InvalidBlockData, "Indefinite length block", !endsMessage);
            return;
        }
        m_blockDigits[m_blockDigitCount++] = static_cast<char>(byte);
        if (endsMessage) {
            rejectBlock(Error::InvalidBlockData, "Block header", false);
        }
        return;
    }
    if (!isDigit(byte)) {
        rejectBlock(Error::InvalidBlockData, "Block header", !isLineEnd(byte) && !endsMessage);
        return;
    }
    m_blockDigits[m_blockDigitCount++] = static_cast<char>(byte);
    const uint32_t digits = static_cast<uint32_t>(m_blockDigits[0] - '0');
    if (m_blockDigitCount < digits + 1) {
        if (endsMessage) {
            rejectBlock(Error::InvalidBlockData, "Block header", false);
        }
        return;
    }
    uint32_t length = 0; // at most nine digits: below 10^9
    for (uint32_t i = 1; i <= digits; ++i) {
        length = length * 10 + static_cast<uint32_t>(m_blockDigits[i] - '0');
    }
    if (length > ScpiParser::maxBlockBytes) {
        // Its data, and whatever else the host sent with them, are never read as commands.
        rejectBlock(Error::TooMuchData, "Block larger than any command takes", false);
        m_skipTransfer = !endsMessage;
        return;
    }
    if (m_headerTooLong) {
        // The line is refused: the block's data are skipped, and the rest of the line with them.
        traceLineTooLong();
        m_errors.post(Error::SyntaxError, "Command too long");
        m_blockDropped = true;
    } else {
        // Without its header entry the data would reach the parser as commands.
        m_blockDropped = !pushLine();
    }
    m_lineLen = 0;
    m_blockLen = length;
    // An empty block is complete with its header.
    m_blockMode = length != 0;
}

// The end of a message ends a block whose data have not all come: the parser, which holds its
// header, is told by an empty entry.
void RemoteChannel::processBlockData(unsigned char byte, bool endsMessage) {
    ++m_blockCount;
    const bool complete = m_blockCount == m_blockLen;
    if (!m_blockDropped) {
        append(byte);
        if (m_lineLen == kLineSize || complete || endsMessage) {
            pushLine();
            m_lineLen = 0;
        }
    }
    if (complete) {
        m_blockMode = false;
        m_discardLine = m_headerTooLong && !endsMessage;
        m_lineTooLong = m_discardLine;
    } else if (endsMessage) {
        if (!m_blockDropped) {
            m_queue.push_back(m_line, 0);
        }
        rejectBlock(Error::InvalidBlockData, "Block incomplete", false);
    }
}

void RemoteChannel::traceLineTooLong() {
    if (!m_lineTooLong) {
        TraceTrace(TraceLevel::Error, "Command too long");
        m_lineTooLong = true;
    }
}

void RemoteChannel::followQuotes(unsigned char byte) {
    if (m_quote == 0 && (byte == '"' || byte == '\'')) {
        m_quote = byte;
    } else if (byte == m_quote) {
        m_quote = 0;
    }
}

bool RemoteChannel::isLineEnd(unsigned char byte) const {
    return byte == '\n' || (m_crEndsLine && byte == '\r');
}

void RemoteChannel::append(unsigned char byte) {
    if (m_lineLen < kLineSize) {
        m_line[m_lineLen++] = byte;
    }
}

void RemoteChannel::endLine() {
    if (m_lineLen > 0) {
        pushLine();
    }
    m_lineLen = 0;
    m_lineTooLong = false;
    m_quote = 0;
}

// The transports take a packet only while the queue has room for all it can complete, so a
// refusal means a channel fed without that check.
bool RemoteChannel::pushLine() {
    const bool stored = m_queue.push_back(m_line, m_lineLen);
    if (!stored) {
        m_errors.post(Error::SystemError, "Command queue overrun");
    }
    return stored;
}

void RemoteChannel::setBlockMode(bool on) {
    m_blockMode = on;
    m_blockDigitCount = 0;
    m_blockLen = 0;
    m_blockCount = 0;
    m_blockDropped = false;
    m_headerTooLong = false;
}

void RemoteChannel::rejectBlock(Error::errnumber number, const char* text, bool restOfLine) {
    m_errors.post(number, text);
    m_blockMode = false;
    m_lineLen = 0;
    m_lineTooLong = false;
    m_discardLine = restOfLine;
    m_quote = 0;
}

void RemoteChannel::discardInput() {
    setBlockMode(false);
    m_lineLen = 0;
    m_lineTooLong = false;
    m_discardLine = false;
    m_skipTransfer = false;
    m_quote = 0;
}
