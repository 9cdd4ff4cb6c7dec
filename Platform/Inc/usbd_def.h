// USB device core: the types and constants shared by the core, its class drivers and the
// low-level glue (usbd_conf). The names and the layout of the class and descriptor tables are
// those the firmware's class drivers are written against.
//
// Threading: every function of the core and of a class runs in the USB interrupt (through the
// HAL_PCD callbacks of the glue) or in thread mode with the USB interrupt masked. Nothing here
// takes a lock.
#pragma once

#include <cstdint>

// Limits of this device. The descriptor buffers of the firmware are USBD_MAX_STR_DESC_SIZ bytes.
#define USBD_MAX_NUM_INTERFACES 3U
#define USBD_MAX_NUM_CONFIGURATION 1U
#define USBD_MAX_STR_DESC_SIZ 512U
#define USBD_SELF_POWERED 1U
#define USBD_MAX_EP0_SIZE 64U
#define USBD_MAX_ENDPOINTS 16U

// Device number of USBD_Init: the full-speed core.
#define DEVICE_FS 0U
#define DEVICE_HS 1U

// Descriptor sizes.
#define USB_LEN_DEV_QUALIFIER_DESC 0x0AU
#define USB_LEN_DEV_DESC 0x12U
#define USB_LEN_CFG_DESC 0x09U
#define USB_LEN_IF_DESC 0x09U
#define USB_LEN_EP_DESC 0x07U
#define USB_LEN_OTG_DESC 0x03U
#define USB_LEN_LANGID_STR_DESC 0x04U
#define USB_LEN_OTHER_SPEED_DESC_SIZ 0x09U

// String descriptor indices the core asks the descriptor table for.
#define USBD_IDX_LANGID_STR 0x00U
#define USBD_IDX_MFC_STR 0x01U
#define USBD_IDX_PRODUCT_STR 0x02U
#define USBD_IDX_SERIAL_STR 0x03U
#define USBD_IDX_CONFIG_STR 0x04U
#define USBD_IDX_INTERFACE_STR 0x05U

// bmRequestType: type (bits 5 and 6) and recipient (bits 0 and 1); bit 7 is the direction.
#define USB_REQ_TYPE_STANDARD 0x00U
#define USB_REQ_TYPE_CLASS 0x20U
#define USB_REQ_TYPE_VENDOR 0x40U
#define USB_REQ_TYPE_MASK 0x60U

#define USB_REQ_RECIPIENT_DEVICE 0x00U
#define USB_REQ_RECIPIENT_INTERFACE 0x01U
#define USB_REQ_RECIPIENT_ENDPOINT 0x02U
#define USB_REQ_RECIPIENT_MASK 0x03U

#define USB_REQ_DIRECTION_IN 0x80U

// Standard requests (bRequest).
#define USB_REQ_GET_STATUS 0x00U
#define USB_REQ_CLEAR_FEATURE 0x01U
#define USB_REQ_SET_FEATURE 0x03U
#define USB_REQ_SET_ADDRESS 0x05U
#define USB_REQ_GET_DESCRIPTOR 0x06U
#define USB_REQ_SET_DESCRIPTOR 0x07U
#define USB_REQ_GET_CONFIGURATION 0x08U
#define USB_REQ_SET_CONFIGURATION 0x09U
#define USB_REQ_GET_INTERFACE 0x0AU
#define USB_REQ_SET_INTERFACE 0x0BU
#define USB_REQ_SYNCH_FRAME 0x0CU

// Descriptor types (high byte of wValue in GET_DESCRIPTOR).
#define USB_DESC_TYPE_DEVICE 0x01U
#define USB_DESC_TYPE_CONFIGURATION 0x02U
#define USB_DESC_TYPE_STRING 0x03U
#define USB_DESC_TYPE_INTERFACE 0x04U
#define USB_DESC_TYPE_ENDPOINT 0x05U
#define USB_DESC_TYPE_DEVICE_QUALIFIER 0x06U
#define USB_DESC_TYPE_OTHER_SPEED_CONFIGURATION 0x07U
#define USB_DESC_TYPE_IAD 0x0BU
#define USB_DESC_TYPE_BOS 0x0FU

// Configuration attributes and features.
#define USB_CONFIG_REMOTE_WAKEUP 0x02U
#define USB_CONFIG_SELF_POWERED 0x01U
#define USB_FEATURE_EP_HALT 0x00U
#define USB_FEATURE_REMOTE_WAKEUP 0x01U
#define USB_FEATURE_TEST_MODE 0x02U

// Packet sizes.
#define USB_HS_MAX_PACKET_SIZE 512U
#define USB_FS_MAX_PACKET_SIZE 64U
#define USB_MAX_EP0_SIZE 64U

// Device states (dev_state).
#define USBD_STATE_DEFAULT 0x01U
#define USBD_STATE_ADDRESSED 0x02U
#define USBD_STATE_CONFIGURED 0x03U
#define USBD_STATE_SUSPENDED 0x04U

// Control endpoint states (ep0_state).
#define USBD_EP0_IDLE 0x00U
#define USBD_EP0_SETUP 0x01U
#define USBD_EP0_DATA_IN 0x02U
#define USBD_EP0_DATA_OUT 0x03U
#define USBD_EP0_STATUS_IN 0x04U
#define USBD_EP0_STATUS_OUT 0x05U
#define USBD_EP0_STALL 0x06U

// Endpoint types (bmAttributes of an endpoint descriptor, and USBD_LL_OpenEP).
#define USBD_EP_TYPE_CTRL 0x00U
#define USBD_EP_TYPE_ISOC 0x01U
#define USBD_EP_TYPE_BULK 0x02U
#define USBD_EP_TYPE_INTR 0x03U

#define LOBYTE(x) (static_cast<uint8_t>((x)&0x00FFU))
#define HIBYTE(x) (static_cast<uint8_t>(((x)&0xFF00U) >> 8U))

// Result of every core, class and low-level function.
enum USBD_StatusTypeDef : uint8_t {
    USBD_OK = 0U,
    USBD_BUSY = 1U,
    USBD_EMEM = 2U, // out of memory
    USBD_FAIL = 3U,
};

enum USBD_SpeedTypeDef : uint8_t {
    USBD_SPEED_HIGH = 0U,
    USBD_SPEED_FULL = 1U,
    USBD_SPEED_LOW = 2U,
};

// A setup packet, decoded (multi-byte fields little-endian on the wire).
struct USBD_SetupReqTypedef {
    uint8_t bmRequest;
    uint8_t bRequest;
    uint16_t wValue;
    uint16_t wIndex;
    uint16_t wLength;
};

struct USBD_HandleTypeDef;

// A class driver. The core calls the entries below; an entry may be null where the class has
// nothing to do. Every entry except the descriptor getters returns a USBD_StatusTypeDef.
//  - Init/DeInit: the host selected configuration cfgidx / left it (reset, SET_CONFIGURATION
//    0 or another value). Init opens the class's endpoints and allocates its state; DeInit
//    closes and frees them and must be harmless when Init failed half-way.
//  - Setup: a class or vendor request to the device, an interface or an endpoint, and the
//    standard requests the core hands on (GET_STATUS/GET_INTERFACE/SET_INTERFACE to an
//    interface; CLEAR_FEATURE of an endpoint after the core cleared the halt). The class
//    answers with USBD_CtlSendData or USBD_CtlPrepareRx, or stalls with USBD_CtlError. For a
//    request without a data stage that returns USBD_OK, the core sends the status stage.
//  - EP0_TxSent: the IN data stage of a control transfer has been sent (configured state).
//  - EP0_RxReady: the OUT data stage the class asked for with USBD_CtlPrepareRx has arrived.
//  - DataIn/DataOut: a transfer on endpoint number epnum (no direction bit) has completed.
//  - SOF and the isochronous events: not raised by this device, kept for the table's layout.
//  - Get*Descriptor: the configuration descriptors and the device qualifier, with their length.
struct USBD_ClassTypeDef {
    uint8_t (*Init)(USBD_HandleTypeDef* pdev, uint8_t cfgidx);
    uint8_t (*DeInit)(USBD_HandleTypeDef* pdev, uint8_t cfgidx);
    uint8_t (*Setup)(USBD_HandleTypeDef* pdev, USBD_SetupReqTypedef* req);
    uint8_t (*EP0_TxSent)(USBD_HandleTypeDef* pdev);
    uint8_t (*EP0_RxReady)(USBD_HandleTypeDef* pdev);
    uint8_t (*DataIn)(USBD_HandleTypeDef* pdev, uint8_t epnum);
    uint8_t (*DataOut)(USBD_HandleTypeDef* pdev, uint8_t epnum);
    uint8_t (*SOF)(USBD_HandleTypeDef* pdev);
    uint8_t (*IsoINIncomplete)(USBD_HandleTypeDef* pdev, uint8_t epnum);
    uint8_t (*IsoOUTIncomplete)(USBD_HandleTypeDef* pdev, uint8_t epnum);
    uint8_t* (*GetHSConfigDescriptor)(uint16_t* length);
    uint8_t* (*GetFSConfigDescriptor)(uint16_t* length);
    uint8_t* (*GetOtherSpeedConfigDescriptor)(uint16_t* length);
    uint8_t* (*GetDeviceQualifierDescriptor)(uint16_t* length);
};

// The device's descriptors. Each callback stores the descriptor's length in *length and returns
// a buffer that stays valid until the data stage has been sent (string callbacks typically
// convert into one shared buffer with USBD_GetString). A null result stalls the request.
struct USBD_DescriptorsTypeDef {
    uint8_t* (*GetDeviceDescriptor)(USBD_SpeedTypeDef speed, uint16_t* length);
    uint8_t* (*GetLangIDStrDescriptor)(USBD_SpeedTypeDef speed, uint16_t* length);
    uint8_t* (*GetManufacturerStrDescriptor)(USBD_SpeedTypeDef speed, uint16_t* length);
    uint8_t* (*GetProductStrDescriptor)(USBD_SpeedTypeDef speed, uint16_t* length);
    uint8_t* (*GetSerialStrDescriptor)(USBD_SpeedTypeDef speed, uint16_t* length);
    uint8_t* (*GetConfigurationStrDescriptor)(USBD_SpeedTypeDef speed, uint16_t* length);
    uint8_t* (*GetInterfaceStrDescriptor)(USBD_SpeedTypeDef speed, uint16_t* length);
};

// Bookkeeping of one endpoint direction.
//  - total_length: length of the last transfer started (classes use it to decide on a
//    zero-length packet after a transfer that filled whole packets);
//  - rem_length: bytes of the control data stage not yet moved;
//  - maxpacket, is_used, bInterval: set when the endpoint is opened (USBD_LL_OpenEP) and
//    cleared when it is closed; the core refuses endpoint requests to endpoints not in use.
struct USBD_EndpointTypeDef {
    uint32_t status;
    uint32_t total_length;
    uint32_t rem_length;
    uint32_t maxpacket;
    uint16_t is_used;
    uint16_t bInterval;
};

// The device. One exists per USB core (the firmware's hUsbDeviceFS).
//
// Class state of a composite device: the core knows one class (pClass), which for a composite
// device routes to several functions. Each function keeps its state and its interface table in
// a pair of its own, so that both drivers are active at once:
//  - pClassData / pUserData: the CDC function (the core's CDC class uses these, as it does in a
//    device that has only that class);
//  - pClassDataUsbtmc / pUserDataUsbtmc: the USBTMC function of the composite device.
// The core itself never dereferences either pair; it only clears them in USBD_Init.
struct USBD_HandleTypeDef {
    uint8_t id;
    uint32_t dev_config;
    uint32_t dev_default_config;
    uint32_t dev_config_status;
    USBD_SpeedTypeDef dev_speed;
    USBD_EndpointTypeDef ep_in[USBD_MAX_ENDPOINTS];
    USBD_EndpointTypeDef ep_out[USBD_MAX_ENDPOINTS];
    volatile uint32_t ep0_state;
    uint32_t ep0_data_len; // wLength of the control transfer in progress
    volatile uint8_t dev_state;
    volatile uint8_t dev_old_state;
    uint8_t dev_address;
    uint8_t dev_connection_status;
    uint8_t dev_test_mode;
    uint32_t dev_remote_wakeup;
    uint8_t ConfIdx;
    bool dev_class_active; // the class's Init has run since its last DeInit

    USBD_SetupReqTypedef request;
    USBD_DescriptorsTypeDef* pDesc;
    USBD_ClassTypeDef* pClass;
    void* pClassData;
    void* pUserData;
    void* pClassDataUsbtmc;
    void* pUserDataUsbtmc;
    void* pData; // the PCD handle of the low-level driver
};
