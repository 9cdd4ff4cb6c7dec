// The interface functions of the USBTMC function: they own the buffers and connect the class
// driver to the message layer (Usb).
#pragma once

#include "usbd_usbtmc.h"

#include <cstdint>

inline constexpr uint32_t kUsbtmcBufferSize = 2048;
extern uint8_t Usbtmc_UserRxBufferFS[kUsbtmcBufferSize];
extern uint8_t Usbtmc_UserTxBufferFS[kUsbtmcBufferSize];

extern USBD_USBTMC_ItfTypeDef USBD_USBTMC_Interface_fops_FS;

// Main loop or USB interrupt. Starts a bulk-IN transfer of size bytes, read in place from data
// until the host has taken them; USBD_BUSY while one is in flight, USBD_FAIL when the class is
// not initialised.
uint8_t USBTMC_Transmit_FS(const uint8_t* data, uint32_t size);
// A bulk-IN transfer is in flight.
bool Usbtmc_Transmit_GetState();
// Arms the bulk-OUT endpoint for the next packet, after the message layer had left it unarmed.
void USBTMC_ReceiveNextPacket();
// Starts a transfer of size bytes on the interrupt endpoint; the bytes stay untouched until it
// has completed. USBD_FAIL when the class is not initialised.
uint8_t Usbtmc_Transmit_IRQ(const uint8_t* data, uint16_t size);
