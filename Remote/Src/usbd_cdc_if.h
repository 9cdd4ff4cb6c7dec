// The interface functions of the CDC function (the virtual serial port): they own the buffers
// and connect the platform's CDC class to the message layer (Usb). The serial line settings a
// host sends have no effect; a break is the serial port's device clear.
//
// A received packet is handled before the endpoint is armed again, and the endpoint is armed
// only while the channel takes packets (receive flow control).
#pragma once

#include "usbd_cdc.h"

#include <cstdint>

inline constexpr uint32_t kCdcBufferSize = 2048;
extern uint8_t Cdc_UserRxBufferFS[kCdcBufferSize];
extern uint8_t Cdc_UserTxBufferFS[kCdcBufferSize];

extern USBD_CDC_ItfTypeDef USBD_CDC_Interface_fops_FS;

// Main loop or USB interrupt. Starts a bulk-IN transfer of len bytes, read in place from buf
// until the host has taken them; USBD_BUSY while one is in flight, USBD_FAIL when the class is
// not initialised.
uint8_t CDC_Transmit_FS(const uint8_t* buf, uint16_t len);
// A bulk-IN transfer is in flight.
bool CDC_Transmit_GetState();
// Main loop: arms the bulk-OUT endpoint for the next packet, after the channel had stopped.
void CDC_ReceiveNextPacket();
