#include "usbd_conf.h"

#include "main.h"
#include "usbd_core.h"

#include <cstdlib>

PCD_HandleTypeDef hpcd_USB_OTG_FS;

extern "C" void OTG_FS_IRQHandler() { HAL_PCD_IRQHandler(&hpcd_USB_OTG_FS); }

namespace {

constexpr uint8_t kDirectionIn = 0x80;

USBD_HandleTypeDef* deviceOf(PCD_HandleTypeDef* hpcd) {
    return static_cast<USBD_HandleTypeDef*>(hpcd->pData);
}

PCD_HandleTypeDef* pcdOf(USBD_HandleTypeDef* pdev) {
    return static_cast<PCD_HandleTypeDef*>(pdev->pData);
}

USBD_StatusTypeDef toUsbd(HAL_StatusTypeDef status) {
    switch (status) {
    case HAL_OK:
        return USBD_OK;
    case HAL_BUSY:
        return USBD_BUSY;
    default:
        return USBD_FAIL;
    }
}

USBD_EndpointTypeDef& endpointOf(USBD_HandleTypeDef* pdev, uint8_t ep_addr) {
    return (ep_addr & kDirectionIn) ? pdev->ep_in[ep_addr & 0x0FU] : pdev->ep_out[ep_addr & 0x0FU];
}

// The FIFO RAM shared out as usbd_conf.h lays it down.
bool setUpFifos(PCD_HandleTypeDef* hpcd) {
    if (HAL_PCDEx_SetRxFiFo(hpcd, kUsbRxFifoWords) != HAL_OK) {
        return false;
    }
    for (uint8_t fifo = 0; fifo < kUsbDeviceEndpoints; ++fifo) {
        if (HAL_PCDEx_SetTxFiFo(hpcd, fifo, kUsbTxFifoWords[fifo]) != HAL_OK) {
            return false;
        }
    }
    return true;
}

} // namespace

void HAL_PCD_MspInit(PCD_HandleTypeDef* hpcd) {
    if (hpcd->Instance != USB_OTG_FS) {
        return;
    }
    __HAL_RCC_GPIOA_CLK_ENABLE();
    GPIO_InitTypeDef pins{};
    pins.Pin = GPIO_PIN_11 | GPIO_PIN_12;
    pins.Mode = GPIO_MODE_AF_PP;
    pins.Pull = GPIO_NOPULL;
    pins.Speed = GPIO_SPEED_FREQ_VERY_HIGH;
    pins.Alternate = GPIO_AF10_OTG_FS;
    HAL_GPIO_Init(GPIOA, &pins);
    __HAL_RCC_USB_OTG_FS_CLK_ENABLE();
    HAL_NVIC_SetPriority(OTG_FS_IRQn, 0, 0);
    HAL_NVIC_EnableIRQ(OTG_FS_IRQn);
}

void HAL_PCD_SetupStageCallback(PCD_HandleTypeDef* hpcd) {
    USBD_LL_SetupStage(deviceOf(hpcd), reinterpret_cast<uint8_t*>(hpcd->Setup));
}

void HAL_PCD_DataOutStageCallback(PCD_HandleTypeDef* hpcd, uint8_t epnum) {
    USBD_LL_DataOutStage(deviceOf(hpcd), epnum, hpcd->OUT_ep[epnum].xfer_buff);
}

void HAL_PCD_DataInStageCallback(PCD_HandleTypeDef* hpcd, uint8_t epnum) {
    USBD_LL_DataInStage(deviceOf(hpcd), epnum, hpcd->IN_ep[epnum].xfer_buff);
}

void HAL_PCD_SOFCallback(PCD_HandleTypeDef* hpcd) { USBD_LL_SOF(deviceOf(hpcd)); }

void HAL_PCD_ResetCallback(PCD_HandleTypeDef* hpcd) {
    USBD_LL_SetSpeed(deviceOf(hpcd), USBD_SPEED_FULL);
    USBD_LL_Reset(deviceOf(hpcd));
}

void HAL_PCD_SuspendCallback(PCD_HandleTypeDef* hpcd) { USBD_LL_Suspend(deviceOf(hpcd)); }

void HAL_PCD_ResumeCallback(PCD_HandleTypeDef* hpcd) { USBD_LL_Resume(deviceOf(hpcd)); }

void HAL_PCD_ISOOUTIncompleteCallback(PCD_HandleTypeDef* hpcd, uint8_t epnum) {
    USBD_LL_IsoOUTIncomplete(deviceOf(hpcd), epnum);
}

void HAL_PCD_ISOINIncompleteCallback(PCD_HandleTypeDef* hpcd, uint8_t epnum) {
    USBD_LL_IsoINIncomplete(deviceOf(hpcd), epnum);
}

void HAL_PCD_ConnectCallback(PCD_HandleTypeDef* hpcd) { USBD_LL_DevConnected(deviceOf(hpcd)); }

void HAL_PCD_DisconnectCallback(PCD_HandleTypeDef* hpcd) {
    USBD_LL_DevDisconnected(deviceOf(hpcd));
}

// Device mode with 6 endpoints at full speed on the embedded PHY; no DMA, no start-of-frame
// output, no low-power mode, no link power management, no VBUS sensing.
USBD_StatusTypeDef USBD_LL_Init(USBD_HandleTypeDef* pdev) {
    if (pdev->id != DEVICE_FS) {
        return USBD_FAIL;
    }
    hpcd_USB_OTG_FS.pData = pdev;
    pdev->pData = &hpcd_USB_OTG_FS;
    hpcd_USB_OTG_FS.Instance = USB_OTG_FS;
    hpcd_USB_OTG_FS.Init.dev_endpoints = kUsbDeviceEndpoints;
    hpcd_USB_OTG_FS.Init.speed = PCD_SPEED_FULL;
    hpcd_USB_OTG_FS.Init.dma_enable = DISABLE;
    hpcd_USB_OTG_FS.Init.phy_itface = PCD_PHY_EMBEDDED;
    hpcd_USB_OTG_FS.Init.Sof_enable = DISABLE;
    hpcd_USB_OTG_FS.Init.low_power_enable = DISABLE;
    hpcd_USB_OTG_FS.Init.lpm_enable = DISABLE;
    hpcd_USB_OTG_FS.Init.vbus_sensing_enable = DISABLE;
    hpcd_USB_OTG_FS.Init.use_dedicated_ep1 = DISABLE;
    if (HAL_PCD_Init(&hpcd_USB_OTG_FS) != HAL_OK) {
        Error_Handler();
    }
    return setUpFifos(&hpcd_USB_OTG_FS) ? USBD_OK : USBD_FAIL;
}

USBD_StatusTypeDef USBD_LL_DeInit(USBD_HandleTypeDef* pdev) {
    return toUsbd(HAL_PCD_DeInit(pcdOf(pdev)));
}

USBD_StatusTypeDef USBD_LL_Start(USBD_HandleTypeDef* pdev) {
    return toUsbd(HAL_PCD_Start(pcdOf(pdev)));
}

USBD_StatusTypeDef USBD_LL_Stop(USBD_HandleTypeDef* pdev) {
    return toUsbd(HAL_PCD_Stop(pcdOf(pdev)));
}

USBD_StatusTypeDef USBD_LL_OpenEP(USBD_HandleTypeDef* pdev, uint8_t ep_addr, uint8_t ep_type,
                                  uint16_t ep_mps) {
    const USBD_StatusTypeDef status =
        toUsbd(HAL_PCD_EP_Open(pcdOf(pdev), ep_addr, ep_mps, ep_type));
    if (status == USBD_OK) {
        USBD_EndpointTypeDef& ep = endpointOf(pdev, ep_addr);
        ep.maxpacket = ep_mps;
        ep.is_used = 1;
    }
    return status;
}

USBD_StatusTypeDef USBD_LL_CloseEP(USBD_HandleTypeDef* pdev, uint8_t ep_addr) {
    USBD_EndpointTypeDef& ep = endpointOf(pdev, ep_addr);
    ep.is_used = 0;
    ep.maxpacket = 0;
    return toUsbd(HAL_PCD_EP_Close(pcdOf(pdev), ep_addr));
}

USBD_StatusTypeDef USBD_LL_FlushEP(USBD_HandleTypeDef* pdev, uint8_t ep_addr) {
    return toUsbd(HAL_PCD_EP_Flush(pcdOf(pdev), ep_addr));
}

USBD_StatusTypeDef USBD_LL_StallEP(USBD_HandleTypeDef* pdev, uint8_t ep_addr) {
    return toUsbd(HAL_PCD_EP_SetStall(pcdOf(pdev), ep_addr));
}

USBD_StatusTypeDef USBD_LL_ClearStallEP(USBD_HandleTypeDef* pdev, uint8_t ep_addr) {
    return toUsbd(HAL_PCD_EP_ClrStall(pcdOf(pdev), ep_addr));
}

uint8_t USBD_LL_IsStallEP(USBD_HandleTypeDef* pdev, uint8_t ep_addr) {
    const PCD_HandleTypeDef* hpcd = pcdOf(pdev);
    const uint8_t number = ep_addr & 0x0FU;
    return (ep_addr & kDirectionIn) ? hpcd->IN_ep[number].is_stall : hpcd->OUT_ep[number].is_stall;
}

USBD_StatusTypeDef USBD_LL_SetUSBAddress(USBD_HandleTypeDef* pdev, uint8_t dev_addr) {
    return toUsbd(HAL_PCD_SetAddress(pcdOf(pdev), dev_addr));
}

USBD_StatusTypeDef USBD_LL_Transmit(USBD_HandleTypeDef* pdev, uint8_t ep_addr, const uint8_t* pbuf,
                                    uint32_t size) {
    return toUsbd(HAL_PCD_EP_Transmit(pcdOf(pdev), ep_addr, pbuf, size));
}

USBD_StatusTypeDef USBD_LL_PrepareReceive(USBD_HandleTypeDef* pdev, uint8_t ep_addr, uint8_t* pbuf,
                                          uint32_t size) {
    return toUsbd(HAL_PCD_EP_Receive(pcdOf(pdev), ep_addr, pbuf, size));
}

uint32_t USBD_LL_GetRxDataSize(USBD_HandleTypeDef* pdev, uint8_t ep_addr) {
    return HAL_PCD_EP_GetRxCount(pcdOf(pdev), ep_addr);
}

void USBD_LL_Delay(uint32_t delay) { HAL_Delay(delay); }

void* USBD_static_malloc(uint32_t size) { return std::calloc(size / 4 + 1, sizeof(uint32_t)); }

void USBD_static_free(void* p) { std::free(p); }
