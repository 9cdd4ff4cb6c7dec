// USB device core: the CDC abstract-control-model class.
#include "usbd_cdc.h"

#include "usbd_core.h"

#include <algorithm>
#include <cstring>

namespace {

// Marks CmdOpCode as "no OUT data stage awaited". Zero cannot serve, because 0x00 is
// CDC_SEND_ENCAPSULATED_COMMAND.
constexpr uint8_t kNoCommand = 0xFF;
// 115200 baud, one stop bit, no parity, 8 data bits: what a port reports before a host sets it.
constexpr uint8_t kDefaultLineCoding[7] = {0x00, 0xC2, 0x01, 0x00, 0x00, 0x00, 0x08};

// The descriptor blocks must add up to the total length in the first block: 9+9+5+5+4+5+7+9+7+7 =
// 67. Adding or removing one means changing USB_CDC_CONFIG_DESC_SIZ as well. The current is given
// in 2 mA units, so 0x32 (50) is 100 mA.
uint8_t cfgDescriptor[USB_CDC_CONFIG_DESC_SIZ] = {
    // configuration: 2 interfaces, self-powered, 100 mA
    0x09, USB_DESC_TYPE_CONFIGURATION, USB_CDC_CONFIG_DESC_SIZ, 0x00, 0x02, 0x01, 0x00, 0xC0, 0x32,
    // interface 0: communications, abstract control model, AT commands
    0x09, USB_DESC_TYPE_INTERFACE, 0x00, 0x00, 0x01, 0x02, 0x02, 0x01, 0x00,
    // header functional descriptor: CDC 1.10
    0x05, 0x24, 0x00, 0x10, 0x01,
    // call management: no call management, data interface 1
    0x05, 0x24, 0x01, 0x00, 0x01,
    // abstract control management: line coding and serial state
    0x04, 0x24, 0x02, 0x02,
    // union: control interface 0, subordinate interface 1
    0x05, 0x24, 0x06, 0x00, 0x01,
    // notification endpoint
    0x07, USB_DESC_TYPE_ENDPOINT, CDC_CMD_EP, USBD_EP_TYPE_INTR, CDC_CMD_PACKET_SIZE, 0x00,
    CDC_FS_BINTERVAL,
    // interface 1: CDC data
    0x09, USB_DESC_TYPE_INTERFACE, 0x01, 0x00, 0x02, 0x0A, 0x00, 0x00, 0x00,
    // data endpoints
    0x07, USB_DESC_TYPE_ENDPOINT, CDC_OUT_EP, USBD_EP_TYPE_BULK, CDC_DATA_FS_MAX_PACKET_SIZE, 0x00,
    0x00, 0x07, USB_DESC_TYPE_ENDPOINT, CDC_IN_EP, USBD_EP_TYPE_BULK, CDC_DATA_FS_MAX_PACKET_SIZE,
    0x00, 0x00};

// Null before Init and after DeInit; the entry points test for that before touching the state.
USBD_CDC_HandleTypeDef* state(USBD_HandleTypeDef* pdev) {
    return static_cast<USBD_CDC_HandleTypeDef*>(pdev->pClassData);
}

USBD_CDC_ItfTypeDef* interfaceOf(USBD_HandleTypeDef* pdev) {
    return static_cast<USBD_CDC_ItfTypeDef*>(pdev->pUserData);
}

uint8_t* getFSCfgDesc(uint16_t* length) {
    *length = static_cast<uint16_t>(sizeof cfgDescriptor);
    return cfgDescriptor;
}

uint8_t classRequest(USBD_HandleTypeDef* pdev, USBD_CDC_HandleTypeDef* hcdc,
                     USBD_SetupReqTypedef* req) {
    USBD_CDC_ItfTypeDef* fops = interfaceOf(pdev);
    uint8_t* data = reinterpret_cast<uint8_t*>(hcdc->data);
    if (req->wLength == 0) {
        if (fops != nullptr) {
            fops->Control(req->bRequest, reinterpret_cast<uint8_t*>(req), 0);
        }
        return USBD_OK;
    }
    if (req->bmRequest & USB_REQ_DIRECTION_IN) {
        std::memset(data, 0, CDC_REQ_MAX_DATA_SIZE);
        uint16_t length = std::min<uint16_t>(req->wLength, CDC_REQ_MAX_DATA_SIZE);
        if (req->bRequest == CDC_GET_LINE_CODING) {
            std::memcpy(data, hcdc->LineCoding, sizeof hcdc->LineCoding);
            length = std::min<uint16_t>(length, sizeof hcdc->LineCoding);
        }
        if (fops != nullptr) {
            fops->Control(req->bRequest, data, length);
        }
        USBD_CtlSendData(pdev, data, length);
        return USBD_OK;
    }
    // Data the class has no room for would never be taken: the host learns so from a stall.
    if (req->wLength > CDC_REQ_MAX_DATA_SIZE) {
        USBD_CtlError(pdev, req);
        return USBD_FAIL;
    }
    hcdc->CmdOpCode = req->bRequest;
    hcdc->CmdLength = static_cast<uint8_t>(req->wLength);
    USBD_CtlPrepareRx(pdev, data, req->wLength);
    return USBD_OK;
}

// Answers the standard requests the core hands on. A case that breaks out of the switch, like an
// unknown request, ends in the stall at the bottom.
uint8_t standardRequest(USBD_HandleTypeDef* pdev, USBD_SetupReqTypedef* req) {
    // Static because the bytes are read as the host takes them, after this function has returned.
    static const uint8_t zeros[2] = {0, 0};
    const bool configured = pdev->dev_state == USBD_STATE_CONFIGURED;
    switch (req->bRequest) {
    case USB_REQ_GET_STATUS:
        if (configured) {
            USBD_CtlSendData(pdev, zeros, std::min<uint16_t>(req->wLength, 2));
            return USBD_OK;
        }
        break;
    case USB_REQ_GET_INTERFACE:
        if (configured) {
            USBD_CtlSendData(pdev, zeros, std::min<uint16_t>(req->wLength, 1));
            return USBD_OK;
        }
        break;
    case USB_REQ_SET_INTERFACE:
        // Both interfaces have only alternate setting 0, so selecting another one is stalled.
        if (configured && req->wValue == 0) {
            return USBD_OK;
        }
        break;
    case USB_REQ_CLEAR_FEATURE:
        return USBD_OK;
    default:
        break;
    }
    USBD_CtlError(pdev, req);
    return USBD_FAIL;
}

} // namespace

// The initialisers are positional and must follow the member order of USBD_ClassTypeDef. Only the
// full-speed configuration getter is supplied.
USBD_ClassTypeDef USBD_CDC = {
    USBD_CDC_Init,   USBD_CDC_DeInit,  USBD_CDC_Setup, nullptr, USBD_CDC_EP0_RxReady,
    USBD_CDC_DataIn, USBD_CDC_DataOut, nullptr,        nullptr, nullptr,
    nullptr,         getFSCfgDesc,     nullptr,        nullptr,
};

// The order matters: the state must be in pClassData before the interface's Init runs, because
// USBD_CDC_SetRxBuffer fails without it. Error returns free nothing; the core's
// USBD_SetClassConfig undoes a failed Init through DeInit.
uint8_t USBD_CDC_Init(USBD_HandleTypeDef* pdev, uint8_t) {
    auto* hcdc =
        static_cast<USBD_CDC_HandleTypeDef*>(USBD_static_malloc(sizeof(USBD_CDC_HandleTypeDef)));
    pdev->pClassData = hcdc;
    if (hcdc == nullptr) {
        return USBD_EMEM;
    }
    std::memset(hcdc, 0, sizeof *hcdc);
    std::memcpy(hcdc->LineCoding, kDefaultLineCoding, sizeof hcdc->LineCoding);
    hcdc->CmdOpCode = kNoCommand;
    if (USBD_LL_OpenEP(pdev, CDC_IN_EP, USBD_EP_TYPE_BULK, CDC_DATA_FS_IN_PACKET_SIZE) != USBD_OK ||
        USBD_LL_OpenEP(pdev, CDC_OUT_EP, USBD_EP_TYPE_BULK, CDC_DATA_FS_OUT_PACKET_SIZE) !=
            USBD_OK ||
        USBD_LL_OpenEP(pdev, CDC_CMD_EP, USBD_EP_TYPE_INTR, CDC_CMD_PACKET_SIZE) != USBD_OK) {
        return USBD_FAIL;
    }
    pdev->ep_in[CDC_CMD_EP & 0x0FU].bInterval = CDC_FS_BINTERVAL;
    USBD_CDC_ItfTypeDef* fops = interfaceOf(pdev);
    // The RxBuffer test relies on the zeroed state: the pointer is still null unless the
    // interface's Init registered a buffer.
    if (fops == nullptr || fops->Init() != 0 || hcdc->RxBuffer == nullptr) {
        return USBD_EMEM;
    }
    return USBD_LL_PrepareReceive(pdev, CDC_OUT_EP, hcdc->RxBuffer, CDC_DATA_FS_OUT_PACKET_SIZE);
}

// Works after a partial Init and when called twice, as the part that needs the state is skipped
// once pClassData is null. After an Init that failed at an endpoint, the interface's DeInit runs
// without its Init having run.
uint8_t USBD_CDC_DeInit(USBD_HandleTypeDef* pdev, uint8_t) {
    USBD_LL_CloseEP(pdev, CDC_IN_EP);
    USBD_LL_CloseEP(pdev, CDC_OUT_EP);
    USBD_LL_CloseEP(pdev, CDC_CMD_EP);
    pdev->ep_in[CDC_CMD_EP & 0x0FU].bInterval = 0;
    if (pdev->pClassData != nullptr) {
        if (USBD_CDC_ItfTypeDef* fops = interfaceOf(pdev)) {
            // Runs before the state is freed, so the interface can still call the class's
            // functions here.
            fops->DeInit();
        }
        USBD_static_free(pdev->pClassData);
        pdev->pClassData = nullptr;
    }
    return USBD_OK;
}

uint8_t USBD_CDC_Setup(USBD_HandleTypeDef* pdev, USBD_SetupReqTypedef* req) {
    USBD_CDC_HandleTypeDef* hcdc = state(pdev);
    if (hcdc == nullptr) {
        USBD_CtlError(pdev, req);
        return USBD_FAIL;
    }
    switch (req->bmRequest & USB_REQ_TYPE_MASK) {
    case USB_REQ_TYPE_CLASS:
        return classRequest(pdev, hcdc, req);
    case USB_REQ_TYPE_STANDARD:
        return standardRequest(pdev, req);
    default:
        USBD_CtlError(pdev, req);
        return USBD_FAIL;
    }
}

uint8_t USBD_CDC_EP0_RxReady(USBD_HandleTypeDef* pdev) {
    USBD_CDC_HandleTypeDef* hcdc = state(pdev);
    // Without a pending request of this class, the data stage is not its own and is ignored.
    if (hcdc == nullptr || hcdc->CmdOpCode == kNoCommand) {
        return USBD_OK;
    }
    uint8_t* data = reinterpret_cast<uint8_t*>(hcdc->data);
    const uint32_t received = std::min<uint32_t>(USBD_GetRxCount(pdev, 0x00), hcdc->CmdLength);
    // A line coding shorter than 7 bytes leaves the stored one unchanged, though the interface
    // still receives the bytes with their real length.
    if (hcdc->CmdOpCode == CDC_SET_LINE_CODING && received >= sizeof hcdc->LineCoding) {
        std::memcpy(hcdc->LineCoding, data, sizeof hcdc->LineCoding);
    }
    if (USBD_CDC_ItfTypeDef* fops = interfaceOf(pdev)) {
        fops->Control(hcdc->CmdOpCode, data, static_cast<uint16_t>(received));
    }
    hcdc->CmdOpCode = kNoCommand;
    return USBD_OK;
}

uint8_t USBD_CDC_DataIn(USBD_HandleTypeDef* pdev, uint8_t epnum) {
    USBD_CDC_HandleTypeDef* hcdc = state(pdev);
    if (hcdc == nullptr) {
        return USBD_FAIL;
    }
    if (epnum != (CDC_IN_EP & 0x0FU)) {
        return USBD_OK; // not the class's data endpoint: its transfer goes on
    }
    USBD_EndpointTypeDef& ep = pdev->ep_in[epnum];
    // With 64-byte packets, a 128-byte transfer leads here, and clearing total_length makes the
    // zero-length packet's own completion fall through to the end. A 100-byte transfer ends on a
    // short packet and completes at once. TxState stays 1 throughout, so no new transfer can slip
    // in before the zero-length packet.
    if (ep.total_length > 0 && ep.maxpacket > 0 && ep.total_length % ep.maxpacket == 0) {
        // The transfer filled whole packets: a zero-length packet ends it for the host.
        ep.total_length = 0;
        USBD_LL_Transmit(pdev, CDC_IN_EP, nullptr, 0);
        return USBD_OK;
    }
    // Cleared before the callback, so that TransmitCplt can start the next transfer itself.
    hcdc->TxState = 0;
    // TransmitCplt is the one interface function that may be null; the others are called
    // unchecked.
    if (USBD_CDC_ItfTypeDef* fops = interfaceOf(pdev); fops && fops->TransmitCplt) {
        fops->TransmitCplt(const_cast<uint8_t*>(hcdc->TxBuffer), &hcdc->TxLength, epnum);
    }
    return USBD_OK;
}

uint8_t USBD_CDC_DataOut(USBD_HandleTypeDef* pdev, uint8_t epnum) {
    USBD_CDC_HandleTypeDef* hcdc = state(pdev);
    if (hcdc == nullptr) {
        return USBD_FAIL;
    }
    if (epnum != (CDC_OUT_EP & 0x0FU)) {
        return USBD_OK;
    }
    hcdc->RxLength = USBD_LL_GetRxDataSize(pdev, epnum);
    if (USBD_CDC_ItfTypeDef* fops = interfaceOf(pdev)) {
        fops->Receive(hcdc->RxBuffer, &hcdc->RxLength);
    }
    return USBD_OK;
}

// Needs no class state, so it can run before Init, which fails without a table. Only the pointer
// is kept: the table must outlive its use.
uint8_t USBD_CDC_RegisterInterface(USBD_HandleTypeDef* pdev, USBD_CDC_ItfTypeDef* fops) {
    if (fops == nullptr) {
        return USBD_FAIL;
    }
    pdev->pUserData = fops;
    return USBD_OK;
}

// Does not look at TxState. Called during a transfer, it changes the buffer and length that
// TransmitCplt reports for that transfer, so wait until the class is idle.
uint8_t USBD_CDC_SetTxBuffer(USBD_HandleTypeDef* pdev, const uint8_t* pbuff, uint32_t length) {
    USBD_CDC_HandleTypeDef* hcdc = state(pdev);
    if (hcdc == nullptr) {
        return USBD_FAIL;
    }
    hcdc->TxBuffer = pbuff;
    hcdc->TxLength = length;
    return USBD_OK;
}

// Takes effect when the endpoint is next armed. Change buffers between Receive and
// USBD_CDC_ReceivePacket: a packet already armed goes to the old buffer, while USBD_CDC_DataOut
// reports the new one.
uint8_t USBD_CDC_SetRxBuffer(USBD_HandleTypeDef* pdev, uint8_t* pbuff) {
    USBD_CDC_HandleTypeDef* hcdc = state(pdev);
    if (hcdc == nullptr) {
        return USBD_FAIL;
    }
    hcdc->RxBuffer = pbuff;
    return USBD_OK;
}

uint8_t USBD_CDC_TransmitPacket(USBD_HandleTypeDef* pdev) {
    USBD_CDC_HandleTypeDef* hcdc = state(pdev);
    if (hcdc == nullptr) {
        return USBD_FAIL;
    }
    if (hcdc->TxState != 0) {
        return USBD_BUSY;
    }
    hcdc->TxState = 1;
    // USBD_CDC_DataIn reads this length to decide on the zero-length packet, so it is set before
    // the transfer starts.
    pdev->ep_in[CDC_IN_EP & 0x0FU].total_length = hcdc->TxLength;
    if (USBD_LL_Transmit(pdev, CDC_IN_EP, hcdc->TxBuffer, hcdc->TxLength) != USBD_OK) {
        // No completion will follow a transfer that did not start; left at 1, TxState would make
        // every later call return USBD_BUSY.
        hcdc->TxState = 0;
        return USBD_FAIL;
    }
    return USBD_OK;
}

uint8_t USBD_CDC_ReceivePacket(USBD_HandleTypeDef* pdev) {
    USBD_CDC_HandleTypeDef* hcdc = state(pdev);
    if (hcdc == nullptr || hcdc->RxBuffer == nullptr) {
        return USBD_FAIL;
    }
    return USBD_LL_PrepareReceive(pdev, CDC_OUT_EP, hcdc->RxBuffer, CDC_DATA_FS_OUT_PACKET_SIZE);
}
