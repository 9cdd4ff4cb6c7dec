#include "usbd_composite.h"

#include "Usb.h"
#include "usbd_desc.h"

namespace {

constexpr uint8_t kUsbtmcInterface = 0;
constexpr uint8_t kCdcControlInterface = 1;
constexpr uint8_t kCdcDataInterface = 2;

bool isUsbtmcEndpoint(uint8_t number) {
    return number == (USBTMC_OUT_EP & 0x7FU) || number == (USBTMC_INT_EP & 0x7FU);
}

bool isUsbtmcRequest(const USBD_SetupReqTypedef* req) {
    switch (req->bmRequest & USB_REQ_RECIPIENT_MASK) {
    case USB_REQ_RECIPIENT_INTERFACE:
        return LOBYTE(req->wIndex) == kUsbtmcInterface;
    case USB_REQ_RECIPIENT_ENDPOINT:
        return isUsbtmcEndpoint(LOBYTE(req->wIndex) & 0x7FU);
    default:
        return false;
    }
}

} // namespace

uint8_t USBD_Composite_CfgFSDesc[kCompositeConfigDescSize] = {
    // Configuration
    USB_LEN_CFG_DESC,
    USB_DESC_TYPE_CONFIGURATION,
    LOBYTE(kCompositeConfigDescSize),
    HIBYTE(kCompositeConfigDescSize),
    0x03, // interfaces
    0x01, // bConfigurationValue
    USBD_IDX_CONFIG_STR,
    0xC0, // self-powered
    250,  // 500 mA

    // Interface 0: USBTMC with the USB488 subclass protocol
    USB_LEN_IF_DESC,
    USB_DESC_TYPE_INTERFACE,
    kUsbtmcInterface,
    0x00,
    0x03, // endpoints
    0xFE, // application specific
    0x03, // USBTMC
    0x01, // USB488
    0x00,
    // Interrupt IN: USB488 notifications
    USB_LEN_EP_DESC,
    USB_DESC_TYPE_ENDPOINT,
    USBTMC_INT_EP,
    USBD_EP_TYPE_INTR,
    LOBYTE(USBTMC_INT_PACKET_SIZE),
    HIBYTE(USBTMC_INT_PACKET_SIZE),
    0x01,
    // Bulk OUT
    USB_LEN_EP_DESC,
    USB_DESC_TYPE_ENDPOINT,
    USBTMC_OUT_EP,
    USBD_EP_TYPE_BULK,
    LOBYTE(USBTMC_DATA_FS_MAX_PACKET_SIZE),
    HIBYTE(USBTMC_DATA_FS_MAX_PACKET_SIZE),
    0x00,
    // Bulk IN
    USB_LEN_EP_DESC,
    USB_DESC_TYPE_ENDPOINT,
    USBTMC_IN_EP,
    USBD_EP_TYPE_BULK,
    LOBYTE(USBTMC_DATA_FS_MAX_PACKET_SIZE),
    HIBYTE(USBTMC_DATA_FS_MAX_PACKET_SIZE),
    0x00,

    // Interface association: the CDC function on interfaces 1 and 2
    0x08,
    USB_DESC_TYPE_IAD,
    kCdcControlInterface,
    0x02,
    0x02, // communications
    0x02, // abstract control model
    0x01, // AT commands
    0x00,

    // Interface 1: CDC communications
    USB_LEN_IF_DESC,
    USB_DESC_TYPE_INTERFACE,
    kCdcControlInterface,
    0x00,
    0x01, // endpoints
    0x02, // communications
    0x02, // abstract control model
    0x01, // AT commands
    0x00,
    // Header functional descriptor: CDC 1.10
    0x05,
    0x24,
    0x00,
    0x10,
    0x01,
    // Call management functional descriptor
    0x05,
    0x24,
    0x01,
    0x00, // bmCapabilities
    kCdcDataInterface,
    // Abstract control management functional descriptor: line coding and serial state
    0x04,
    0x24,
    0x02,
    0x02,
    // Union functional descriptor
    0x05,
    0x24,
    0x06,
    kCdcControlInterface,
    kCdcDataInterface,
    // Interrupt IN: notifications
    USB_LEN_EP_DESC,
    USB_DESC_TYPE_ENDPOINT,
    CDC_CMD_EP,
    USBD_EP_TYPE_INTR,
    LOBYTE(CDC_CMD_PACKET_SIZE),
    HIBYTE(CDC_CMD_PACKET_SIZE),
    CDC_FS_BINTERVAL,

    // Interface 2: CDC data
    USB_LEN_IF_DESC,
    USB_DESC_TYPE_INTERFACE,
    kCdcDataInterface,
    0x00,
    0x02, // endpoints
    0x0A, // CDC data
    0x00,
    0x00,
    0x00,
    // Bulk OUT
    USB_LEN_EP_DESC,
    USB_DESC_TYPE_ENDPOINT,
    CDC_OUT_EP,
    USBD_EP_TYPE_BULK,
    LOBYTE(CDC_DATA_FS_MAX_PACKET_SIZE),
    HIBYTE(CDC_DATA_FS_MAX_PACKET_SIZE),
    0x00,
    // Bulk IN
    USB_LEN_EP_DESC,
    USB_DESC_TYPE_ENDPOINT,
    CDC_IN_EP,
    USBD_EP_TYPE_BULK,
    LOBYTE(CDC_DATA_FS_MAX_PACKET_SIZE),
    HIBYTE(CDC_DATA_FS_MAX_PACKET_SIZE),
    0x00,
};

USBD_ClassTypeDef USBD_COMPOSITE = {
    USBD_Composite_Init,
    USBD_Composite_DeInit,
    USBD_Composite_Setup,
    nullptr, // EP0_TxSent
    USBD_Composite_EP0_RxReady,
    USBD_Composite_DataIn,
    USBD_Composite_DataOut,
    nullptr, // SOF
    nullptr, // IsoINIncomplete
    nullptr, // IsoOUTIncomplete
    nullptr, // high-speed configuration
    USBD_Composite_GetFSCfgDesc,
    nullptr, // other-speed configuration
    USBD_GetDeviceQualifierDescriptor,
};

uint8_t USBD_Composite_RegisterInterfaces(USBD_HandleTypeDef* pdev,
                                          USBD_CDC_ItfTypeDef* cdcInterface,
                                          USBD_USBTMC_ItfTypeDef* usbtmcInterface) {
    if (cdcInterface == nullptr || usbtmcInterface == nullptr) {
        return USBD_FAIL;
    }
    pdev->pUserData = cdcInterface;
    pdev->pUserDataUsbtmc = usbtmcInterface;
    return USBD_OK;
}

uint8_t USBD_Composite_Init(USBD_HandleTypeDef* pdev, uint8_t cfgidx) {
    const uint8_t result = USBD_USBTMC_Init(pdev, cfgidx);
    if (result != USBD_OK) {
        return result;
    }
    return USBD_CDC_Init(pdev, cfgidx);
}

uint8_t USBD_Composite_DeInit(USBD_HandleTypeDef* pdev, uint8_t cfgidx) {
    USBD_USBTMC_DeInit(pdev, cfgidx);
    USBD_CDC_DeInit(pdev, cfgidx);
    return USBD_OK;
}

uint8_t USBD_Composite_Setup(USBD_HandleTypeDef* pdev, USBD_SetupReqTypedef* req) {
    return isUsbtmcRequest(req) ? USBD_USBTMC_Setup(pdev, req) : USBD_CDC_Setup(pdev, req);
}

uint8_t USBD_Composite_EP0_RxReady(USBD_HandleTypeDef* pdev) { return USBD_CDC_EP0_RxReady(pdev); }

// The USBTMC interrupt endpoint's completions go to the USBTMC notifications, never to the CDC
// class, whose transfer on its own bulk-IN endpoint may still be in flight.
uint8_t USBD_Composite_DataIn(USBD_HandleTypeDef* pdev, uint8_t epnum) {
    switch (epnum & 0x7FU) {
    case USBTMC_IN_EP & 0x7FU:
        return USBD_USBTMC_DataIn(pdev, epnum);
    case USBTMC_INT_EP & 0x7FU:
        Usb::usbtmcNotificationSent();
        return USBD_OK;
    default:
        return USBD_CDC_DataIn(pdev, epnum);
    }
}

uint8_t USBD_Composite_DataOut(USBD_HandleTypeDef* pdev, uint8_t epnum) {
    return (epnum & 0x7FU) == USBTMC_OUT_EP ? USBD_USBTMC_DataOut(pdev, epnum)
                                            : USBD_CDC_DataOut(pdev, epnum);
}

uint8_t* USBD_Composite_GetFSCfgDesc(uint16_t* length) {
    *length = sizeof USBD_Composite_CfgFSDesc;
    return USBD_Composite_CfgFSDesc;
}
