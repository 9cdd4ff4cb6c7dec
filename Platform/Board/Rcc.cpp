/*
 * Keeps the clock settings the firmware asks for and derives frequencies from them on demand.
 * Oscillators come first: the PLL can only be selected as system clock once a valid configuration
 * has been stored here.
 */
#include "Rcc.h"

namespace sim {

bool Rcc::configureOscillators(const RCC_OscInitTypeDef& init) {
    // Handled before the PLL, so that one call can switch HSE on and use it as the PLL source.
    if (init.OscillatorType & RCC_OSCILLATORTYPE_HSE) {
        m_hseOn = init.HSEState == RCC_HSE_ON;
    }
    if (init.OscillatorType & RCC_OSCILLATORTYPE_LSI) {
        m_lsiOn = init.LSIState == RCC_LSI_ON;
    }
    if (init.PLL.PLLState == RCC_PLL_ON) {
        const RCC_PLLInitTypeDef& pll = init.PLL;
        bool valid = pll.PLLM >= 2 && pll.PLLM <= 63 && pll.PLLN >= 50 && pll.PLLN <= 432 &&
                     (pll.PLLP == 2 || pll.PLLP == 4 || pll.PLLP == 6 || pll.PLLP == 8) &&
                     pll.PLLQ >= 2 && pll.PLLQ <= 15;
        // A refused PLL set-up leaves the previous one in force, but oscillator changes made above
        // stay.
        if (!valid || (pll.PLLSource == RCC_PLLSOURCE_HSE && !m_hseOn)) {
            return false;
        }
        m_pll = pll;
        m_pllOn = true;
    } else if (init.PLL.PLLState == RCC_PLL_OFF) {
        m_pllOn = false;
    }
    return true;
}

bool Rcc::configureClocks(const RCC_ClkInitTypeDef& init, uint32_t flashLatency) {
    if (init.SYSCLKSource == RCC_SYSCLKSOURCE_PLLCLK && !m_pllOn) {
        return false;
    }
    m_sysclkSource = init.SYSCLKSource;
    // A divider of 0 counts as 1, which keeps the frequency getters from dividing by zero.
    m_ahbDivider = init.AHBCLKDivider == 0 ? 1 : init.AHBCLKDivider;
    m_apb1Divider = init.APB1CLKDivider == 0 ? 1 : init.APB1CLKDivider;
    m_apb2Divider = init.APB2CLKDivider == 0 ? 1 : init.APB2CLKDivider;
    // 168 MHz at 3.3 V needs five wait states; fewer would make the flash fail.
    return hclkHz() <= 30000000U * (flashLatency + 1);
}

uint32_t Rcc::sysclkHz() const {
    switch (m_sysclkSource) {
    case RCC_SYSCLKSOURCE_HSE:
        return m_hseHz;
    case RCC_SYSCLKSOURCE_PLLCLK: {
        // The product needs 64 bits: 16 MHz * 336 is 5.376e9. With PLLM 16 and PLLP 2 the result
        // is 168 MHz.
        uint64_t input = m_pll.PLLSource == RCC_PLLSOURCE_HSE ? m_hseHz : kHsiHz;
        return static_cast<uint32_t>(input * m_pll.PLLN / m_pll.PLLM / m_pll.PLLP);
    }
    default:
        return kHsiHz;
    }
}

uint32_t Rcc::pllQHz() const {
    if (!m_pllOn) {
        return 0;
    }
    uint64_t input = m_pll.PLLSource == RCC_PLLSOURCE_HSE ? m_hseHz : kHsiHz;
    return static_cast<uint32_t>(input * m_pll.PLLN / m_pll.PLLM / m_pll.PLLQ);
}

} // namespace sim
