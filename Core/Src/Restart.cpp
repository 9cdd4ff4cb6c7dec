#include "Restart.h"

#include "Trace.h"
#include "main.h"

void Restart() {
    TraceTrace(TraceLevel::Info, "Restart");
    TraceFlushMessageQueue();
    TraceFlushConsole();
    NVIC_SystemReset();
}

void Bootloader() {
    TraceTrace(TraceLevel::Info, "Bootloader");
    TraceFlushMessageQueue();
    TraceFlushConsole();
    GPIO_InitTypeDef init{};
    init.Pin = RESTART_Pin;
    init.Mode = GPIO_MODE_OUTPUT_PP;
    init.Pull = GPIO_PULLUP;
    init.Speed = GPIO_SPEED_FREQ_LOW;
    HAL_GPIO_Init(RESTART_GPIO_Port, &init);
    HAL_GPIO_WritePin(RESTART_GPIO_Port, RESTART_Pin, GPIO_PIN_SET);
    HAL_Delay(100);
    NVIC_SystemReset();
}

void checkRestartButton() {
    if (HAL_GPIO_ReadPin(RESTART_GPIO_Port, RESTART_Pin) == GPIO_PIN_SET) {
        Restart();
    }
}
