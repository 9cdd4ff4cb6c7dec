// The descriptors each function of the composite device contributes to its configuration, with
// the endpoints and packet sizes its class driver opens.
#pragma once

#include "UsbDescriptors.h"
#include "usbd_cdc.h"
#include "usbd_usbtmc.h"

namespace UsbDescriptor {

inline constexpr Class kUsbtmc = {0xFE, 0x03, 0x01}; // application specific, USBTMC, USB488
inline constexpr Class kCdcAcm = {0x02, 0x02, 0x01}; // communications, abstract control, AT
inline constexpr Class kCdcData = {0x0A, 0x00, 0x00};

// The USBTMC interface: notifications on the interrupt endpoint, messages on the bulk pair.
constexpr auto usbtmcFunction(uint8_t number) {
    return interface(number, kUsbtmc,
                     endpoint(USBTMC_INT_EP, USBD_EP_TYPE_INTR, USBTMC_INT_PACKET_SIZE, 1),
                     endpoint(USBTMC_OUT_EP, USBD_EP_TYPE_BULK, USBTMC_DATA_FS_MAX_PACKET_SIZE, 0),
                     endpoint(USBTMC_IN_EP, USBD_EP_TYPE_BULK, USBTMC_DATA_FS_MAX_PACKET_SIZE, 0));
}

// CDC functional descriptors (class-specific interface descriptors, type 0x24).
inline constexpr uint8_t kCsInterface = 0x24;

constexpr Bytes<5> cdcHeader(uint16_t bcdCdc) {
    return {5, kCsInterface, 0x00, LOBYTE(bcdCdc), HIBYTE(bcdCdc)};
}
constexpr Bytes<5> cdcCallManagement(uint8_t capabilities, uint8_t dataInterface) {
    return {5, kCsInterface, 0x01, capabilities, dataInterface};
}
constexpr Bytes<4> cdcAbstractControlManagement(uint8_t capabilities) {
    return {4, kCsInterface, 0x02, capabilities};
}
constexpr Bytes<5> cdcUnion(uint8_t control, uint8_t subordinate) {
    return {5, kCsInterface, 0x06, control, subordinate};
}

// The virtual serial port: the communications interface `control` (no call management; line
// coding and serial state requests) with its notification endpoint, the data interface behind
// it with the bulk pair, grouped by an interface association.
constexpr auto cdcAcmFunction(uint8_t control) {
    const uint8_t data = static_cast<uint8_t>(control + 1);
    constexpr uint8_t kLineCodingAndSerialState = 0x02;
    const auto communications =
        interface(control, kCdcAcm, cdcHeader(0x0110), cdcCallManagement(0x00, data),
                  cdcAbstractControlManagement(kLineCodingAndSerialState), cdcUnion(control, data),
                  endpoint(CDC_CMD_EP, USBD_EP_TYPE_INTR, CDC_CMD_PACKET_SIZE, CDC_FS_BINTERVAL));
    const auto bulk = interface(
        data, kCdcData, endpoint(CDC_OUT_EP, USBD_EP_TYPE_BULK, CDC_DATA_FS_MAX_PACKET_SIZE, 0),
        endpoint(CDC_IN_EP, USBD_EP_TYPE_BULK, CDC_DATA_FS_MAX_PACKET_SIZE, 0));
    return associate(kCdcAcm, concat(communications, bulk));
}

} // namespace UsbDescriptor
