// Runs a function with every interrupt masked and restores the previous mask afterwards: for the
// few instructions in which the main loop reads and writes state that an interrupt handler also
// writes. Nests, and is harmless inside a handler. (A function rather than a guard object: the
// mask is restored by a platform call, which must not run in a destructor.)
#pragma once

#include "stm32f4xx.h"

#include <type_traits>

template <typename Fn> decltype(auto) withInterruptsMasked(Fn&& fn) {
    const uint32_t primask = __get_PRIMASK();
    __disable_irq();
    if constexpr (std::is_void_v<std::invoke_result_t<Fn>>) {
        fn();
        __set_PRIMASK(primask);
    } else {
        auto result = fn();
        __set_PRIMASK(primask);
        return result;
    }
}
