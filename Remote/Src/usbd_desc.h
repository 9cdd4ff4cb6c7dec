// The device's own descriptors: device, device qualifier, language and strings, and the VISA
// resource name a host finds the USBTMC function under.
#pragma once

#include "usbd_def.h"

#include <cstddef>
#include <cstdint>

// Build settings (KELVO_USB_VID, KELVO_USB_PID).
inline constexpr uint16_t kUsbVendorId = KELVO_USB_VID;
inline constexpr uint16_t kUsbProductId = KELVO_USB_PID;

extern uint8_t USBD_FS_DeviceDesc[USB_LEN_DEV_DESC];
extern uint8_t USBD_DeviceQualifierDesc[USB_LEN_DEV_QUALIFIER_DESC];
extern uint8_t USBD_LangIDDesc[USB_LEN_LANGID_STR_DESC];
extern uint8_t USBD_StrDesc[USBD_MAX_STR_DESC_SIZ];
// Header and six UTF-16 digits.
inline constexpr size_t kSerialStringDescSize = 2 + 2 * 6;
extern uint8_t USBD_StringSerial[kSerialStringDescSize];

// The descriptor callbacks, in the core's order.
extern USBD_DescriptorsTypeDef FS_DescComposite;

uint8_t* USBD_FS_DeviceDescriptor(USBD_SpeedTypeDef speed, uint16_t* length);
uint8_t* USBD_FS_LangIDStrDescriptor(USBD_SpeedTypeDef speed, uint16_t* length);
uint8_t* USBD_FS_ManufacturerStrDescriptor(USBD_SpeedTypeDef speed, uint16_t* length);
uint8_t* USBD_FS_ProductStrDescriptor(USBD_SpeedTypeDef speed, uint16_t* length);
uint8_t* USBD_FS_SerialStrDescriptor(USBD_SpeedTypeDef speed, uint16_t* length);
uint8_t* USBD_FS_ConfigStrDescriptor(USBD_SpeedTypeDef speed, uint16_t* length);
uint8_t* USBD_FS_InterfaceStrDescriptorUsbtmc(USBD_SpeedTypeDef speed, uint16_t* length);
uint8_t* USBD_GetDeviceQualifierDescriptor(uint16_t* length);
