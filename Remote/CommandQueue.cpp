#include "CommandQueue.h"

#include "Trace.h"

#include <cstring>

int32_t CCommandQueue::size() const {
    const int32_t count =
        m_head.load(std::memory_order_acquire) - m_tail.load(std::memory_order_acquire);
    // The indices wrap at kEntries: head 2 and tail 38 give -36, hence 4 entries.
    return count < 0 ? count + kEntries : count;
}

const CCommandQueue::Entry& CCommandQueue::front() const {
    return m_entries[m_tail.load(std::memory_order_relaxed)];
}

// Requires a non-empty queue: otherwise the tail would pass the head and size() would report 39.
// References from front() end here.
void CCommandQueue::pop_front() {
    m_tail.store(next(m_tail.load(std::memory_order_relaxed)), std::memory_order_release);
}

void CCommandQueue::drop() {
    m_tail.store(m_head.load(std::memory_order_acquire), std::memory_order_release);
}

void CCommandQueue::clear() {
    m_head.store(0, std::memory_order_relaxed);
    m_tail.store(0, std::memory_order_relaxed);
}

// The texts lie in the ring in queue order, from the oldest entry's text up to m_writePos. A new
// text of length n at start must stay out of that region: it may follow m_writePos, or start
// again at 0 in front of the oldest text when the region does not wrap yet.
bool CCommandQueue::push_back(const unsigned char* text, unsigned long len) {
    if (available() <= 1) {
        TraceTrace(TraceLevel::Error, "Out of buffers");
        return false;
    }
    const uint32_t length = static_cast<uint32_t>(len) + 1;
    uint32_t start = m_writePos;
    if (len >= kTextSize || start + length >= kTextSize) {
        start = 0;
    }
    bool fits = len < kTextSize;
    if (fits && !empty()) {
        const uint32_t oldest = static_cast<uint32_t>(front().text - m_textBuf);
        if (oldest < m_writePos) {
            fits = start >= m_writePos || start + length <= oldest;
        } else {
            fits = start >= m_writePos && start + length <= oldest;
        }
    }
    if (!fits) {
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
