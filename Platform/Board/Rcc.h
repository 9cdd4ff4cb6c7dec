#pragma once

#include "stm32f4xx_hal_rcc.h"

#include <bitset>
#include <cstdint>

namespace sim {

// Reset and clock control: the clock tree as the firmware configures it, the peripheral clock
// gates and the reset-cause flags of the control/status register.
class Rcc {
public:
    static constexpr uint32_t kHsiHz = 16000000;
    static constexpr uint32_t kLsiHz = 32000;

    Rcc(uint32_t hseHz, uint32_t resetFlags) : m_hseHz(hseHz), m_resetFlags(resetFlags) {}

    bool configureOscillators(const RCC_OscInitTypeDef& init);
    bool configureClocks(const RCC_ClkInitTypeDef& init, uint32_t flashLatency);

    uint32_t sysclkHz() const;
    uint32_t hclkHz() const { return sysclkHz() / m_ahbDivider; }
    uint32_t pclk1Hz() const { return hclkHz() / m_apb1Divider; }
    uint32_t pclk2Hz() const { return hclkHz() / m_apb2Divider; }
    // Timers on APB1 run at twice PCLK1 unless the APB1 divider is 1.
    uint32_t apb1TimerHz() const { return m_apb1Divider == 1 ? pclk1Hz() : 2 * pclk1Hz(); }
    uint32_t pllQHz() const;

    void enableClock(SimPeripheralClock clock, bool on) { m_clocks.set(clock, on); }
    bool clockEnabled(SimPeripheralClock clock) const { return m_clocks.test(clock); }

    uint32_t resetFlags() const { return m_resetFlags; }
    void clearResetFlags() { m_resetFlags = 0; }

private:
    uint32_t m_hseHz;
    bool m_hseOn = false;
    bool m_lsiOn = false;
    bool m_pllOn = false;
    RCC_PLLInitTypeDef m_pll{};
    uint32_t m_sysclkSource = RCC_SYSCLKSOURCE_HSI;
    uint32_t m_ahbDivider = 1;
    uint32_t m_apb1Divider = 1;
    uint32_t m_apb2Divider = 1;
    std::bitset<SIM_CLK_COUNT> m_clocks;
    uint32_t m_resetFlags;
};

} // namespace sim
