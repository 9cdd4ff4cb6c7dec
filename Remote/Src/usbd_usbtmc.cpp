#include "usbd_usbtmc.h"

#include "Trace.h"
#include "Usb.h"
#include "usbd_core.h"

namespace {

USBD_USBTMC_HandleTypeDef* state(USBD_HandleTypeDef* pdev) {
    return static_cast<USBD_USBTMC_HandleTypeDef*>(pdev->pClassDataUsbtmc);
}

USBD_USBTMC_ItfTypeDef* interface(USBD_HandleTypeDef* pdev) {
    return static_cast<USBD_USBTMC_ItfTypeDef*>(pdev->pUserDataUsbtmc);
}

uint16_t bulkPacketSize(const USBD_HandleTypeDef* pdev) {
    return pdev->dev_speed == USBD_SPEED_HIGH ? USBTMC_DATA_HS_MAX_PACKET_SIZE
                                              : USBTMC_DATA_FS_MAX_PACKET_SIZE;
}

// Answers of the standard requests; they stay valid while the data stage is sent.
const uint8_t kStatus[2] = {0, 0};
const uint8_t kAlternateSetting[1] = {0};

uint8_t refuse(USBD_HandleTypeDef* pdev, USBD_SetupReqTypedef* req) {
    USBD_CtlError(pdev, req);
    return USBD_FAIL;
}

uint8_t answer(USBD_HandleTypeDef* pdev, USBD_SetupReqTypedef* req, const uint8_t* data,
               uint16_t length) {
    if (pdev->dev_state != USBD_STATE_CONFIGURED) {
        return refuse(pdev, req);
    }
    USBD_CtlSendData(pdev, data, length < req->wLength ? length : req->wLength);
    return USBD_OK;
}

uint8_t standardRequest(USBD_HandleTypeDef* pdev, USBD_SetupReqTypedef* req) {
    switch (req->bRequest) {
    case USB_REQ_GET_STATUS:
        return answer(pdev, req, kStatus, sizeof kStatus);
    case USB_REQ_GET_INTERFACE:
        return answer(pdev, req, kAlternateSetting, sizeof kAlternateSetting);
    case USB_REQ_SET_INTERFACE:
        if (pdev->dev_state != USBD_STATE_CONFIGURED) {
            return refuse(pdev, req);
        }
        return USBD_OK;
    case USB_REQ_CLEAR_FEATURE:
        return USBD_OK;
    default:
        return refuse(pdev, req);
    }
}

} // namespace

uint8_t USBD_USBTMC_Init(USBD_HandleTypeDef* pdev, uint8_t) {
    auto* handle = static_cast<USBD_USBTMC_HandleTypeDef*>(
        USBD_static_malloc(sizeof(USBD_USBTMC_HandleTypeDef)));
    pdev->pClassDataUsbtmc = handle;
    if (handle == nullptr) {
        return USBD_EMEM;
    }
    USBD_LL_OpenEP(pdev, USBTMC_IN_EP, USBD_EP_TYPE_BULK, bulkPacketSize(pdev));
    USBD_LL_OpenEP(pdev, USBTMC_OUT_EP, USBD_EP_TYPE_BULK, bulkPacketSize(pdev));
    USBD_LL_OpenEP(pdev, USBTMC_INT_EP, USBD_EP_TYPE_INTR, USBTMC_INT_PACKET_SIZE);
    if (USBD_USBTMC_ItfTypeDef* fops = interface(pdev)) {
        fops->Init();
    }
    handle->TxState = 0;
    if (handle->RxBuffer == nullptr) {
        return USBD_EMEM;
    }
    USBD_LL_PrepareReceive(pdev, USBTMC_OUT_EP, handle->RxBuffer, bulkPacketSize(pdev));
    return USBD_OK;
}

uint8_t USBD_USBTMC_DeInit(USBD_HandleTypeDef* pdev, uint8_t) {
    USBD_LL_CloseEP(pdev, USBTMC_IN_EP);
    USBD_LL_CloseEP(pdev, USBTMC_OUT_EP);
    USBD_LL_CloseEP(pdev, USBTMC_INT_EP);
    if (USBD_USBTMC_HandleTypeDef* handle = state(pdev)) {
        if (USBD_USBTMC_ItfTypeDef* fops = interface(pdev)) {
            fops->DeInit();
        }
        USBD_static_free(handle);
        pdev->pClassDataUsbtmc = nullptr;
    }
    return USBD_OK;
}

// Without a configuration there is nothing to answer with: every request is stalled, as is a
// class request the message layer refuses.
uint8_t USBD_USBTMC_Setup(USBD_HandleTypeDef* pdev, USBD_SetupReqTypedef* req) {
    if (state(pdev) == nullptr) {
        return refuse(pdev, req);
    }
    switch (req->bmRequest & USB_REQ_TYPE_MASK) {
    case USB_REQ_TYPE_CLASS:
        TraceTrace(TraceLevel::Debug, "USBD_Usbtmc_Setup class request: %d length %d",
                   req->bRequest, req->wLength);
        return UsbHandleUsbtmcClassRequest(pdev, req) == USBD_OK ? uint8_t{USBD_OK}
                                                                 : refuse(pdev, req);
    case USB_REQ_TYPE_STANDARD:
        return standardRequest(pdev, req);
    default:
        return refuse(pdev, req);
    }
}

// A notification needs no more than its queue moving on. A bulk-IN transfer that filled whole
// packets ends with a zero-length packet; its completion then completes the transfer.
uint8_t USBD_USBTMC_DataIn(USBD_HandleTypeDef* pdev, uint8_t epnum) {
    if ((epnum & 0x0FU) == (USBTMC_INT_EP & 0x0FU)) {
        Usb::usbtmcNotificationSent();
        return USBD_OK;
    }
    USBD_USBTMC_HandleTypeDef* handle = state(pdev);
    if (handle == nullptr) {
        return USBD_FAIL;
    }
    USBD_EndpointTypeDef& endpoint = pdev->ep_in[epnum & 0x0FU];
    if (endpoint.total_length != 0 && endpoint.maxpacket != 0 &&
        endpoint.total_length % endpoint.maxpacket == 0) {
        endpoint.total_length = 0;
        USBD_LL_Transmit(pdev, epnum | 0x80U, nullptr, 0);
        return USBD_OK;
    }
    handle->TxState = 0;
    if (USBD_USBTMC_ItfTypeDef* fops = interface(pdev)) {
        fops->TransmitCplt(const_cast<uint8_t*>(handle->TxBuffer), &handle->TxLength, epnum);
    }
    return USBD_OK;
}

uint8_t USBD_USBTMC_DataOut(USBD_HandleTypeDef* pdev, uint8_t epnum) {
    USBD_USBTMC_HandleTypeDef* handle = state(pdev);
    if (handle == nullptr) {
        return USBD_FAIL;
    }
    handle->RxLength = USBD_LL_GetRxDataSize(pdev, epnum);
    if (USBD_USBTMC_ItfTypeDef* fops = interface(pdev)) {
        fops->Receive(handle->RxBuffer, &handle->RxLength);
    }
    return USBD_OK;
}

uint8_t USBD_USBTMC_SetTxBuffer(USBD_HandleTypeDef* pdev, const uint8_t* pbuff, uint32_t length) {
    USBD_USBTMC_HandleTypeDef* handle = state(pdev);
    if (handle == nullptr) {
        return USBD_FAIL;
    }
    handle->TxBuffer = pbuff;
    handle->TxLength = length;
    return USBD_OK;
}

uint8_t USBD_USBTMC_SetRxBuffer(USBD_HandleTypeDef* pdev, uint8_t* pbuff) {
    USBD_USBTMC_HandleTypeDef* handle = state(pdev);
    if (handle == nullptr) {
        return USBD_FAIL;
    }
    handle->RxBuffer = pbuff;
    return USBD_OK;
}

uint8_t USBD_USBTMC_TransmitPacket(USBD_HandleTypeDef* pdev) {
    USBD_USBTMC_HandleTypeDef* handle = state(pdev);
    if (handle == nullptr) {
        return USBD_FAIL;
    }
    if (handle->TxState != 0) {
        return USBD_BUSY;
    }
    handle->TxState = 1;
    pdev->ep_in[USBTMC_IN_EP & 0x0FU].total_length = handle->TxLength;
    if (USBD_LL_Transmit(pdev, USBTMC_IN_EP, handle->TxBuffer, handle->TxLength) != USBD_OK) {
        handle->TxState = 0;
        return USBD_FAIL;
    }
    return USBD_OK;
}

uint8_t USBD_USBTMC_ReceivePacket(USBD_HandleTypeDef* pdev) {
    USBD_USBTMC_HandleTypeDef* handle = state(pdev);
    if (handle == nullptr) {
        return USBD_FAIL;
    }
    return USBD_LL_PrepareReceive(pdev, USBTMC_OUT_EP, handle->RxBuffer, bulkPacketSize(pdev));
}

uint8_t USBD_USBTMC_FlushTransmit(USBD_HandleTypeDef* pdev) {
    USBD_USBTMC_HandleTypeDef* handle = state(pdev);
    if (handle == nullptr) {
        return USBD_FAIL;
    }
    if (handle->TxState != 0) {
        USBD_LL_FlushEP(pdev, USBTMC_IN_EP);
        pdev->ep_in[USBTMC_IN_EP & 0x0FU].total_length = 0;
        handle->TxState = 0;
    }
    return USBD_OK;
}
