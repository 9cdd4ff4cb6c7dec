/*
 * Sends and receives bytes over a serial port, either blocking or by interrupt. The _IT calls
 * store the caller's buffer and length in the handle and return at once; HAL_UART_IRQHandler then
 * moves the bytes and calls the completion or error callback. The buffer must therefore stay valid
 * until the transfer ends.
 */
#pragma once

#include "stm32f4xx_hal_def.h"

struct UART_InitTypeDef {
    uint32_t BaudRate;
    uint32_t WordLength;
    uint32_t StopBits;
    uint32_t Parity;
    uint32_t Mode;
    uint32_t HwFlowCtl;
    uint32_t OverSampling;
};

enum HAL_UART_StateTypeDef {
    HAL_UART_STATE_RESET = 0x00U,
    HAL_UART_STATE_READY = 0x20U,
    HAL_UART_STATE_BUSY_TX = 0x21U,
    HAL_UART_STATE_BUSY_RX = 0x22U,
};

struct UART_HandleTypeDef {
    USART_TypeDef* Instance;
    UART_InitTypeDef Init;
    const uint8_t* pTxBuffPtr;
    uint16_t TxXferSize;
    volatile uint16_t TxXferCount;
    uint8_t* pRxBuffPtr;
    uint16_t RxXferSize;
    // Bytes still to come, counting down from RxXferSize: size 16 and count 6 mean 10 have
    // arrived.
    volatile uint16_t RxXferCount;
    HAL_LockTypeDef Lock;
    // Transmit state, kept apart from RxState so that sending and receiving can overlap.
    volatile HAL_UART_StateTypeDef gState;
    volatile HAL_UART_StateTypeDef RxState;
    volatile uint32_t ErrorCode;
};

// Error codes are single bits and may be combined in ErrorCode, so test them with a mask.
#define HAL_UART_ERROR_NONE 0x00U
#define HAL_UART_ERROR_PE 0x01U
#define HAL_UART_ERROR_NE 0x02U
#define HAL_UART_ERROR_FE 0x04U
#define HAL_UART_ERROR_ORE 0x08U

// The word length includes the parity bit: 8 data bits plus parity need UART_WORDLENGTH_9B.
#define UART_WORDLENGTH_8B 0x00U
#define UART_WORDLENGTH_9B 0x1000U
#define UART_STOPBITS_1 0x00U
#define UART_STOPBITS_2 0x2000U
#define UART_PARITY_NONE 0x00U
#define UART_PARITY_EVEN 0x400U
#define UART_PARITY_ODD 0x600U
#define UART_MODE_RX 0x04U
#define UART_MODE_TX 0x08U
#define UART_MODE_TX_RX 0x0CU
#define UART_HWCONTROL_NONE 0x00U
#define UART_OVERSAMPLING_16 0x00U

HAL_StatusTypeDef HAL_UART_Init(UART_HandleTypeDef* huart);
// Blocking transmission; each byte occupies the wire for its frame time.
HAL_StatusTypeDef HAL_UART_Transmit(UART_HandleTypeDef* huart, const uint8_t* data, uint16_t size,
                                    uint32_t timeout);
// Interrupt-driven transmission; HAL_UART_TxCpltCallback once the last byte has left.
HAL_StatusTypeDef HAL_UART_Transmit_IT(UART_HandleTypeDef* huart, const uint8_t* data,
                                       uint16_t size);
// Interrupt-driven reception of size bytes into data; HAL_UART_RxCpltCallback when complete.
HAL_StatusTypeDef HAL_UART_Receive_IT(UART_HandleTypeDef* huart, uint8_t* data, uint16_t size);
HAL_StatusTypeDef HAL_UART_AbortReceive(UART_HandleTypeDef* huart);
void HAL_UART_IRQHandler(UART_HandleTypeDef* huart);

// Weak; the firmware overrides what it uses.
void HAL_UART_MspInit(UART_HandleTypeDef* huart);
// Reception is one-shot: call HAL_UART_Receive_IT again to get more bytes.
void HAL_UART_RxCpltCallback(UART_HandleTypeDef* huart);
void HAL_UART_TxCpltCallback(UART_HandleTypeDef* huart);
void HAL_UART_ErrorCallback(UART_HandleTypeDef* huart);
