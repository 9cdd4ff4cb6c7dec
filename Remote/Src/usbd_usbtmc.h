// The USBTMC class driver of the composite device (interface 0): a bulk-OUT endpoint for
// messages from the host, a bulk-IN endpoint for responses, an interrupt-IN endpoint for USB488
// notifications. Its state lives in pdev->pClassDataUsbtmc, its interface table in
// pdev->pUserDataUsbtmc. Return codes are those of the core (USBD_OK, USBD_BUSY, USBD_EMEM,
// USBD_FAIL).
#pragma once

#include "usbd_def.h"

#define USBTMC_OUT_EP 0x01U
#define USBTMC_IN_EP 0x81U
#define USBTMC_INT_EP 0x84U
#define USBTMC_DATA_FS_MAX_PACKET_SIZE 64U
#define USBTMC_DATA_HS_MAX_PACKET_SIZE 512U
// A USB488 notification is two bytes; the endpoint descriptor announces packets of that size.
#define USBTMC_INT_PACKET_SIZE 2U

// The firmware's side of the class; every function runs in the USB interrupt and returns 0 on
// success. Receive(buf, len): a packet of *len bytes has arrived in buf; the endpoint NAKs until
// USBD_USBTMC_ReceivePacket arms it again.
struct USBD_USBTMC_ItfTypeDef {
    int8_t (*Init)();
    int8_t (*DeInit)();
    int8_t (*Control)(uint8_t cmd, uint8_t* pbuf, uint16_t length);
    int8_t (*Receive)(uint8_t* buf, uint32_t* len);
    int8_t (*TransmitCplt)(uint8_t* buf, uint32_t* len, uint8_t epnum);
};

// Class state, allocated zeroed by Init and freed by DeInit.
struct USBD_USBTMC_HandleTypeDef {
    uint8_t* RxBuffer;
    const uint8_t* TxBuffer;
    uint32_t RxLength;
    uint32_t TxLength;
    volatile uint32_t TxState; // 1 while a bulk-IN transfer is in flight
};

uint8_t USBD_USBTMC_Init(USBD_HandleTypeDef* pdev, uint8_t cfgidx);
uint8_t USBD_USBTMC_DeInit(USBD_HandleTypeDef* pdev, uint8_t cfgidx);
uint8_t USBD_USBTMC_Setup(USBD_HandleTypeDef* pdev, USBD_SetupReqTypedef* req);
// The bulk-IN transfer or the notification on the interrupt endpoint has been sent.
uint8_t USBD_USBTMC_DataIn(USBD_HandleTypeDef* pdev, uint8_t epnum);
uint8_t USBD_USBTMC_DataOut(USBD_HandleTypeDef* pdev, uint8_t epnum);

// The following return USBD_FAIL while the class has no state.
uint8_t USBD_USBTMC_SetTxBuffer(USBD_HandleTypeDef* pdev, const uint8_t* pbuff, uint32_t length);
// pbuff holds at least one packet (512 bytes at high speed).
uint8_t USBD_USBTMC_SetRxBuffer(USBD_HandleTypeDef* pdev, uint8_t* pbuff);
// Starts the bulk-IN transfer of the registered buffer; USBD_BUSY while one is in flight.
uint8_t USBD_USBTMC_TransmitPacket(USBD_HandleTypeDef* pdev);
// Arms the bulk-OUT endpoint for the next packet.
uint8_t USBD_USBTMC_ReceivePacket(USBD_HandleTypeDef* pdev);
// Drops a bulk-IN transfer the host has not taken (USB interrupt).
uint8_t USBD_USBTMC_FlushTransmit(USBD_HandleTypeDef* pdev);
