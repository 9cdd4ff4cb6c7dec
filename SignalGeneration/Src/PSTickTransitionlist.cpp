#include "PSTickTransitionlist.h"

#include "FatalError.h"
#include "PSBase.h"

#include <algorithm>

PSTickTransition* TickStorage::allocate(size_t n) {
    if (m_buffer == nullptr) {
        return static_cast<PSTickTransition*>(::operator new(n * sizeof(PSTickTransition)));
    }
    // The buffer is sized for the one list that uses it; anything else is a firmware fault.
    if (m_buffer->taken || n > m_buffer->capacity) {
        Error_Handler();
    }
    m_buffer->taken = true;
    return m_buffer->entries;
}

void TickStorage::deallocate(PSTickTransition* p, size_t) {
    if (m_buffer == nullptr) {
        ::operator delete(p);
    } else {
        m_buffer->taken = false;
    }
}

namespace {
size_t entries(int32_t length) { return static_cast<size_t>(std::max<int32_t>(length, 0)); }
} // namespace

PSTickTransitionlist::PSTickTransitionlist(int32_t length)
    : m_items(entries(length)), m_length(length) {}

PSTickTransitionlist::PSTickTransitionlist(int32_t length, TickStorage::Buffer& buffer)
    : m_items(entries(length), PSTickTransition{}, TickStorage(&buffer)), m_length(length) {}

void PSTickTransitionlist::clear() {
    m_count = 0;
    m_wraps = 0;
    m_totalduration = 0;
}

int64_t PSTickTransitionlist::duration(int32_t from, int32_t to) const {
    auto sum = [this](int32_t begin, int32_t end) {
        begin = std::clamp<int32_t>(begin, 0, m_length);
        end = std::clamp<int32_t>(end, 0, m_length);
        int64_t total = 0;
        const PSTickTransition* const last = m_items.data() + end;
        for (const PSTickTransition* entry = m_items.data() + begin; entry < last; ++entry) {
            total += entry->m_ticks;
        }
        return total;
    };
    if (to < from) {
        return sum(from, m_length) + sum(0, to);
    }
    return sum(from, to);
}

void PSTickTransitionlist::finish() { m_totalduration += duration(0, m_count); }

void PSTickTransitionlist::wraparound() { wraparound(duration(0, m_count)); }

void PSTickTransitionlist::wraparound(int64_t chunkTicks) {
    ++m_wraps;
    m_totalduration += chunkTicks;
    m_count = 0;
}

bool PSTickTransitionlist::isActiveChannel(long channel) const {
    const uint8_t mask = channelMask(channel);
    if (mask == 0) {
        return false;
    }
    for (int32_t i = 0; i < m_count; ++i) {
        if (m_items[static_cast<size_t>(i)].m_state & mask) {
            return true;
        }
    }
    return false;
}
