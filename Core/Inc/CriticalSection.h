// Interrupts masked for the lifetime of the object and restored as they were: for state the
// main loop shares with interrupt handlers. Handlers run at one priority and do not nest, so a
// section entered in a handler is harmless.
#pragma once

#include "stm32f4xx.h"

#include <cstdint>

class CriticalSection {
public:
    CriticalSection() : m_primask(__get_PRIMASK()) { __disable_irq(); }
    // Unmasking is an interrupt point, which on the simulated board may unwind the CPU (a
    // reset): the destructor lets that through.
    ~CriticalSection() noexcept(false) { __set_PRIMASK(m_primask); }
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

private:
    uint32_t m_primask;
};
