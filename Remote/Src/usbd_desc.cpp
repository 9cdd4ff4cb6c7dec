#include "usbd_desc.h"

#include "DeviceIdentity.h"
#include "Usb.h"
#include "usbd_ctlreq.h"

#include <cstdio>

uint8_t USBD_FS_DeviceDesc[USB_LEN_DEV_DESC] = {
    USB_LEN_DEV_DESC,
    USB_DESC_TYPE_DEVICE,
    0x00,
    0x02, // bcdUSB 2.00
    0x00, // class, subclass, protocol: given per interface
    0x00,
    0x00,
    USB_MAX_EP0_SIZE,
    LOBYTE(kUsbVendorId),
    HIBYTE(kUsbVendorId),
    LOBYTE(kUsbProductId),
    HIBYTE(kUsbProductId),
    0x00,
    0x02, // bcdDevice 2.00
    USBD_IDX_MFC_STR,
    USBD_IDX_PRODUCT_STR,
    USBD_IDX_SERIAL_STR,
    USBD_MAX_NUM_CONFIGURATION,
};

uint8_t USBD_DeviceQualifierDesc[USB_LEN_DEV_QUALIFIER_DESC] = {
    USB_LEN_DEV_QUALIFIER_DESC,
    USB_DESC_TYPE_DEVICE_QUALIFIER,
    0x00,
    0x02, // bcdUSB 2.00
    0x00,
    0x00,
    0x00,
    USB_MAX_EP0_SIZE,
    0x01, // configurations
    0x00,
};

uint8_t USBD_LangIDDesc[USB_LEN_LANGID_STR_DESC] = {
    USB_LEN_LANGID_STR_DESC, USB_DESC_TYPE_STRING, 0x09, 0x04, // English (United States)
};

uint8_t USBD_StrDesc[USBD_MAX_STR_DESC_SIZ];
uint8_t USBD_StringSerial[kSerialStringDescSize];

namespace {

constexpr const char* kManufacturer = "Tamsel";
constexpr const char* kConfiguration = "Standard Config";
constexpr const char* kInterfaceUsbtmc = "USBTMC Interface";

uint8_t* stringDescriptor(const char* text, uint16_t* length) {
    USBD_GetString(text, USBD_StrDesc, length);
    return USBD_StrDesc;
}

} // namespace

USBD_DescriptorsTypeDef FS_DescComposite = {
    USBD_FS_DeviceDescriptor,
    USBD_FS_LangIDStrDescriptor,
    USBD_FS_ManufacturerStrDescriptor,
    USBD_FS_ProductStrDescriptor,
    USBD_FS_SerialStrDescriptor,
    USBD_FS_ConfigStrDescriptor,
    USBD_FS_InterfaceStrDescriptorUsbtmc,
};

uint8_t* USBD_FS_DeviceDescriptor(USBD_SpeedTypeDef, uint16_t* length) {
    *length = sizeof USBD_FS_DeviceDesc;
    return USBD_FS_DeviceDesc;
}

uint8_t* USBD_FS_LangIDStrDescriptor(USBD_SpeedTypeDef, uint16_t* length) {
    *length = sizeof USBD_LangIDDesc;
    return USBD_LangIDDesc;
}

uint8_t* USBD_FS_ManufacturerStrDescriptor(USBD_SpeedTypeDef, uint16_t* length) {
    return stringDescriptor(kManufacturer, length);
}

uint8_t* USBD_FS_ProductStrDescriptor(USBD_SpeedTypeDef, uint16_t* length) {
    return stringDescriptor(getDeviceName(), length);
}

uint8_t* USBD_FS_SerialStrDescriptor(USBD_SpeedTypeDef, uint16_t* length) {
    char serial[7];
    GetSerialNo(serial);
    USBD_StringSerial[0] = sizeof USBD_StringSerial;
    USBD_StringSerial[1] = USB_DESC_TYPE_STRING;
    for (size_t i = 0; i < 6; ++i) {
        USBD_StringSerial[2 + 2 * i] = static_cast<uint8_t>(serial[i]);
        USBD_StringSerial[3 + 2 * i] = 0;
    }
    *length = sizeof USBD_StringSerial;
    return USBD_StringSerial;
}

uint8_t* USBD_FS_ConfigStrDescriptor(USBD_SpeedTypeDef, uint16_t* length) {
    return stringDescriptor(kConfiguration, length);
}

uint8_t* USBD_FS_InterfaceStrDescriptorUsbtmc(USBD_SpeedTypeDef, uint16_t* length) {
    return stringDescriptor(kInterfaceUsbtmc, length);
}

uint8_t* USBD_GetDeviceQualifierDescriptor(uint16_t* length) {
    *length = sizeof USBD_DeviceQualifierDesc;
    return USBD_DeviceQualifierDesc;
}

void getUsbResourceString(char* text, size_t size) {
    char serial[7];
    GetSerialNo(serial);
    std::snprintf(text, size, "USBTMC Visa resource string\n\nUSB::0x%04x::0x%04x::%s::INSTR",
                  static_cast<unsigned>(kUsbVendorId), static_cast<unsigned>(kUsbProductId),
                  serial);
}
