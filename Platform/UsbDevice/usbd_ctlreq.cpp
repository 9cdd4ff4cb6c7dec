// USB device core: standard requests to the device, its interfaces and its endpoints.
#include "usbd_ctlreq.h"

#include "usbd_core.h"

#include <algorithm>

namespace {

constexpr uint8_t kEp0Out = 0x00;
constexpr uint8_t kEp0In = 0x80;
constexpr uint8_t kMaxStringCharacters = 126; // (255 - 2) / 2, the length byte's limit

// Masks out direction and recipient, so 0x21 and 0xA1 both count as class requests.
bool isClassOrVendor(const USBD_SetupReqTypedef* req) {
    const uint8_t type = req->bmRequest & USB_REQ_TYPE_MASK;
    return type == USB_REQ_TYPE_CLASS || type == USB_REQ_TYPE_VENDOR;
}

bool addressedOrConfigured(const USBD_HandleTypeDef* pdev) {
    return pdev->dev_state == USBD_STATE_ADDRESSED || pdev->dev_state == USBD_STATE_CONFIGURED;
}

// The class answers the request's data stage or stalls it; a request without a data stage that
// the class has taken gets its status stage here, whatever it addresses.
USBD_StatusTypeDef classSetup(USBD_HandleTypeDef* pdev, USBD_SetupReqTypedef* req) {
    if (pdev->pClass == nullptr || pdev->pClass->Setup == nullptr) {
        USBD_CtlError(pdev, req);
        return USBD_FAIL;
    }
    const auto result = static_cast<USBD_StatusTypeDef>(pdev->pClass->Setup(pdev, req));
    if (req->wLength == 0 && result == USBD_OK) {
        USBD_CtlSendStatus(pdev);
    }
    return result;
}

// The string descriptor of the given index, or null when the device has none.
uint8_t* stringDescriptor(USBD_HandleTypeDef* pdev, uint8_t index, uint16_t* length) {
    const USBD_DescriptorsTypeDef* desc = pdev->pDesc;
    // The cases only select a getter. An unknown index and an entry the device leaves null both
    // end as a null result, which getDescriptor turns into a stall.
    uint8_t* (*getter)(USBD_SpeedTypeDef, uint16_t*) = nullptr;
    switch (index) {
    case USBD_IDX_LANGID_STR:
        getter = desc->GetLangIDStrDescriptor;
        break;
    case USBD_IDX_MFC_STR:
        getter = desc->GetManufacturerStrDescriptor;
        break;
    case USBD_IDX_PRODUCT_STR:
        getter = desc->GetProductStrDescriptor;
        break;
    case USBD_IDX_SERIAL_STR:
        getter = desc->GetSerialStrDescriptor;
        break;
    case USBD_IDX_CONFIG_STR:
        getter = desc->GetConfigurationStrDescriptor;
        break;
    case USBD_IDX_INTERFACE_STR:
        getter = desc->GetInterfaceStrDescriptor;
        break;
    default:
        break;
    }
    return getter != nullptr ? getter(pdev->dev_speed, length) : nullptr;
}

// A full-speed-only device has no other-speed information: the device qualifier and the
// other-speed configuration exist only at high speed. Configurations are numbered from index 0.
uint8_t* classDescriptor(USBD_HandleTypeDef* pdev, uint8_t type, uint8_t index, uint16_t* length) {
    const USBD_ClassTypeDef* cls = pdev->pClass;
    const bool configuration =
        type == USB_DESC_TYPE_CONFIGURATION || type == USB_DESC_TYPE_OTHER_SPEED_CONFIGURATION;
    if (cls == nullptr || (configuration && index >= USBD_MAX_NUM_CONFIGURATION)) {
        return nullptr;
    }
    const bool high = pdev->dev_speed == USBD_SPEED_HIGH;
    uint8_t* (*getter)(uint16_t*) = nullptr;
    switch (type) {
    case USB_DESC_TYPE_CONFIGURATION:
        getter = high ? cls->GetHSConfigDescriptor : cls->GetFSConfigDescriptor;
        break;
    case USB_DESC_TYPE_DEVICE_QUALIFIER:
        getter = high ? cls->GetDeviceQualifierDescriptor : nullptr;
        break;
    case USB_DESC_TYPE_OTHER_SPEED_CONFIGURATION:
        getter = high ? cls->GetOtherSpeedConfigDescriptor : nullptr;
        break;
    default:
        break;
    }
    return getter != nullptr ? getter(length) : nullptr;
}

void getDescriptor(USBD_HandleTypeDef* pdev, USBD_SetupReqTypedef* req) {
    uint16_t length = 0;
    uint8_t* data = nullptr;
    const uint8_t type = HIBYTE(req->wValue);
    if (type == USB_DESC_TYPE_DEVICE) {
        data = pdev->pDesc->GetDeviceDescriptor(pdev->dev_speed, &length);
    } else if (type == USB_DESC_TYPE_STRING) {
        data = stringDescriptor(pdev, LOBYTE(req->wValue), &length);
    } else {
        data = classDescriptor(pdev, type, LOBYTE(req->wValue), &length);
    }
    if (data == nullptr || length == 0) {
        USBD_CtlError(pdev, req);
        return;
    }
    if (req->wLength == 0) {
        USBD_CtlSendStatus(pdev);
        return;
    }
    USBD_CtlSendData(pdev, data, std::min<uint32_t>(length, req->wLength));
}

void setAddress(USBD_HandleTypeDef* pdev, USBD_SetupReqTypedef* req) {
    // Addresses have seven bits, so values above 127 are refused rather than cut off by the mask
    // below. A configured device keeps its address until it leaves that state.
    if (req->wIndex != 0 || req->wLength != 0 || req->wValue > 127 ||
        pdev->dev_state == USBD_STATE_CONFIGURED) {
        USBD_CtlError(pdev, req);
        return;
    }
    const uint8_t address = static_cast<uint8_t>(req->wValue & 0x7FU);
    pdev->dev_address = address;
    USBD_LL_SetUSBAddress(pdev, address);
    USBD_CtlSendStatus(pdev);
    // Address 0 is the unassigned address, so it takes the device back to the default state, where
    // setConfiguration refuses to work.
    pdev->dev_state = address != 0 ? USBD_STATE_ADDRESSED : USBD_STATE_DEFAULT;
}

// Moves the device between addressed and configured. An active class is closed before another
// configuration is opened, and the configured state is entered only after the class's Init
// succeeded, so no class event arrives half-way through. Going from 1 to 0 closes the class and
// leaves the device addressed.
USBD_StatusTypeDef setConfiguration(USBD_HandleTypeDef* pdev, USBD_SetupReqTypedef* req) {
    const uint8_t cfgidx = LOBYTE(req->wValue);
    if (cfgidx > USBD_MAX_NUM_CONFIGURATION || !addressedOrConfigured(pdev)) {
        USBD_CtlError(pdev, req);
        return USBD_FAIL;
    }
    // Selecting the active configuration again is only acknowledged; the class keeps its endpoints
    // and its data.
    if (pdev->dev_state == USBD_STATE_CONFIGURED && cfgidx == pdev->dev_config) {
        USBD_CtlSendStatus(pdev);
        return USBD_OK;
    }
    if (pdev->dev_state == USBD_STATE_CONFIGURED) {
        // Uses the old dev_config, so it must run before the new index is stored.
        USBD_ClrClassConfig(pdev, static_cast<uint8_t>(pdev->dev_config));
        pdev->dev_state = USBD_STATE_ADDRESSED;
    }
    pdev->dev_config = cfgidx;
    if (cfgidx == 0) {
        USBD_CtlSendStatus(pdev);
        return USBD_OK;
    }
    if (USBD_SetClassConfig(pdev, cfgidx) != USBD_OK) {
        // After a failed Init the state is still addressed, and the number must agree with that:
        // no configuration is active.
        pdev->dev_config = 0;
        USBD_CtlError(pdev, req);
        return USBD_FAIL;
    }
    pdev->dev_state = USBD_STATE_CONFIGURED;
    USBD_CtlSendStatus(pdev);
    return USBD_OK;
}

void getConfiguration(USBD_HandleTypeDef* pdev, USBD_SetupReqTypedef* req) {
    if (req->wLength != 1 || !addressedOrConfigured(pdev)) {
        USBD_CtlError(pdev, req);
        return;
    }
    // The reply is sent from a field of the handle, not from a local variable, so the buffer still
    // exists after this function returns. Only one byte goes out, the low one on this
    // little-endian processor.
    pdev->dev_default_config = 0;
    const uint32_t* config =
        pdev->dev_state == USBD_STATE_CONFIGURED ? &pdev->dev_config : &pdev->dev_default_config;
    USBD_CtlSendData(pdev, reinterpret_cast<const uint8_t*>(config), 1);
}

void getDeviceStatus(USBD_HandleTypeDef* pdev, USBD_SetupReqTypedef* req) {
    if (req->wLength != 2 || !addressedOrConfigured(pdev)) {
        USBD_CtlError(pdev, req);
        return;
    }
    // Built afresh for each request from the power setting and the wake-up flag, so it follows an
    // earlier set or clear feature request.
    pdev->dev_config_status = USBD_SELF_POWERED ? USB_CONFIG_SELF_POWERED : 0;
    if (pdev->dev_remote_wakeup) {
        pdev->dev_config_status |= USB_CONFIG_REMOTE_WAKEUP;
    }
    USBD_CtlSendData(pdev, reinterpret_cast<const uint8_t*>(&pdev->dev_config_status), 2);
}

void setDeviceFeature(USBD_HandleTypeDef* pdev, USBD_SetupReqTypedef* req, bool on) {
    // Remote wake-up is the one device feature handled; any other selector is stalled.
    if (req->wValue != USB_FEATURE_REMOTE_WAKEUP || !addressedOrConfigured(pdev)) {
        USBD_CtlError(pdev, req);
        return;
    }
    pdev->dev_remote_wakeup = on ? 1 : 0;
    USBD_CtlSendStatus(pdev);
}

// The top bit selects the table and the low four bits the entry: 0x81 is ep_in[1], 0x01 is
// ep_out[1]. The result is a reference, so callers change the handle's own entry.
USBD_EndpointTypeDef& endpointOf(USBD_HandleTypeDef* pdev, uint8_t address) {
    return (address & 0x80U) ? pdev->ep_in[address & 0x0FU] : pdev->ep_out[address & 0x0FU];
}

void getEndpointStatus(USBD_HandleTypeDef* pdev, USBD_SetupReqTypedef* req, uint8_t address) {
    USBD_EndpointTypeDef& ep = endpointOf(pdev, address);
    ep.status = USBD_LL_IsStallEP(pdev, address) ? 1U : 0U;
    if (req->wLength != 2) {
        USBD_CtlError(pdev, req);
        return;
    }
    USBD_CtlSendData(pdev, reinterpret_cast<const uint8_t*>(&ep.status), 2);
}

// Endpoint requests in the addressed state are only valid for the control endpoint.
bool endpointReachable(USBD_HandleTypeDef* pdev, uint8_t address) {
    // Bits 4 to 6 are reserved in an endpoint address. Without this test 0x91 would be masked down
    // to endpoint 1 and accepted.
    if ((address & 0x70U) != 0) {
        return false;
    }
    if (pdev->dev_state == USBD_STATE_CONFIGURED) {
        // Once configured, an endpoint counts only if it is marked as used, so a request to one
        // the class never opened is stalled.
        return endpointOf(pdev, address).is_used != 0;
    }
    return pdev->dev_state == USBD_STATE_ADDRESSED && (address & 0x7FU) == 0;
}

} // namespace

USBD_StatusTypeDef USBD_StdDevReq(USBD_HandleTypeDef* pdev, USBD_SetupReqTypedef* req) {
    // Class and vendor requests are passed on before any look at bRequest, since their codes
    // overlap the standard ones.
    if (isClassOrVendor(req)) {
        return classSetup(pdev, req);
    }
    if ((req->bmRequest & USB_REQ_TYPE_MASK) != USB_REQ_TYPE_STANDARD) {
        USBD_CtlError(pdev, req);
        return USBD_FAIL;
    }
    switch (req->bRequest) {
    case USB_REQ_GET_DESCRIPTOR:
        getDescriptor(pdev, req);
        return USBD_OK;
    case USB_REQ_SET_ADDRESS:
        setAddress(pdev, req);
        return USBD_OK;
    case USB_REQ_SET_CONFIGURATION:
        return setConfiguration(pdev, req);
    case USB_REQ_GET_CONFIGURATION:
        getConfiguration(pdev, req);
        return USBD_OK;
    case USB_REQ_GET_STATUS:
        getDeviceStatus(pdev, req);
        return USBD_OK;
    case USB_REQ_SET_FEATURE:
    case USB_REQ_CLEAR_FEATURE:
        // Both requests share one handler, and the last argument tells set from clear.
        setDeviceFeature(pdev, req, req->bRequest == USB_REQ_SET_FEATURE);
        return USBD_OK;
    default:
        USBD_CtlError(pdev, req);
        return USBD_FAIL;
    }
}

USBD_StatusTypeDef USBD_StdItfReq(USBD_HandleTypeDef* pdev, USBD_SetupReqTypedef* req) {
    const uint8_t type = req->bmRequest & USB_REQ_TYPE_MASK;
    if (type > USB_REQ_TYPE_VENDOR || !addressedOrConfigured(pdev) ||
        LOBYTE(req->wIndex) >= USBD_MAX_NUM_INTERFACES) {
        USBD_CtlError(pdev, req);
        return USBD_FAIL;
    }
    return classSetup(pdev, req);
}

USBD_StatusTypeDef USBD_StdEPReq(USBD_HandleTypeDef* pdev, USBD_SetupReqTypedef* req) {
    const uint8_t address = LOBYTE(req->wIndex);
    // Tested before endpointReachable, so the class receives its own endpoint requests whatever
    // the device state and must check the address itself.
    if (isClassOrVendor(req)) {
        return classSetup(pdev, req);
    }
    if ((req->bmRequest & USB_REQ_TYPE_MASK) != USB_REQ_TYPE_STANDARD ||
        !endpointReachable(pdev, address)) {
        USBD_CtlError(pdev, req);
        return USBD_FAIL;
    }
    switch (req->bRequest) {
    case USB_REQ_GET_STATUS:
        getEndpointStatus(pdev, req, address);
        return USBD_OK;
    case USB_REQ_SET_FEATURE:
        if (req->wValue != USB_FEATURE_EP_HALT) {
            break;
        }
        // A halt of endpoint 0 is acknowledged but not carried out, since that endpoint must go on
        // taking requests.
        if ((address & 0x7FU) != 0) {
            USBD_LL_StallEP(pdev, address);
        }
        USBD_CtlSendStatus(pdev);
        return USBD_OK;
    case USB_REQ_CLEAR_FEATURE:
        if (req->wValue != USB_FEATURE_EP_HALT) {
            break;
        }
        // A nonzero address gets this far only in the configured state, because endpointReachable
        // admits just endpoint 0 before that.
        if ((address & 0x7FU) != 0) {
            USBD_LL_ClearStallEP(pdev, address);
            // The class may re-arm the endpoint; its answer does not change the request's.
            if (pdev->pClass != nullptr && pdev->pClass->Setup != nullptr) {
                pdev->pClass->Setup(pdev, req);
            }
        }
        USBD_CtlSendStatus(pdev);
        return USBD_OK;
    default:
        break;
    }
    USBD_CtlError(pdev, req);
    return USBD_FAIL;
}

// Refuses a control transfer by stalling both directions, so the host sees the error whether it
// next reads or writes. The stall state makes later endpoint 0 completions do nothing until a
// setup packet starts a new transfer.
void USBD_CtlError(USBD_HandleTypeDef* pdev, USBD_SetupReqTypedef*) {
    USBD_LL_StallEP(pdev, kEp0In);
    USBD_LL_StallEP(pdev, kEp0Out);
    pdev->ep0_state = USBD_EP0_STALL;
}

// Reads the eight setup bytes, whose 16-bit fields arrive low byte first: 80 06 00 01 00 00 40 00
// gives wValue 0x0100, wIndex 0 and wLength 64.
void USBD_ParseSetupRequest(USBD_SetupReqTypedef* req, const uint8_t* pdata) {
    req->bmRequest = pdata[0];
    req->bRequest = pdata[1];
    req->wValue = static_cast<uint16_t>(pdata[2] | pdata[3] << 8);
    req->wIndex = static_cast<uint16_t>(pdata[4] | pdata[5] << 8);
    req->wLength = static_cast<uint16_t>(pdata[6] | pdata[7] << 8);
}

// Builds a string descriptor from a zero-terminated text, widening each byte to a UTF-16 unit:
// "USB" becomes 8, the type byte, then 55 00 53 00 42 00. Longer texts are cut at 126 characters,
// so the unicode buffer needs up to 254 bytes. For a null text neither the buffer nor the length
// is written.
void USBD_GetString(const uint8_t* desc, uint8_t* unicode, uint16_t* len) {
    if (desc == nullptr) {
        return;
    }
    uint8_t count = 0;
    while (count < kMaxStringCharacters && desc[count] != 0) {
        ++count;
    }
    const uint8_t length = static_cast<uint8_t>(2 + 2 * count);
    unicode[0] = length;
    unicode[1] = USB_DESC_TYPE_STRING;
    for (uint8_t i = 0; i < count; ++i) {
        unicode[2 + 2 * i] = desc[i];
        unicode[3 + 2 * i] = 0;
    }
    *len = length;
}
