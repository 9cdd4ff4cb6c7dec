// USB device core: the stages of control transfers on endpoint 0.
#include "usbd_ioreq.h"

#include "usbd_core.h"

namespace {
constexpr uint8_t kEp0Out = 0x00;
constexpr uint8_t kEp0In = 0x80;
} // namespace

USBD_StatusTypeDef USBD_CtlSendData(USBD_HandleTypeDef* pdev, const uint8_t* pbuf, uint32_t len) {
    // The state is set before the transfer starts, because the completion event reads it to tell a
    // data stage from a status stage.
    pdev->ep0_state = USBD_EP0_DATA_IN;
    pdev->ep_in[0].total_length = len;
    pdev->ep_in[0].rem_length = len;
    return USBD_LL_Transmit(pdev, kEp0In, pbuf, len);
}

USBD_StatusTypeDef USBD_CtlContinueSendData(USBD_HandleTypeDef* pdev, const uint8_t* pbuf,
                                            uint32_t len) {
    // The total grows over all pieces for the zero-length packet test, while rem_length covers
    // this piece only. Being nonzero, it keeps controlInSent from starting the status stage after
    // the callback.
    pdev->ep_in[0].total_length += len;
    pdev->ep_in[0].rem_length = len;
    return USBD_LL_Transmit(pdev, kEp0In, pbuf, len);
}

USBD_StatusTypeDef USBD_CtlPrepareRx(USBD_HandleTypeDef* pdev, uint8_t* pbuf, uint32_t len) {
    // Without this state controlOutReceived would ignore the arriving data and never call the
    // class.
    pdev->ep0_state = USBD_EP0_DATA_OUT;
    pdev->ep_out[0].total_length = len;
    pdev->ep_out[0].rem_length = len;
    return USBD_LL_PrepareReceive(pdev, kEp0Out, pbuf, len);
}

USBD_StatusTypeDef USBD_CtlContinueRx(USBD_HandleTypeDef* pdev, uint8_t* pbuf, uint32_t len) {
    return USBD_LL_PrepareReceive(pdev, kEp0Out, pbuf, len);
}

USBD_StatusTypeDef USBD_CtlSendStatus(USBD_HandleTypeDef* pdev) {
    // An empty IN packet acknowledges a transfer; its completion returns endpoint 0 to idle.
    pdev->ep0_state = USBD_EP0_STATUS_IN;
    return USBD_LL_Transmit(pdev, kEp0In, nullptr, 0);
}

USBD_StatusTypeDef USBD_CtlReceiveStatus(USBD_HandleTypeDef* pdev) {
    pdev->ep0_state = USBD_EP0_STATUS_OUT;
    return USBD_LL_PrepareReceive(pdev, kEp0Out, nullptr, 0);
}

uint32_t USBD_GetRxCount(USBD_HandleTypeDef* pdev, uint8_t ep_addr) {
    return USBD_LL_GetRxDataSize(pdev, ep_addr);
}
