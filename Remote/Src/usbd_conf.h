// Low-level glue between the USB device core and the HAL of the OTG FS core: the peripheral's
// set-up, the USBD_LL_* functions the core calls (declared in usbd_core.h) and the HAL_PCD
// callbacks that hand the peripheral's events to the core.
#pragma once

#include "stm32f4xx_hal.h"
#include "usbd_def.h"

// The OTG FS core's driver handle, used by OTG_FS_IRQHandler.
extern PCD_HandleTypeDef hpcd_USB_OTG_FS;

// FIFO RAM of the OTG FS core in 32-bit words. The receive FIFO holds several packets and their
// status words; each bulk IN endpoint gets room for two packets; the interrupt endpoints (3: CDC
// notifications, 4: USBTMC notifications, at most 8 bytes a packet) and the unused endpoint 5
// get the smallest FIFO the core accepts, so that all of them fit the 320 words.
inline constexpr uint16_t kUsbRxFifoWords = 128;
inline constexpr uint16_t kUsbTxFifoWords[] = {32, 32, 32, 16, 16, 16};
inline constexpr uint8_t kUsbDeviceEndpoints = 6;

// Class states are allocated here: a zeroed heap block of size / 4 + 1 words; null when the heap
// is exhausted.
void* USBD_static_malloc(uint32_t size);
void USBD_static_free(void* p);
