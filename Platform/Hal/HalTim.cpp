/*
 * Maps the HAL timer calls onto the board's timer models. Calls that take a handle look up its
 * model first and fail, or do nothing in the interrupt handler, when there is none. The init
 * functions share one helper that runs the MSP hook and sets the time base; starting, stopping and
 * channel setup then act on the model directly. The counter and prescaler accessors take the
 * instance instead of a handle.
 */
#include "Board/Board.h"
#include "stm32f4xx_hal.h"

namespace {

sim::Board& board() { return sim::Board::instance(); }

// The HAL numbers its channels 0, 4, 8 and 12; the model uses 0 to 3. TIM_CHANNEL_3 is 8 and gives
// 2.
int channelIndex(uint32_t channel) { return static_cast<int>(channel / 4); }

// Must pass before channelIndex is used: a combined value such as TIM_CHANNEL_ALL would give an
// index outside 0 to 3.
bool validChannel(uint32_t channel) {
    return channel == TIM_CHANNEL_1 || channel == TIM_CHANNEL_2 || channel == TIM_CHANNEL_3 ||
           channel == TIM_CHANNEL_4;
}

// Looks up the model behind a handle; nullptr for an instance this board does not have.
sim::Timer* model(TIM_HandleTypeDef* htim) {
    return htim && htim->Instance ? board().timer(htim->Instance) : nullptr;
}

// Common part of the base, PWM and one-pulse init. The hook is a parameter because PWM has its
// own, and it runs only from the reset state.
HAL_StatusTypeDef initialise(TIM_HandleTypeDef* htim, void (*mspInit)(TIM_HandleTypeDef*)) {
    sim::Timer* timer = model(htim);
    if (timer == nullptr) {
        return HAL_ERROR;
    }
    if (htim->State == HAL_TIM_STATE_RESET) {
        htim->Lock = HAL_UNLOCKED;
        mspInit(htim);
    }
    // The present one-pulse setting is handed back in, so setting the time base again does not
    // change it.
    timer->configureBase(htim->Init.Prescaler, htim->Init.Period, timer->onePulse());
    htim->State = HAL_TIM_STATE_READY;
    return HAL_OK;
}

} // namespace

HAL_StatusTypeDef HAL_TIM_Base_Init(TIM_HandleTypeDef* htim) {
    return initialise(htim, HAL_TIM_Base_MspInit);
}

HAL_StatusTypeDef HAL_TIM_PWM_Init(TIM_HandleTypeDef* htim) {
    return initialise(htim, HAL_TIM_PWM_MspInit);
}

HAL_StatusTypeDef HAL_TIM_OnePulse_Init(TIM_HandleTypeDef* htim, uint32_t onePulseMode) {
    sim::Timer* timer = model(htim);
    if (timer == nullptr || initialise(htim, HAL_TIM_Base_MspInit) != HAL_OK) {
        return HAL_ERROR;
    }
    // Follows the common init, which keeps the old mode; any mode other than TIM_OPMODE_SINGLE
    // selects continuous counting.
    timer->setOnePulse(onePulseMode == TIM_OPMODE_SINGLE);
    return HAL_OK;
}

HAL_StatusTypeDef HAL_TIM_Base_DeInit(TIM_HandleTypeDef* htim) {
    sim::Timer* timer = model(htim);
    if (timer == nullptr) {
        return HAL_ERROR;
    }
    timer->stop(true);
    // Back in the reset state, the next init runs the MSP hook again.
    htim->State = HAL_TIM_STATE_RESET;
    return HAL_OK;
}

HAL_StatusTypeDef HAL_TIM_Base_Start(TIM_HandleTypeDef* htim) {
    sim::Timer* timer = model(htim);
    if (timer == nullptr) {
        return HAL_ERROR;
    }
    timer->start(false);
    return HAL_OK;
}

HAL_StatusTypeDef HAL_TIM_Base_Stop(TIM_HandleTypeDef* htim) {
    sim::Timer* timer = model(htim);
    if (timer == nullptr) {
        return HAL_ERROR;
    }
    timer->stop(false);
    return HAL_OK;
}

HAL_StatusTypeDef HAL_TIM_Base_Start_IT(TIM_HandleTypeDef* htim) {
    sim::Timer* timer = model(htim);
    if (timer == nullptr) {
        return HAL_ERROR;
    }
    timer->start(true);
    // An update that is already pending may be served here, before the call returns, so the
    // caller's data must be ready beforehand.
    board().cpu().interruptPoint();
    return HAL_OK;
}

HAL_StatusTypeDef HAL_TIM_Base_Stop_IT(TIM_HandleTypeDef* htim) {
    sim::Timer* timer = model(htim);
    if (timer == nullptr) {
        return HAL_ERROR;
    }
    timer->stop(true);
    return HAL_OK;
}

HAL_StatusTypeDef HAL_TIM_PWM_ConfigChannel(TIM_HandleTypeDef* htim, TIM_OC_InitTypeDef* config,
                                            uint32_t channel) {
    sim::Timer* timer = model(htim);
    // Only PWM mode 1 is accepted; other output modes are refused without touching the channel.
    if (timer == nullptr || !validChannel(channel) || config->OCMode != TIM_OCMODE_PWM1) {
        return HAL_ERROR;
    }
    timer->configureChannel(channelIndex(channel), config->Pulse,
                            config->OCPolarity == TIM_OCPOLARITY_HIGH);
    return HAL_OK;
}

HAL_StatusTypeDef HAL_TIM_PWM_Start(TIM_HandleTypeDef* htim, uint32_t channel) {
    sim::Timer* timer = model(htim);
    if (timer == nullptr || !validChannel(channel)) {
        return HAL_ERROR;
    }
    timer->enableChannel(channelIndex(channel), true);
    timer->start(false);
    return HAL_OK;
}

HAL_StatusTypeDef HAL_TIM_PWM_Stop(TIM_HandleTypeDef* htim, uint32_t channel) {
    sim::Timer* timer = model(htim);
    if (timer == nullptr || !validChannel(channel)) {
        return HAL_ERROR;
    }
    timer->enableChannel(channelIndex(channel), false);
    // The channels share one counter, so it may stop only when the last one is off. Stopping
    // channel 1 while channel 2 is enabled leaves the counter running.
    bool anyEnabled = false;
    for (int c = 0; c < sim::Timer::kChannels; ++c) {
        anyEnabled = anyEnabled || timer->channelEnabled(c);
    }
    if (!anyEnabled) {
        timer->stop(false);
    }
    return HAL_OK;
}

HAL_StatusTypeDef HAL_TIM_ConfigClockSource(TIM_HandleTypeDef* htim,
                                            TIM_ClockConfigTypeDef* config) {
    // Nothing is configured: the internal clock is accepted and every other source refused.
    return model(htim) && config->ClockSource == TIM_CLOCKSOURCE_INTERNAL ? HAL_OK : HAL_ERROR;
}

HAL_StatusTypeDef HAL_TIMEx_MasterConfigSynchronization(TIM_HandleTypeDef* htim,
                                                        TIM_MasterConfigTypeDef*) {
    return model(htim) ? HAL_OK : HAL_ERROR;
}

HAL_StatusTypeDef HAL_TIM_GenerateEvent(TIM_HandleTypeDef* htim, uint32_t eventSource) {
    sim::Timer* timer = model(htim);
    if (timer == nullptr || eventSource != TIM_EVENTSOURCE_UPDATE) {
        return HAL_ERROR;
    }
    timer->generateUpdate();
    return HAL_OK;
}

void HAL_TIM_IRQHandler(TIM_HandleTypeDef* htim) {
    sim::Timer* timer = model(htim);
    // A set flag alone is not enough, since a timer started without its interrupt also sets it.
    // The flag is cleared before the callback, so that an update occurring during the callback is
    // kept for the next interrupt.
    if (timer && timer->updateFlag() && timer->updateInterruptEnabled()) {
        timer->clearUpdateFlag();
        HAL_TIM_PeriodElapsedCallback(htim);
    }
}

uint32_t sim_tim_get_counter(const TIM_TypeDef* tim) {
    // Every read costs a microsecond of simulated time, so a loop that waits for the counter makes
    // progress.
    board().cpu().charge(sim::kMicrosecond);
    sim::Timer* timer = board().timer(tim);
    // A timer the board lacks reads as 0. The count is taken before afterRead, so what happens
    // there cannot change the result.
    const uint32_t count = timer ? timer->counter() : 0;
    board().cpu().afterRead();
    return count;
}

void sim_tim_set_counter(TIM_TypeDef* tim, uint32_t value) {
    // Writes to a timer the board lacks are ignored.
    if (sim::Timer* timer = board().timer(tim)) {
        timer->setCounter(value);
    }
}

void sim_tim_set_prescaler(TIM_TypeDef* tim, uint32_t value) {
    if (sim::Timer* timer = board().timer(tim)) {
        timer->setPrescaler(value);
    }
}

__weak void HAL_TIM_Base_MspInit(TIM_HandleTypeDef*) {}
__weak void HAL_TIM_PWM_MspInit(TIM_HandleTypeDef*) {}
__weak void HAL_TIM_PeriodElapsedCallback(TIM_HandleTypeDef*) {}
