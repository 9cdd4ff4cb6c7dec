// HAL of the USB OTG full-speed core in device mode (PCD: peripheral controller driver).
//
// The driver moves whole transfers: HAL_PCD_EP_Transmit sends xfer_len bytes as packets of the
// endpoint's maxpacket (a length of 0 sends one zero-length packet) and HAL_PCD_EP_Receive
// accepts packets until xfer_len bytes or a short packet have arrived. HAL_PCD_IRQHandler, run
// by the OTG_FS interrupt, reports each finished step through the callbacks below, which the
// firmware's glue overrides. Until an OUT endpoint is armed again after a transfer, or while the
// interrupt is masked and the received packet waits in the receive FIFO, the endpoint answers
// the host with NAK.
#pragma once

#include "stm32f4xx_hal_def.h"

// The OTG FS core as an instance handle.
struct USB_OTG_GlobalTypeDef {
    uint8_t number;
};
extern USB_OTG_GlobalTypeDef sim_USB_OTG_FS;
#define USB_OTG_FS (&sim_USB_OTG_FS)

#define PCD_SPEED_HIGH 0U
#define PCD_SPEED_HIGH_IN_FULL 1U
#define PCD_SPEED_FULL 2U

#define PCD_PHY_ULPI 1U
#define PCD_PHY_EMBEDDED 2U
#define PCD_PHY_UTMI 3U

#define EP_TYPE_CTRL 0U
#define EP_TYPE_ISOC 1U
#define EP_TYPE_BULK 2U
#define EP_TYPE_INTR 3U

#ifndef DISABLE
#define DISABLE 0U
#define ENABLE 1U
#endif

// Endpoints of the core, EP0 included; the OTG FS core of this chip has six.
#define PCD_MAX_ENDPOINTS 6U
// Dedicated FIFO RAM of the OTG FS core, shared by the receive FIFO and the transmit FIFOs.
#define PCD_FIFO_RAM_WORDS 320U
// Smallest transmit FIFO the core accepts.
#define PCD_MIN_TX_FIFO_WORDS 16U

struct PCD_InitTypeDef {
    uint32_t dev_endpoints; // 1 .. PCD_MAX_ENDPOINTS
    uint32_t Host_channels;
    uint32_t speed; // PCD_SPEED_FULL for the FS core
    uint32_t dma_enable;
    uint32_t ep0_mps;
    uint32_t phy_itface; // PCD_PHY_EMBEDDED for the FS core
    uint32_t Sof_enable; // SOF callback every frame: not modelled, HAL_PCD_Init refuses it
    uint32_t low_power_enable;
    uint32_t lpm_enable;
    uint32_t battery_charging_enable;
    uint32_t vbus_sensing_enable;
    uint32_t use_dedicated_ep1;
    uint32_t use_external_vbus;
};

// One endpoint direction. xfer_buff/xfer_len describe the transfer in progress, xfer_count the
// bytes moved so far (for OUT: received into xfer_buff, never more than xfer_len).
struct PCD_EPTypeDef {
    uint8_t num;
    uint8_t is_in;
    uint8_t is_stall;
    uint8_t type;
    uint16_t tx_fifo_num;
    uint32_t maxpacket;
    uint8_t* xfer_buff;
    uint32_t xfer_len;
    uint32_t xfer_count;
};

enum PCD_StateTypeDef {
    HAL_PCD_STATE_RESET = 0x00U,
    HAL_PCD_STATE_READY = 0x01U,
    HAL_PCD_STATE_ERROR = 0x02U,
    HAL_PCD_STATE_BUSY = 0x03U,
    HAL_PCD_STATE_TIMEOUT = 0x04U,
};

struct PCD_HandleTypeDef {
    USB_OTG_GlobalTypeDef* Instance;
    PCD_InitTypeDef Init;
    volatile uint8_t USB_Address;
    PCD_EPTypeDef IN_ep[16];
    PCD_EPTypeDef OUT_ep[16];
    HAL_LockTypeDef Lock;
    volatile PCD_StateTypeDef State;
    volatile uint32_t ErrorCode;
    uint32_t Setup[12]; // the last setup packet: 8 bytes at the start
    void* pData;        // the USB device core's handle
};

// Initialises the core in device mode: calls HAL_PCD_MspInit on the first call (clock, pins,
// interrupt), then checks the configuration as the core would: the USB clock must run at 48 MHz,
// the FS core has no DMA and only its embedded PHY, at most PCD_MAX_ENDPOINTS endpoints. The
// device stays disconnected until HAL_PCD_Start.
HAL_StatusTypeDef HAL_PCD_Init(PCD_HandleTypeDef* hpcd);
HAL_StatusTypeDef HAL_PCD_DeInit(PCD_HandleTypeDef* hpcd);
void HAL_PCD_MspInit(PCD_HandleTypeDef* hpcd);   // weak; the firmware overrides it
void HAL_PCD_MspDeInit(PCD_HandleTypeDef* hpcd); // weak
// Enables the core's interrupts and connects the pull-up; Stop disconnects.
HAL_StatusTypeDef HAL_PCD_Start(PCD_HandleTypeDef* hpcd);
HAL_StatusTypeDef HAL_PCD_Stop(PCD_HandleTypeDef* hpcd);
HAL_StatusTypeDef HAL_PCD_DevConnect(PCD_HandleTypeDef* hpcd);
HAL_StatusTypeDef HAL_PCD_DevDisconnect(PCD_HandleTypeDef* hpcd);
// The device address takes effect once the status stage of SET_ADDRESS has been sent.
HAL_StatusTypeDef HAL_PCD_SetAddress(PCD_HandleTypeDef* hpcd, uint8_t address);
// Opens an endpoint (ep_addr with the direction in bit 7). Fails when the endpoint number is
// beyond dev_endpoints, ep_mps exceeds 64 bytes, or an IN endpoint's transmit FIFO cannot hold
// one packet.
HAL_StatusTypeDef HAL_PCD_EP_Open(PCD_HandleTypeDef* hpcd, uint8_t ep_addr, uint16_t ep_mps,
                                  uint8_t ep_type);
HAL_StatusTypeDef HAL_PCD_EP_Close(PCD_HandleTypeDef* hpcd, uint8_t ep_addr);
// Arms an OUT endpoint. Fails on an endpoint that is not open.
HAL_StatusTypeDef HAL_PCD_EP_Receive(PCD_HandleTypeDef* hpcd, uint8_t ep_addr, uint8_t* pBuf,
                                     uint32_t len);
// Starts an IN transfer, read from pBuf as the host takes the packets. Fails on an endpoint that
// is not open.
HAL_StatusTypeDef HAL_PCD_EP_Transmit(PCD_HandleTypeDef* hpcd, uint8_t ep_addr, const uint8_t* pBuf,
                                      uint32_t len);
uint32_t HAL_PCD_EP_GetRxCount(PCD_HandleTypeDef* hpcd, uint8_t ep_addr);
// STALL on an endpoint until cleared (for endpoint 0: until the next setup packet).
HAL_StatusTypeDef HAL_PCD_EP_SetStall(PCD_HandleTypeDef* hpcd, uint8_t ep_addr);
HAL_StatusTypeDef HAL_PCD_EP_ClrStall(PCD_HandleTypeDef* hpcd, uint8_t ep_addr);
// Drops a transfer in progress on the endpoint.
HAL_StatusTypeDef HAL_PCD_EP_Flush(PCD_HandleTypeDef* hpcd, uint8_t ep_addr);
void HAL_PCD_IRQHandler(PCD_HandleTypeDef* hpcd);

// Weak callbacks from HAL_PCD_IRQHandler; the firmware's glue overrides them.
void HAL_PCD_SetupStageCallback(PCD_HandleTypeDef* hpcd);
void HAL_PCD_DataOutStageCallback(PCD_HandleTypeDef* hpcd, uint8_t epnum);
void HAL_PCD_DataInStageCallback(PCD_HandleTypeDef* hpcd, uint8_t epnum);
void HAL_PCD_SOFCallback(PCD_HandleTypeDef* hpcd);
void HAL_PCD_ResetCallback(PCD_HandleTypeDef* hpcd);
void HAL_PCD_SuspendCallback(PCD_HandleTypeDef* hpcd);
void HAL_PCD_ResumeCallback(PCD_HandleTypeDef* hpcd);
void HAL_PCD_ISOOUTIncompleteCallback(PCD_HandleTypeDef* hpcd, uint8_t epnum);
void HAL_PCD_ISOINIncompleteCallback(PCD_HandleTypeDef* hpcd, uint8_t epnum);
void HAL_PCD_ConnectCallback(PCD_HandleTypeDef* hpcd);
void HAL_PCD_DisconnectCallback(PCD_HandleTypeDef* hpcd);

#include "stm32f4xx_hal_pcd_ex.h"
