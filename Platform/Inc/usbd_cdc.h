// USB device core: the CDC abstract-control-model class (a virtual serial port).
//
// The class moves bytes; the firmware's interface functions (USBD_CDC_ItfTypeDef) own the
// buffers and decide what the bytes mean. Its state lives in pdev->pClassData and its interface
// table in pdev->pUserData; in a composite device the other function uses the handle's second
// pair.
//
// Receiving: Init arms the bulk-OUT endpoint for one packet into the buffer registered with
// USBD_CDC_SetRxBuffer (the interface's Init must register one). Each packet calls the
// interface's Receive(buffer, &length); the endpoint then NAKs until the interface arms it again
// with USBD_CDC_ReceivePacket.
//
// Transmitting: USBD_CDC_SetTxBuffer, then USBD_CDC_TransmitPacket starts the bulk-IN transfer
// and reports USBD_BUSY while the previous one is still in flight (TxState). A transfer that
// fills whole packets is ended with a zero-length packet; then the interface's TransmitCplt
// runs and TxState is clear again.
#pragma once

#include "usbd_def.h"

// Endpoints of the CDC function in this device.
#ifndef CDC_IN_EP
#define CDC_IN_EP 0x82U
#endif
#ifndef CDC_OUT_EP
#define CDC_OUT_EP 0x02U
#endif
#ifndef CDC_CMD_EP
#define CDC_CMD_EP 0x83U
#endif
#define CDC_FS_BINTERVAL 0x10U

#define CDC_DATA_HS_MAX_PACKET_SIZE 512U
#define CDC_DATA_FS_MAX_PACKET_SIZE 64U
#define CDC_CMD_PACKET_SIZE 8U
#define CDC_DATA_FS_IN_PACKET_SIZE CDC_DATA_FS_MAX_PACKET_SIZE
#define CDC_DATA_FS_OUT_PACKET_SIZE CDC_DATA_FS_MAX_PACKET_SIZE
// Longest data stage of a class request the class takes; a longer OUT data stage is stalled, a
// longer IN data stage cut to this.
#define CDC_REQ_MAX_DATA_SIZE 64U
// Configuration descriptor of a device that has only this class: interfaces 0 and 1.
#define USB_CDC_CONFIG_DESC_SIZ 67U

// Class requests (bRequest).
#define CDC_SEND_ENCAPSULATED_COMMAND 0x00U
#define CDC_GET_ENCAPSULATED_RESPONSE 0x01U
#define CDC_SET_COMM_FEATURE 0x02U
#define CDC_GET_COMM_FEATURE 0x03U
#define CDC_CLEAR_COMM_FEATURE 0x04U
#define CDC_SET_LINE_CODING 0x20U
#define CDC_GET_LINE_CODING 0x21U
#define CDC_SET_CONTROL_LINE_STATE 0x22U
#define CDC_SEND_BREAK 0x23U

// The 7 bytes of SET_LINE_CODING / GET_LINE_CODING.
struct USBD_CDC_LineCodingTypeDef {
    uint32_t bitrate;
    uint8_t format;     // stop bits: 0 one, 1 one and a half, 2 two
    uint8_t paritytype; // 0 none, 1 odd, 2 even, 3 mark, 4 space
    uint8_t datatype;   // data bits
};

// The firmware's side of the class. Every function runs in the USB interrupt and returns 0
// (USBD_OK) when it succeeded.
//  - Init: the class has been initialised; register the buffers here.
//  - DeInit: the class is being de-initialised.
//  - Control(cmd, pbuf, length): a class request. For a request with an OUT data stage it runs
//    once the data has arrived (pbuf, length: the data); for an IN data stage it runs before the
//    answer is sent and may fill pbuf with up to length bytes (GET_LINE_CODING finds the last
//    line coding there already, and its answer is at most those 7 bytes); without a data stage
//    pbuf holds the setup packet and length 0.
//  - Receive(buf, len): a packet of *len bytes has arrived in buf.
//  - TransmitCplt(buf, len, epnum): the transfer of *len bytes from buf has completed.
struct USBD_CDC_ItfTypeDef {
    int8_t (*Init)();
    int8_t (*DeInit)();
    int8_t (*Control)(uint8_t cmd, uint8_t* pbuf, uint16_t length);
    int8_t (*Receive)(uint8_t* buf, uint32_t* len);
    int8_t (*TransmitCplt)(uint8_t* buf, uint32_t* len, uint8_t epnum);
};

// Class state, allocated zeroed by Init (USBD_static_malloc) and freed by DeInit.
struct USBD_CDC_HandleTypeDef {
    uint32_t data[CDC_REQ_MAX_DATA_SIZE / 4U]; // data stage of class requests
    uint8_t CmdOpCode;                         // request whose OUT data stage is awaited
    uint8_t CmdLength;
    uint8_t LineCoding[7]; // last SET_LINE_CODING, answered by GET_LINE_CODING
    uint8_t* RxBuffer;
    const uint8_t* TxBuffer;
    uint32_t RxLength;
    uint32_t TxLength;
    volatile uint32_t TxState; // 1 while a bulk-IN transfer is in flight
    volatile uint32_t RxState;
};

// The class table, for USBD_RegisterClass or a composite class that routes to it.
extern USBD_ClassTypeDef USBD_CDC;

// The class's entries, for a composite class.
uint8_t USBD_CDC_Init(USBD_HandleTypeDef* pdev, uint8_t cfgidx);
uint8_t USBD_CDC_DeInit(USBD_HandleTypeDef* pdev, uint8_t cfgidx);
uint8_t USBD_CDC_Setup(USBD_HandleTypeDef* pdev, USBD_SetupReqTypedef* req);
uint8_t USBD_CDC_EP0_RxReady(USBD_HandleTypeDef* pdev);
// Only a completion on CDC_IN_EP ends the class's transfer; others are ignored (USBD_OK).
uint8_t USBD_CDC_DataIn(USBD_HandleTypeDef* pdev, uint8_t epnum);
// Only a transfer on CDC_OUT_EP is the class's; others are ignored (USBD_OK).
uint8_t USBD_CDC_DataOut(USBD_HandleTypeDef* pdev, uint8_t epnum);

// Records the interface table in pdev->pUserData (before USBD_Start); null fops: USBD_FAIL.
uint8_t USBD_CDC_RegisterInterface(USBD_HandleTypeDef* pdev, USBD_CDC_ItfTypeDef* fops);
// The following return USBD_FAIL while the class is not initialised (no state).
uint8_t USBD_CDC_SetTxBuffer(USBD_HandleTypeDef* pdev, const uint8_t* pbuff, uint32_t length);
// pbuff must hold at least CDC_DATA_FS_OUT_PACKET_SIZE bytes.
uint8_t USBD_CDC_SetRxBuffer(USBD_HandleTypeDef* pdev, uint8_t* pbuff);
uint8_t USBD_CDC_TransmitPacket(USBD_HandleTypeDef* pdev);
uint8_t USBD_CDC_ReceivePacket(USBD_HandleTypeDef* pdev);
