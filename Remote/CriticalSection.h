// Masks every interrupt for the lifetime of the object and restores the previous mask: for the
// few instructions in which the main loop reads and writes state that an interrupt handler also
// writes. Nests, and is harmless inside a handler.
#pragma once

#include "stm32f4xx.h"

class CriticalSection {
public:
    CriticalSection() : m_primask(__get_PRIMASK()) { __disable_irq(); }
    ~CriticalSection() { __set_PRIMASK(m_primask); }
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

private:
    uint32_t m_primask;
};
