// A read-only view over a null-terminated array, such as the parameter list of a command.
#pragma once

#include "FatalError.h"
#include "StmAssert.h"

#include <cstddef>
#include <type_traits>

template <typename T> class ConstPointerVector {
public:
    using value_type = std::remove_const_t<T>;

    explicit constexpr ConstPointerVector(const T* data) : m_data(data) {}

    size_t size() const {
        check();
        size_t n = 0;
        while (m_data[n] != nullptr) {
            ++n;
        }
        return n;
    }
    value_type operator[](size_t i) const {
        check();
        return m_data[i];
    }
    // The last element before the terminator; null for an empty list.
    value_type back() const {
        const size_t n = size();
        return n == 0 ? nullptr : m_data[n - 1];
    }

private:
    void check() const {
        if (m_data == nullptr) {
            StmAssert::Assert(false, "ConstPointerVector", __LINE__, "m_data",
                              FatalCode::ParameterModel);
        }
    }

    const T* m_data;
};
