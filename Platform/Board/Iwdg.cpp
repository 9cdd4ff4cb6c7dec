/*
 * Turns the prescaler and reload into a timeout; start() and refresh() set the expiry that far
 * ahead of the CPU's present time.
 */
#include "Iwdg.h"

namespace sim {

bool Iwdg::start(uint32_t prescalerCode, uint32_t reload) {
    if (prescalerCode > 6 || reload > 0xFFF) {
        return false;
    }
    // Code 4 with reload 4095 gives 4096 * 64 / 32000 = 8.192 s.
    double seconds = (reload + 1.0) * (4U << prescalerCode) / kLsiHz;
    m_timeout = static_cast<Nanos>(seconds * kSecond);
    m_running = true;
    refresh();
    return true;
}

void Iwdg::refresh() {
    if (m_running) {
        m_expiry = m_cpu.now() + m_timeout;
    }
}

void Iwdg::onDeadline(Nanos) {
    // Cleared before the callback, so that one expiry is served once.
    m_expiry = kNever;
    m_expire();
}

} // namespace sim
