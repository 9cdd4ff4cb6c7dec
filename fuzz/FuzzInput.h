#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// A fuzzer's input read front to back; past its end every byte reads as 0.
class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool more() const { return m_at < m_size; }
    uint8_t byte() { return more() ? m_data[m_at++] : 0; }
    uint16_t word() { return static_cast<uint16_t>(byte() | byte() << 8); }
    // The next count bytes, or as many as are left.
    std::vector<uint8_t> bytes(size_t count) {
        count = std::min(count, m_size - m_at);
        std::vector<uint8_t> out(m_data + m_at, m_data + m_at + count);
        m_at += count;
        return out;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};
