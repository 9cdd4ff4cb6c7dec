// Board bring-up: the clock tree and every peripheral the firmware uses, in a fixed order.
#include "main.h"

// Static storage starts the handles zeroed, which the HAL reads as the reset state, so the first
// init call on a handle that keeps a state also runs its MSP hook.
IWDG_HandleTypeDef hiwdg;
RTC_HandleTypeDef hrtc;
TIM_HandleTypeDef htim3;
TIM_HandleTypeDef htim4;
TIM_HandleTypeDef htim13;
TIM_HandleTypeDef htim14;
UART_HandleTypeDef huart3;
UART_HandleTypeDef huart4;
I2C_HandleTypeDef hi2c1;
SPI_HandleTypeDef hspi2;
DMA_HandleTypeDef hdma_spi2_tx;

namespace {

// Error_Handler() does not return, so no later step runs on top of a failed one. Once
// MX_IWDG_Init() has run, such a halt lasts until the watchdog resets the device.
void check(HAL_StatusTypeDef status) {
    if (status != HAL_OK) {
        Error_Handler();
    }
}

// 168 MHz from the 8 MHz crystal: PLL M 6, N 252, P 2, Q 7 (USB 48 MHz); APB1 42 MHz with
// 84 MHz timer clocks, APB2 84 MHz.
void SystemClock_Config() {
    // The scaling bits belong to the PWR block, which ignores writes until its clock runs. Scale 1
    // is needed for 168 MHz.
    __HAL_RCC_PWR_CLK_ENABLE();
    __HAL_PWR_VOLTAGESCALING_CONFIG(PWR_REGULATOR_VOLTAGE_SCALE1);

    RCC_OscInitTypeDef osc{};
    osc.OscillatorType = RCC_OSCILLATORTYPE_HSE | RCC_OSCILLATORTYPE_LSI;
    osc.HSEState = RCC_HSE_ON;
    // The LSI is switched on here because the RTC clock selection below depends on it.
    osc.LSIState = RCC_LSI_ON;
    osc.PLL.PLLState = RCC_PLL_ON;
    osc.PLL.PLLSource = RCC_PLLSOURCE_HSE;
    // 8 MHz / 6 = 1.333 MHz into the PLL, times 252 = 336 MHz; divided by 2 that gives 168 MHz for
    // the core, divided by 7 the 48 MHz for USB.
    osc.PLL.PLLM = 6;
    osc.PLL.PLLN = 252;
    osc.PLL.PLLP = RCC_PLLP_DIV2;
    osc.PLL.PLLQ = 7;
    osc.PLL.PLLR = 2;
    check(HAL_RCC_OscConfig(&osc));

    RCC_ClkInitTypeDef clk{};
    clk.ClockType =
        RCC_CLOCKTYPE_HCLK | RCC_CLOCKTYPE_SYSCLK | RCC_CLOCKTYPE_PCLK1 | RCC_CLOCKTYPE_PCLK2;
    clk.SYSCLKSource = RCC_SYSCLKSOURCE_PLLCLK;
    clk.AHBCLKDivider = RCC_SYSCLK_DIV1;
    clk.APB1CLKDivider = RCC_HCLK_DIV4;
    clk.APB2CLKDivider = RCC_HCLK_DIV2;
    // Flash needs five wait states at 168 MHz; the HAL raises the latency before it switches to
    // the faster clock.
    check(HAL_RCC_ClockConfig(&clk, FLASH_LATENCY_5));

    RCC_PeriphCLKInitTypeDef periph{};
    periph.PeriphClockSelection = RCC_PERIPHCLK_RTC | RCC_PERIPHCLK_CLK48;
    periph.RTCClockSelection = RCC_RTCCLKSOURCE_LSI;
    periph.Clk48ClockSelection = RCC_CLK48CLKSOURCE_PLLQ;
    check(HAL_RCCEx_PeriphCLKConfig(&periph));
}

void initPin(GPIO_TypeDef* port, uint32_t pin, uint32_t mode, uint32_t pull, uint32_t speed) {
    GPIO_InitTypeDef init{};
    init.Pin = pin;
    init.Mode = mode;
    init.Pull = pull;
    init.Speed = speed;
    HAL_GPIO_Init(port, &init);
}

void MX_GPIO_Init() {
    // A port ignores register writes while its clock is off, so the clocks come before the levels
    // and modes. Port H carries the crystal pins.
    __HAL_RCC_GPIOC_CLK_ENABLE();
    __HAL_RCC_GPIOH_CLK_ENABLE();
    __HAL_RCC_GPIOA_CLK_ENABLE();
    __HAL_RCC_GPIOB_CLK_ENABLE();

    // Levels first, so that no output glitches when its mode is set.
    HAL_GPIO_WritePin(LCD_RESET_GPIO_Port, LCD_RESET_Pin, GPIO_PIN_SET);
    HAL_GPIO_WritePin(LCD_CS_GPIO_Port, LCD_CS_Pin, GPIO_PIN_RESET);
    // One call can set both pins because they share port A; the same holds for the two port B pins
    // below.
    HAL_GPIO_WritePin(LCD_DC_GPIO_Port, LCD_DC_Pin | LCD_BACKLIGHT_Pin, GPIO_PIN_SET);
    // The touch controller is held in reset from here on.
    HAL_GPIO_WritePin(RESTART_GPIO_Port, RESTART_Pin | TOUCH_RESET_Pin, GPIO_PIN_RESET);
    HAL_GPIO_WritePin(FPGA_RECONFIG_GPIO_Port, FPGA_RECONFIG_Pin, GPIO_PIN_RESET);

    initPin(LCD_RESET_GPIO_Port, LCD_RESET_Pin, GPIO_MODE_OUTPUT_PP, GPIO_PULLUP,
            GPIO_SPEED_FREQ_LOW);
    initPin(LCD_CS_GPIO_Port, LCD_CS_Pin | LCD_DC_Pin, GPIO_MODE_OUTPUT_PP, GPIO_PULLUP,
            GPIO_SPEED_FREQ_HIGH);
    initPin(LCD_BACKLIGHT_GPIO_Port, LCD_BACKLIGHT_Pin, GPIO_MODE_OUTPUT_PP, GPIO_PULLUP,
            GPIO_SPEED_FREQ_LOW);
    initPin(RESTART_GPIO_Port, RESTART_Pin | TOUCH_RESET_Pin, GPIO_MODE_OUTPUT_PP, GPIO_NOPULL,
            GPIO_SPEED_FREQ_LOW);
    initPin(TOUCH_INT_GPIO_Port, TOUCH_INT_Pin, GPIO_MODE_IT_FALLING, GPIO_PULLUP,
            GPIO_SPEED_FREQ_LOW);
    // An open-drain output only pulls low; a high level releases the line to the pull-up. With the
    // level written above, the line goes low as soon as the mode is set.
    initPin(FPGA_RECONFIG_GPIO_Port, FPGA_RECONFIG_Pin, GPIO_MODE_OUTPUT_OD, GPIO_PULLUP,
            GPIO_SPEED_FREQ_LOW);

    HAL_NVIC_SetPriority(EXTI9_5_IRQn, 0, 0);
    HAL_NVIC_EnableIRQ(EXTI9_5_IRQn);
}

// Runs before MX_SPI2_Init(), so the controller's clock and the interrupt of the SPI2 transmit
// stream are on when SPI2 is set up.
void MX_DMA_Init() {
    __HAL_RCC_DMA1_CLK_ENABLE();
    HAL_NVIC_SetPriority(DMA1_Stream4_IRQn, 0, 0);
    HAL_NVIC_EnableIRQ(DMA1_Stream4_IRQn);
}

// Started with the longest timeout (about 32.8 s); WatchdogTimer::Init() shortens it.
void MX_IWDG_Init() {
    hiwdg.Instance = IWDG;
    hiwdg.Init.Prescaler = IWDG_PRESCALER_256;
    // (4095 + 1) x 256 / 32 kHz = 32.8 s. A started watchdog cannot be stopped by software, so the
    // rest of the bring-up already counts against this time.
    hiwdg.Init.Reload = 4095;
    check(HAL_IWDG_Init(&hiwdg));
}

void MX_RTC_Init() {
    hrtc.Instance = RTC;
    hrtc.Init.HourFormat = RTC_HOURFORMAT_24;
    // One calendar second takes (127 + 1) x (255 + 1) = 32768 cycles of the RTC clock.
    hrtc.Init.AsynchPrediv = 127;
    hrtc.Init.SynchPrediv = 255;
    hrtc.Init.OutPut = RTC_OUTPUT_DISABLE;
    hrtc.Init.OutPutPolarity = RTC_OUTPUT_POLARITY_HIGH;
    hrtc.Init.OutPutType = RTC_OUTPUT_TYPE_OPENDRAIN;
    check(HAL_RTC_Init(&hrtc));
}

// prescaler and period are register values, one less than the divisor: the counter runs at timer
// clock / (prescaler + 1) and wraps after period + 1 counts.
void initTimeBase(TIM_HandleTypeDef& htim, TIM_TypeDef* instance, uint32_t prescaler,
                  uint32_t period) {
    htim.Instance = instance;
    htim.Init.Prescaler = prescaler;
    htim.Init.CounterMode = TIM_COUNTERMODE_UP;
    htim.Init.Period = period;
    htim.Init.ClockDivision = TIM_CLOCKDIVISION_DIV1;
    htim.Init.AutoReloadPreload = TIM_AUTORELOAD_PRELOAD_DISABLE;
    check(HAL_TIM_Base_Init(&htim));
}

// Called for TIM3 and TIM4 only; TIM13 and TIM14 have no other clock source to choose.
void useInternalClock(TIM_HandleTypeDef& htim) {
    TIM_ClockConfigTypeDef clock{};
    clock.ClockSource = TIM_CLOCKSOURCE_INTERNAL;
    check(HAL_TIM_ConfigClockSource(&htim, &clock));
}

void MX_TIM3_Init() {
    initTimeBase(htim3, TIM3, 0, 0xFFFF);
    useInternalClock(htim3);
    // The base init has already left the handle ready, so this call does not run the PWM MSP hook.
    check(HAL_TIM_PWM_Init(&htim3));
    TIM_MasterConfigTypeDef master{};
    master.MasterOutputTrigger = TIM_TRGO_RESET;
    master.MasterSlaveMode = TIM_MASTERSLAVEMODE_DISABLE;
    check(HAL_TIMEx_MasterConfigSynchronization(&htim3, &master));
}

void MX_TIM4_Init() {
    initTimeBase(htim4, TIM4, 0, 0xFFFF);
    useInternalClock(htim4);
    check(HAL_TIM_PWM_Init(&htim4));
    TIM_OC_InitTypeDef oc{};
    oc.OCMode = TIM_OCMODE_PWM1;
    // In PWM mode 1 the output is active while the counter is below the pulse value, so 0 keeps it
    // low until a duty is set.
    oc.Pulse = 0;
    oc.OCPolarity = TIM_OCPOLARITY_HIGH;
    oc.OCFastMode = TIM_OCFAST_DISABLE;
    check(HAL_TIM_PWM_ConfigChannel(&htim4, &oc, TIM_CHANNEL_1));
}

void initUart(UART_HandleTypeDef& huart, USART_TypeDef* instance, uint32_t baud) {
    huart.Instance = instance;
    huart.Init.BaudRate = baud;
    huart.Init.WordLength = UART_WORDLENGTH_8B;
    huart.Init.StopBits = UART_STOPBITS_1;
    huart.Init.Parity = UART_PARITY_NONE;
    huart.Init.Mode = UART_MODE_TX_RX;
    huart.Init.HwFlowCtl = UART_HWCONTROL_NONE;
    huart.Init.OverSampling = UART_OVERSAMPLING_16;
    check(HAL_UART_Init(&huart));
}

void MX_I2C1_Init() {
    hi2c1.Instance = I2C1;
    hi2c1.Init.ClockSpeed = 100000;
    // The duty cycle setting matters only in fast mode, not at 100 kHz.
    hi2c1.Init.DutyCycle = I2C_DUTYCYCLE_2;
    hi2c1.Init.AddressingMode = I2C_ADDRESSINGMODE_7BIT;
    hi2c1.Init.DualAddressMode = I2C_DUALADDRESS_DISABLE;
    hi2c1.Init.GeneralCallMode = I2C_GENERALCALL_DISABLE;
    hi2c1.Init.NoStretchMode = I2C_NOSTRETCH_DISABLE;
    check(HAL_I2C_Init(&hi2c1));
}

void MX_SPI2_Init() {
    hspi2.Instance = SPI2;
    hspi2.Init.Mode = SPI_MODE_MASTER;
    hspi2.Init.Direction = SPI_DIRECTION_2LINES;
    hspi2.Init.DataSize = SPI_DATASIZE_8BIT;
    hspi2.Init.CLKPolarity = SPI_POLARITY_LOW;
    hspi2.Init.CLKPhase = SPI_PHASE_1EDGE;
    hspi2.Init.NSS = SPI_NSS_SOFT;
    // SPI2 hangs on APB1, so the bit clock is 42 MHz / 2 = 21 MHz.
    hspi2.Init.BaudRatePrescaler = SPI_BAUDRATEPRESCALER_2;
    hspi2.Init.FirstBit = SPI_FIRSTBIT_MSB;
    hspi2.Init.TIMode = SPI_TIMODE_DISABLE;
    hspi2.Init.CRCCalculation = SPI_CRCCALCULATION_DISABLE;
    check(HAL_SPI_Init(&hspi2));
}

void MX_TIM13_Init() {
    initTimeBase(htim13, TIM13, 0, 0xFFFF);
    // In one-pulse mode the counter stops by itself at the end of its period. BUSYTIMER::init()
    // replaces the prescaler and period before it starts the timer.
    check(HAL_TIM_OnePulse_Init(&htim13, TIM_OPMODE_SINGLE));
}

} // namespace

// HAL_Init() comes first because HAL timeouts need its tick. The clock tree comes before the UARTs
// and I2C, whose dividers the HAL computes from the bus clocks in force at that moment.
void BoardInit() {
    HAL_Init();
    SystemClock_Config();
    MX_GPIO_Init();
    MX_DMA_Init();
    MX_IWDG_Init();
    MX_RTC_Init();
    MX_TIM3_Init();
    MX_TIM4_Init();
    initUart(huart3, USART3, 115200);
    MX_I2C1_Init();
    MX_SPI2_Init();
    // Configured but not started: 84 MHz / 7200 is about 11.67 kHz, and 10000 counts of that last
    // about 0.86 s.
    initTimeBase(htim14, TIM14, 7199, 9999);
    // 42 MHz / 691200 is about 60.8 and is rounded to 61, so the real rate is about 688.5 kbaud,
    // 0.4 % low.
    initUart(huart4, UART4, 691200);
    MX_TIM13_Init();
}
