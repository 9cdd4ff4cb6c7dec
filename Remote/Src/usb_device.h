// The composite USB device of the instrument: USBTMC/USB488 on interface 0, a CDC virtual serial
// port on interfaces 1 and 2.
#pragma once

#include "usbd_def.h"

extern USBD_HandleTypeDef hUsbDeviceFS;

// Start-up: the core with the descriptor table and the composite class, both functions'
// interface tables, then the device on the bus. A failing step ends in Error_Handler().
void MX_USB_DEVICE_Init_COMPOSITE();
