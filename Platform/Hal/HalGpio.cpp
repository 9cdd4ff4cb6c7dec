/*
 * Passes the HAL's pin calls on to the board's GPIO model and gives the CPU model an interrupt
 * point around reads and writes.
 */
#include "Board/Board.h"
#include "stm32f4xx_hal.h"

namespace {

sim::Board& board() { return sim::Board::instance(); }

// Turns a mask with exactly one bit set into its bit number: 0x0020 gives 5. Zero or several bits
// give -1, which reads as low and raises no callback.
int pinIndex(uint16_t pin) {
    for (int i = 0; i < 16; ++i) {
        if (pin == (1U << i)) {
            return i;
        }
    }
    return -1;
}

} // namespace

void HAL_GPIO_Init(GPIO_TypeDef* port, GPIO_InitTypeDef* init) {
    board().gpio().configure(port->port, static_cast<uint16_t>(init->Pin), *init);
}

void HAL_GPIO_DeInit(GPIO_TypeDef* port, uint32_t pins) {
    GPIO_InitTypeDef input{};
    board().gpio().configure(port->port, static_cast<uint16_t>(pins), input);
}

GPIO_PinState HAL_GPIO_ReadPin(GPIO_TypeDef* port, uint16_t pin) {
    board().cpu().interruptPoint();
    int index = pinIndex(pin);
    const bool high = index >= 0 && board().gpio().read(port->port, index);
    board().cpu().afterRead();
    return high ? GPIO_PIN_SET : GPIO_PIN_RESET;
}

void HAL_GPIO_WritePin(GPIO_TypeDef* port, uint16_t pin, GPIO_PinState state) {
    board().gpio().write(port->port, pin, state == GPIO_PIN_SET);
    board().cpu().interruptPoint();
}

void HAL_GPIO_TogglePin(GPIO_TypeDef* port, uint16_t pin) {
    board().gpio().toggle(port->port, pin);
    board().cpu().interruptPoint();
}

void HAL_GPIO_EXTI_IRQHandler(uint16_t pin) {
    int index = pinIndex(pin);
    if (index >= 0 && board().gpio().extiPending(index)) {
        // Cleared before the callback runs, so that an edge arriving during the callback stays
        // pending instead of being wiped out afterwards.
        board().gpio().clearExti(index);
        HAL_GPIO_EXTI_Callback(pin);
    }
}

__weak void HAL_GPIO_EXTI_Callback(uint16_t) {}
