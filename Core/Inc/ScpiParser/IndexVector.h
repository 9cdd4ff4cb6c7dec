// The index vector that names one instance of a parameter: one index per axis, counted from 0.
// A parameter has at most four axes of at most 255 instances (the bytes of its map key), so the
// indexes are held in place, a byte each, and naming an instance never allocates.
#pragma once

#include "FatalError.h"
#include "StmAssert.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

class IndexVector {
public:
    static constexpr size_t capacity = 4;
    // An index from here on names no instance of any parameter; larger ones are kept as this.
    static constexpr unsigned long none = 255;

    IndexVector() = default;
    // More than capacity indexes is an authoring fault.
    IndexVector(std::initializer_list<unsigned long> indexes) {
        for (unsigned long index : indexes) {
            push_back(index);
        }
    }

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    bool full() const { return m_size == capacity; }
    void clear() { m_size = 0; }
    // Callers that take indexes from outside test full() first.
    void push_back(unsigned long index) {
        if (full()) {
            StmAssert::Assert(false, "IndexVector", __LINE__, "axes <= capacity",
                              FatalCode::ParameterModel);
        }
        m_indexes[m_size++] = static_cast<uint8_t>(index < none ? index : none);
    }

    unsigned long operator[](size_t axis) const { return m_indexes[axis]; }
    unsigned long front() const { return m_indexes[0]; }
    unsigned long back() const { return m_indexes[m_size - 1]; }
    const uint8_t* begin() const { return m_indexes.data(); }
    const uint8_t* end() const { return m_indexes.data() + m_size; }

    bool operator==(const IndexVector& other) const {
        if (m_size != other.m_size) {
            return false;
        }
        for (size_t axis = 0; axis < m_size; ++axis) {
            if (m_indexes[axis] != other.m_indexes[axis]) {
                return false;
            }
        }
        return true;
    }
    bool operator!=(const IndexVector& other) const { return !(*this == other); }

private:
    std::array<uint8_t, capacity> m_indexes{};
    uint8_t m_size = 0;
};
