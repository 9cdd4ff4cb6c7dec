// Low-level set-up of the peripherals: clocks, pins and interrupt lines.
#include "main.h"

namespace {

void initAlternatePins(GPIO_TypeDef* port, uint32_t pins, uint32_t mode, uint32_t pull,
                       uint32_t alternate) {
    GPIO_InitTypeDef init{};
    init.Pin = pins;
    init.Mode = mode;
    init.Pull = pull;
    init.Speed = GPIO_SPEED_FREQ_VERY_HIGH;
    init.Alternate = alternate;
    HAL_GPIO_Init(port, &init);
}

// Preemption and subpriority are both 0, so of several pending interrupts the one with the lowest
// number runs first. The single handler buffer in Trace.cpp relies on handlers not nesting.
void enableInterrupt(IRQn_Type irq) {
    HAL_NVIC_SetPriority(irq, 0, 0);
    HAL_NVIC_EnableIRQ(irq);
}

} // namespace

void HAL_MspInit() {
    __HAL_RCC_SYSCFG_CLK_ENABLE();
    __HAL_RCC_PWR_CLK_ENABLE();
    // One priority level for every interrupt: none preempts another.
    HAL_NVIC_SetPriorityGrouping(NVIC_PRIORITYGROUP_0);
}

// HAL_TIM_Base_Init calls this before it touches the timer's registers, which need the clock.
// TIM13 and TIM14 share their interrupt lines with TIM8, hence the names.
void HAL_TIM_Base_MspInit(TIM_HandleTypeDef* htim) {
    if (htim->Instance == TIM3) {
        __HAL_RCC_TIM3_CLK_ENABLE();
        initAlternatePins(GPIOA, GPIO_PIN_7, GPIO_MODE_AF_PP, GPIO_NOPULL, GPIO_AF2_TIM3);
    } else if (htim->Instance == TIM4) {
        __HAL_RCC_TIM4_CLK_ENABLE();
    } else if (htim->Instance == TIM13) {
        __HAL_RCC_TIM13_CLK_ENABLE();
        enableInterrupt(TIM8_UP_TIM13_IRQn);
    } else if (htim->Instance == TIM14) {
        __HAL_RCC_TIM14_CLK_ENABLE();
        enableInterrupt(TIM8_TRG_COM_TIM14_IRQn);
    }
}

void HAL_UART_MspInit(UART_HandleTypeDef* huart) {
    if (huart->Instance == USART3) {
        __HAL_RCC_USART3_CLK_ENABLE();
        initAlternatePins(GPIOB, GPIO_PIN_10, GPIO_MODE_AF_PP, GPIO_NOPULL, GPIO_AF7_USART3);
        initAlternatePins(GPIOC, GPIO_PIN_5, GPIO_MODE_AF_PP, GPIO_NOPULL, GPIO_AF7_USART3);
        enableInterrupt(USART3_IRQn);
    } else if (huart->Instance == UART4) {
        __HAL_RCC_UART4_CLK_ENABLE();
        initAlternatePins(GPIOC, GPIO_PIN_10 | GPIO_PIN_11, GPIO_MODE_AF_PP, GPIO_NOPULL,
                          GPIO_AF8_UART4);
        enableInterrupt(UART4_IRQn);
    }
}

void HAL_I2C_MspInit(I2C_HandleTypeDef* hi2c) {
    if (hi2c->Instance == I2C1) {
        // I2C devices only pull the lines low, so the pins are open-drain and the pull-ups supply
        // the high level.
        initAlternatePins(GPIOB, GPIO_PIN_7 | GPIO_PIN_8, GPIO_MODE_AF_OD, GPIO_PULLUP,
                          GPIO_AF4_I2C1);
        __HAL_RCC_I2C1_CLK_ENABLE();
    }
}

void HAL_SPI_MspInit(SPI_HandleTypeDef* hspi) {
    if (hspi->Instance == SPI2) {
        __HAL_RCC_SPI2_CLK_ENABLE();
        initAlternatePins(GPIOB, GPIO_PIN_13 | GPIO_PIN_15, GPIO_MODE_AF_PP, GPIO_NOPULL,
                          GPIO_AF5_SPI2);
        hdma_spi2_tx.Instance = DMA1_Stream4;
        hdma_spi2_tx.Init.Channel = 0;
        if (HAL_DMA_Init(&hdma_spi2_tx) != HAL_OK) {
            Error_Handler();
        }
        // The link goes both ways: the SPI driver starts transfers through hdmatx, and the DMA
        // callbacks find their SPI handle through Parent.
        hspi->hdmatx = &hdma_spi2_tx;
        hdma_spi2_tx.Parent = hspi;
    }
}

void HAL_RTC_MspInit(RTC_HandleTypeDef* hrtc) {
    if (hrtc->Instance == RTC) {
        __HAL_RCC_RTC_ENABLE();
        // Alarm A and alarm B share this line; the HAL tells them apart and calls a separate
        // callback for each.
        enableInterrupt(RTC_Alarm_IRQn);
    }
}
