#include "PSShortPattern.h"

#include "PSTOOLS.h"
#include "PSTickScale.h"

void PSShortPattern::add(bool high, double seconds) {
    if (!(seconds >= PSTOOLS::kMinDuration)) {
        if (seconds > 0) {
            m_end += seconds; // counted in the next segment
        }
        return;
    }
    m_end += seconds;
    const uint64_t end = picosecondsOf(m_end);
    const uint64_t length = end - m_endPicoseconds;
    m_endPicoseconds = end;
    if (m_count > 0 && this->high(m_count - 1) == high) {
        m_picoseconds[m_count - 1] += length;
        return;
    }
    if (m_count == kCapacity) {
        return;
    }
    m_picoseconds[m_count] = length;
    if (high) {
        m_high |= 1u << m_count;
    }
    ++m_count;
}
