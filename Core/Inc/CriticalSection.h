// The one way to mask interrupts: for the few instructions in which the main loop reads and
// writes state that an interrupt handler also touches (trace queue, FPGA link buffer, time
// base, command queues, status byte, error queue, touch flag).
//
// On the chip: PRIMASK is saved, every interrupt masked, fn runs, and PRIMASK is restored as it
// was, so sections nest and one entered in a handler (all handlers run at one priority and do
// not nest) changes nothing. On the simulated board: the board holds pending interrupts back
// while PRIMASK is set; restoring it is an interrupt point, where the held-back handlers run and
// where a reset may unwind the CPU thread. That is why this is a function and not a guard
// object: no platform call runs in a destructor, and a reset inside fn skips the restore.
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
