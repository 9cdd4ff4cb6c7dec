// USB device core: bring-up, class configuration and the events of the low-level driver.
#include "usbd_core.h"

namespace {

// Bit 7 of an endpoint address gives the direction, so both constants name endpoint 0: clear for
// host to device, set for device to host.
constexpr uint8_t kEp0Out = 0x00;
constexpr uint8_t kEp0In = 0x80;

// Closes and frees whatever the class opened, whether or not its Init succeeded.
void deinitClass(USBD_HandleTypeDef* pdev, uint8_t cfgidx) {
    // Reset, disconnect and stop can follow one another. The flag lets DeInit run once per
    // activation, and later calls find it cleared and skip the class.
    if (pdev->dev_class_active && pdev->pClass != nullptr && pdev->pClass->DeInit != nullptr) {
        pdev->pClass->DeInit(pdev, cfgidx);
    }
    pdev->dev_class_active = false;
}

// Class events other than Setup reach the class only in the configured state.
bool classRuns(const USBD_HandleTypeDef* pdev) {
    // A suspended device fails this test too, so class callbacks pause until USBD_LL_Resume
    // restores the configured state.
    return pdev->dev_state == USBD_STATE_CONFIGURED && pdev->pClass != nullptr;
}

// A packet shorter than maxpacket ends a data stage, so an answer that fills its last packet needs
// an extra empty one if the host expected more. With 64-byte packets, 128 bytes sent for a request
// of 255 need it (128 % 64 = 0, 128 < 255); for a request of exactly 128 the host stops by itself.
// The maxpacket test also keeps the modulo from dividing by zero.
bool needsZeroLengthPacket(const USBD_HandleTypeDef* pdev) {
    const USBD_EndpointTypeDef& ep = pdev->ep_in[0];
    return ep.total_length > 0 && ep.maxpacket > 0 && ep.total_length % ep.maxpacket == 0 &&
           ep.total_length < pdev->ep0_data_len;
}

// The IN data stage or the status stage of a control transfer has been sent.
void controlInSent(USBD_HandleTypeDef* pdev) {
    // Outside the data stage a completion only matters as the end of the status stage, which
    // returns the endpoint to idle. After a stall the state stays as it is until the next setup
    // packet.
    if (pdev->ep0_state != USBD_EP0_DATA_IN) {
        if (pdev->ep0_state == USBD_EP0_STATUS_IN) {
            pdev->ep0_state = USBD_EP0_IDLE;
        }
        return;
    }
    if (needsZeroLengthPacket(pdev)) {
        // The host asked for more: a zero-length packet tells it the data has ended.
        pdev->ep_in[0].total_length = 0;
        // The completion of this empty packet comes back to this function with total_length 0, so
        // the test above then fails and the transfer moves on to the class and the status stage.
        USBD_LL_Transmit(pdev, kEp0In, nullptr, 0);
        return;
    }
    // Cleared before the callback, so that a nonzero value afterwards shows that the class has
    // queued more data.
    pdev->ep_in[0].rem_length = 0;
    if (classRuns(pdev) && pdev->pClass->EP0_TxSent != nullptr) {
        pdev->pClass->EP0_TxSent(pdev);
    }
    if (pdev->ep_in[0].rem_length != 0) {
        return; // the class continues the data stage (USBD_CtlContinueSendData)
    }
    USBD_CtlReceiveStatus(pdev);
}

// The OUT data stage or the status stage of a control transfer has arrived.
void controlOutReceived(USBD_HandleTypeDef* pdev) {
    if (pdev->ep0_state != USBD_EP0_DATA_OUT) {
        if (pdev->ep0_state == USBD_EP0_STATUS_OUT) {
            pdev->ep0_state = USBD_EP0_IDLE;
        }
        return;
    }
    // The status stage follows the callback, so the class has seen the data before the host is
    // told that the transfer is complete.
    pdev->ep_out[0].rem_length = 0;
    if (classRuns(pdev) && pdev->pClass->EP0_RxReady != nullptr) {
        pdev->pClass->EP0_RxReady(pdev);
    }
    USBD_CtlSendStatus(pdev);
}

} // namespace

USBD_StatusTypeDef USBD_Init(USBD_HandleTypeDef* pdev, USBD_DescriptorsTypeDef* pdesc, uint8_t id) {
    if (pdev == nullptr || pdesc == nullptr) {
        return USBD_FAIL;
    }
    // The class pointer is cleared here, so USBD_RegisterClass has to come after this call; an
    // earlier registration would be lost.
    pdev->pClass = nullptr;
    pdev->pClassData = nullptr;
    pdev->pUserData = nullptr;
    pdev->pClassDataUsbtmc = nullptr;
    pdev->pUserDataUsbtmc = nullptr;
    pdev->dev_class_active = false;
    pdev->pDesc = pdesc;
    pdev->dev_state = USBD_STATE_DEFAULT;
    pdev->ep0_state = USBD_EP0_IDLE;
    pdev->dev_config = 0;
    pdev->id = id;
    return USBD_LL_Init(pdev);
}

USBD_StatusTypeDef USBD_DeInit(USBD_HandleTypeDef* pdev) {
    // Leaving the configured state first makes classRuns refuse events while the class is being
    // closed.
    pdev->dev_state = USBD_STATE_DEFAULT;
    deinitClass(pdev, static_cast<uint8_t>(pdev->dev_config));
    if (USBD_LL_Stop(pdev) != USBD_OK) {
        return USBD_FAIL;
    }
    return USBD_LL_DeInit(pdev);
}

USBD_StatusTypeDef USBD_Start(USBD_HandleTypeDef* pdev) { return USBD_LL_Start(pdev); }

USBD_StatusTypeDef USBD_Stop(USBD_HandleTypeDef* pdev) {
    deinitClass(pdev, static_cast<uint8_t>(pdev->dev_config));
    return USBD_LL_Stop(pdev);
}

USBD_StatusTypeDef USBD_RegisterClass(USBD_HandleTypeDef* pdev, USBD_ClassTypeDef* pclass) {
    if (pdev == nullptr || pclass == nullptr) {
        return USBD_FAIL;
    }
    // Only the pointer is stored, so the class structure must outlive its use by the device. Its
    // Init runs later, when the host selects a configuration.
    pdev->pClass = pclass;
    return USBD_OK;
}

USBD_StatusTypeDef USBD_SetClassConfig(USBD_HandleTypeDef* pdev, uint8_t cfgidx) {
    if (pdev->pClass == nullptr || pdev->pClass->Init == nullptr) {
        return USBD_FAIL;
    }
    // Set before Init, because deinitClass skips an inactive class: an Init that fails after
    // opening some endpoints is still undone.
    pdev->dev_class_active = true;
    if (pdev->pClass->Init(pdev, cfgidx) != USBD_OK) {
        deinitClass(pdev, cfgidx);
        return USBD_FAIL;
    }
    return USBD_OK;
}

USBD_StatusTypeDef USBD_ClrClassConfig(USBD_HandleTypeDef* pdev, uint8_t cfgidx) {
    deinitClass(pdev, cfgidx);
    return USBD_OK;
}

USBD_StatusTypeDef USBD_LL_SetupStage(USBD_HandleTypeDef* pdev, uint8_t* psetup) {
    USBD_ParseSetupRequest(&pdev->request, psetup);
    pdev->ep0_state = USBD_EP0_SETUP;
    // The length the host asked for is kept for needsZeroLengthPacket, which runs when the data
    // have been sent.
    pdev->ep0_data_len = pdev->request.wLength;
    // The recipient lies in the low bits of bmRequest: 0x80 addresses the device, 0x81 an
    // interface and 0x82 an endpoint. Other recipients are answered with a stall.
    switch (pdev->request.bmRequest & USB_REQ_RECIPIENT_MASK) {
    case USB_REQ_RECIPIENT_DEVICE:
        return USBD_StdDevReq(pdev, &pdev->request);
    case USB_REQ_RECIPIENT_INTERFACE:
        return USBD_StdItfReq(pdev, &pdev->request);
    case USB_REQ_RECIPIENT_ENDPOINT:
        return USBD_StdEPReq(pdev, &pdev->request);
    default:
        USBD_CtlError(pdev, &pdev->request);
        return USBD_FAIL;
    }
}

USBD_StatusTypeDef USBD_LL_DataOutStage(USBD_HandleTypeDef* pdev, uint8_t epnum, uint8_t*) {
    // Endpoint 0 belongs to the control transfer state and does not reach the class's DataOut; the
    // class hears of its data through EP0_RxReady.
    if (epnum == 0) {
        controlOutReceived(pdev);
        return USBD_OK;
    }
    if (classRuns(pdev) && pdev->pClass->DataOut != nullptr) {
        pdev->pClass->DataOut(pdev, epnum);
    }
    return USBD_OK;
}

USBD_StatusTypeDef USBD_LL_DataInStage(USBD_HandleTypeDef* pdev, uint8_t epnum, uint8_t*) {
    if (epnum == 0) {
        controlInSent(pdev);
        return USBD_OK;
    }
    if (classRuns(pdev) && pdev->pClass->DataIn != nullptr) {
        pdev->pClass->DataIn(pdev, epnum);
    }
    return USBD_OK;
}

USBD_StatusTypeDef USBD_LL_Reset(USBD_HandleTypeDef* pdev) {
    // Has to precede the clearing of dev_config below, since DeInit is given the configuration
    // that was active.
    deinitClass(pdev, static_cast<uint8_t>(pdev->dev_config));
    pdev->dev_state = USBD_STATE_DEFAULT;
    pdev->ep0_state = USBD_EP0_IDLE;
    pdev->dev_config = 0;
    pdev->dev_address = 0;
    pdev->dev_remote_wakeup = 0;
    // After a bus reset the host enumerates again through endpoint 0 at address 0, so both
    // directions must be open before it sends a setup packet.
    if (USBD_LL_OpenEP(pdev, kEp0Out, USBD_EP_TYPE_CTRL, USB_MAX_EP0_SIZE) != USBD_OK ||
        USBD_LL_OpenEP(pdev, kEp0In, USBD_EP_TYPE_CTRL, USB_MAX_EP0_SIZE) != USBD_OK) {
        return USBD_FAIL;
    }
    return USBD_OK;
}

USBD_StatusTypeDef USBD_LL_SetSpeed(USBD_HandleTypeDef* pdev, USBD_SpeedTypeDef speed) {
    pdev->dev_speed = speed;
    return USBD_OK;
}

USBD_StatusTypeDef USBD_LL_Suspend(USBD_HandleTypeDef* pdev) {
    // A repeated suspend must not save SUSPENDED as the old state, or resume would restore that
    // and class events would stay blocked.
    if (pdev->dev_state != USBD_STATE_SUSPENDED) {
        pdev->dev_old_state = pdev->dev_state;
    }
    pdev->dev_state = USBD_STATE_SUSPENDED;
    return USBD_OK;
}

USBD_StatusTypeDef USBD_LL_Resume(USBD_HandleTypeDef* pdev) {
    // A reset during suspend has already set the default state. Resume then changes nothing,
    // rather than bringing back a configured state whose class is closed.
    if (pdev->dev_state == USBD_STATE_SUSPENDED) {
        pdev->dev_state = pdev->dev_old_state;
    }
    return USBD_OK;
}

USBD_StatusTypeDef USBD_LL_SOF(USBD_HandleTypeDef* pdev) {
    if (classRuns(pdev) && pdev->pClass->SOF != nullptr) {
        pdev->pClass->SOF(pdev);
    }
    return USBD_OK;
}

USBD_StatusTypeDef USBD_LL_IsoINIncomplete(USBD_HandleTypeDef* pdev, uint8_t epnum) {
    if (classRuns(pdev) && pdev->pClass->IsoINIncomplete != nullptr) {
        pdev->pClass->IsoINIncomplete(pdev, epnum);
    }
    return USBD_OK;
}

USBD_StatusTypeDef USBD_LL_IsoOUTIncomplete(USBD_HandleTypeDef* pdev, uint8_t epnum) {
    if (classRuns(pdev) && pdev->pClass->IsoOUTIncomplete != nullptr) {
        pdev->pClass->IsoOUTIncomplete(pdev, epnum);
    }
    return USBD_OK;
}

USBD_StatusTypeDef USBD_LL_DevConnected(USBD_HandleTypeDef*) { return USBD_OK; }

USBD_StatusTypeDef USBD_LL_DevDisconnected(USBD_HandleTypeDef* pdev) {
    // As in USBD_DeInit, the state changes first so that no class event passes classRuns during
    // DeInit.
    pdev->dev_state = USBD_STATE_DEFAULT;
    deinitClass(pdev, static_cast<uint8_t>(pdev->dev_config));
    return USBD_OK;
}
