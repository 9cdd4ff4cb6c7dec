#include "DeferredErrors.h"

void DeferredErrors::post(Error::errnumber number, const char* text) {
    const uint32_t head = m_head.load(std::memory_order_relaxed);
    const uint32_t tail = m_tail.load(std::memory_order_acquire);
    if (head != tail) {
        const Entry& newest = m_entries[(head + kSlots - 1) % kSlots];
        if (newest.number == number && newest.text == text) {
            return;
        }
    }
    const uint32_t next = (head + 1) % kSlots;
    if (next == tail) {
        return;
    }
    m_entries[head] = Entry{number, text};
    m_head.store(next, std::memory_order_release);
}

void DeferredErrors::signalAll() {
    uint32_t tail = m_tail.load(std::memory_order_relaxed);
    while (tail != m_head.load(std::memory_order_acquire)) {
        const Entry entry = m_entries[tail];
        tail = (tail + 1) % kSlots;
        m_tail.store(tail, std::memory_order_release);
        Error::Signal(Error::Info(entry.number, entry.text));
    }
}
