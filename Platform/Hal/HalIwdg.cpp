/*
 * Starts and refreshes the board's watchdog model for the HAL, turning away a null handle or one
 * for another instance before the model is touched.
 */
#include "Board/Board.h"
#include "stm32f4xx_hal.h"

HAL_StatusTypeDef HAL_IWDG_Init(IWDG_HandleTypeDef* hiwdg) {
    if (hiwdg == nullptr || hiwdg->Instance != IWDG) {
        return HAL_ERROR;
    }
    bool started = sim::Board::instance().iwdg().start(hiwdg->Init.Prescaler, hiwdg->Init.Reload);
    return started ? HAL_OK : HAL_ERROR;
}

HAL_StatusTypeDef HAL_IWDG_Refresh(IWDG_HandleTypeDef* hiwdg) {
    if (hiwdg == nullptr || hiwdg->Instance != IWDG) {
        return HAL_ERROR;
    }
    sim::Board::instance().iwdg().refresh();
    sim::Board::instance().cpu().interruptPoint();
    return HAL_OK;
}
