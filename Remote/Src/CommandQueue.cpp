#include "CommandQueue.h"

#include "Trace.h"

#include <cstring>

int32_t CCommandQueue::size() const {
    const int32_t count =
        m_head.load(std::memory_order_acquire) - m_tail.load(std::memory_order_acquire);
    return count < 0 ? count + kEntries : count;
}

const CCommandQueue::Entry& CCommandQueue::front() const {
    return m_entries[m_tail.load(std::memory_order_relaxed)];
}

void CCommandQueue::pop_front() {
    m_tail.store(next(m_tail.load(std::memory_order_relaxed)), std::memory_order_release);
}

void CCommandQueue::drop() {
    m_tail.store(m_head.load(std::memory_order_acquire), std::memory_order_release);
}

// The texts lie in the ring in queue order, from the oldest entry's text up to the write
// position. A new text may follow the write position, or start again at 0 in front of the oldest
// text while the queued texts do not wrap yet.
bool CCommandQueue::place(uint32_t writePos, uint32_t length, uint32_t& start) const {
    if (length > kTextSize) {
        return false;
    }
    start = writePos + length >= kTextSize ? 0 : writePos;
    if (empty()) {
        return true;
    }
    const uint32_t oldest = static_cast<uint32_t>(front().text - m_textBuf);
    if (oldest < writePos) {
        return start >= writePos || start + length <= oldest;
    }
    return start >= writePos && start + length <= oldest;
}

// The texts go one after the other from the write position; the first that does not fit in front
// of the ring's end starts again at 0, and so do all after it. So they fit when all of them fit
// between the write position and the end (or the oldest text, where that lies behind), or when
// all of them fit in front of the oldest text, which is then the first of the new texts
// itself when the queue is empty.
bool CCommandQueue::canTake(uint32_t entries, uint32_t textBytes) const {
    if (available() <= static_cast<int32_t>(entries)) {
        return false;
    }
    const uint32_t writePos = writeStart();
    if (empty()) {
        return writePos + textBytes < kTextSize;
    }
    const uint32_t oldest = static_cast<uint32_t>(front().text - m_textBuf);
    if (oldest >= writePos) {
        return writePos + textBytes <= oldest;
    }
    return writePos + textBytes < kTextSize || textBytes <= oldest;
}

bool CCommandQueue::push_back(const unsigned char* text, unsigned long len) {
    if (available() <= 1) {
        TraceTrace(TraceLevel::Error, "Out of buffers");
        return false;
    }
    const uint32_t length = static_cast<uint32_t>(len) + 1;
    uint32_t start = 0;
    if (!place(writeStart(), length, start)) {
        TraceTrace(TraceLevel::Error, "Out of buffer space");
        return false;
    }
    std::memcpy(m_textBuf + start, text, len);
    m_textBuf[start + len] = 0;
    const int32_t head = m_head.load(std::memory_order_relaxed);
    m_entries[head] = Entry{m_textBuf + start, static_cast<uint16_t>(length)};
    m_writePos = start + length;
    m_head.store(next(head), std::memory_order_release);
    return true;
}
