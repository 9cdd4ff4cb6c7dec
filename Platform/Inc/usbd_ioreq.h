// USB device core: the stages of a control transfer on endpoint 0, as class drivers use them
// from their Setup.
#pragma once

#include "usbd_def.h"

// Sends the IN data stage: len bytes from pbuf, which must stay valid until the host has taken
// them. The caller limits len to the request's wLength. When the data ends on a full packet
// and is shorter than wLength, the core ends the stage with a zero-length packet; then it
// waits for the host's status stage.
USBD_StatusTypeDef USBD_CtlSendData(USBD_HandleTypeDef* pdev, const uint8_t* pbuf, uint32_t len);
// Sends a further piece of an IN data stage; called from the class's EP0_TxSent, it keeps the
// stage open until that piece has been sent too.
USBD_StatusTypeDef USBD_CtlContinueSendData(USBD_HandleTypeDef* pdev, const uint8_t* pbuf,
                                            uint32_t len);
// Arms the OUT data stage for len bytes into pbuf. The class's EP0_RxReady runs when they have
// arrived; then the core sends the status stage.
USBD_StatusTypeDef USBD_CtlPrepareRx(USBD_HandleTypeDef* pdev, uint8_t* pbuf, uint32_t len);
// Arms a further piece of an OUT data stage already in progress.
USBD_StatusTypeDef USBD_CtlContinueRx(USBD_HandleTypeDef* pdev, uint8_t* pbuf, uint32_t len);
// The status stage of a request without data or with an OUT data stage: a zero-length IN
// packet.
USBD_StatusTypeDef USBD_CtlSendStatus(USBD_HandleTypeDef* pdev);
// The status stage of a request with an IN data stage: a zero-length OUT packet from the host.
USBD_StatusTypeDef USBD_CtlReceiveStatus(USBD_HandleTypeDef* pdev);
// Bytes received by the last OUT transfer on ep_addr.
uint32_t USBD_GetRxCount(USBD_HandleTypeDef* pdev, uint8_t ep_addr);
