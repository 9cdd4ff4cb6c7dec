// USB device core: device state machine, standard requests, control transfers and the routing
// of events to the registered class.
//
// Bring-up order: USBD_Init, USBD_RegisterClass (and the class's interface registration),
// USBD_Start. The host then resets the bus, which opens the control endpoint; SET_ADDRESS moves
// the device to the addressed state; SET_CONFIGURATION 1 calls the class's Init and moves it to
// the configured state. A bus reset or a change of configuration calls the class's DeInit
// first, so every enumeration starts the class afresh.
#pragma once

#include "usbd_ctlreq.h"
#include "usbd_def.h"
#include "usbd_ioreq.h"

// Records the descriptor table and the device number (DEVICE_FS), clears the class and its
// state pointers, and initialises the low-level driver (USBD_LL_Init). pdev and pdesc must not
// be null (USBD_FAIL).
USBD_StatusTypeDef USBD_Init(USBD_HandleTypeDef* pdev, USBD_DescriptorsTypeDef* pdesc, uint8_t id);
// De-initialises the class if it is active, stops and de-initialises the low-level driver.
USBD_StatusTypeDef USBD_DeInit(USBD_HandleTypeDef* pdev);
// Connects the device to the bus (the pull-up of the low-level driver).
USBD_StatusTypeDef USBD_Start(USBD_HandleTypeDef* pdev);
// De-initialises the class if it is active and disconnects the device.
USBD_StatusTypeDef USBD_Stop(USBD_HandleTypeDef* pdev);
// The class the core calls; a null class is refused (USBD_FAIL).
USBD_StatusTypeDef USBD_RegisterClass(USBD_HandleTypeDef* pdev, USBD_ClassTypeDef* pclass);

// Class Init/DeInit for configuration cfgidx, as SET_CONFIGURATION does them. A failing Init is
// undone with DeInit, so that a half-initialised class frees what it has.
USBD_StatusTypeDef USBD_SetClassConfig(USBD_HandleTypeDef* pdev, uint8_t cfgidx);
USBD_StatusTypeDef USBD_ClrClassConfig(USBD_HandleTypeDef* pdev, uint8_t cfgidx);

// Events from the low-level driver (called by the HAL_PCD callbacks of the glue, in the USB
// interrupt).
//  - SetupStage: psetup points to the 8 bytes of a setup packet.
//  - DataOutStage/DataInStage: a transfer on endpoint number epnum has completed; pdata is the
//    transfer's buffer.
//  - Reset: a bus reset; opens the control endpoint and returns the device to the default state.
USBD_StatusTypeDef USBD_LL_SetupStage(USBD_HandleTypeDef* pdev, uint8_t* psetup);
USBD_StatusTypeDef USBD_LL_DataOutStage(USBD_HandleTypeDef* pdev, uint8_t epnum, uint8_t* pdata);
USBD_StatusTypeDef USBD_LL_DataInStage(USBD_HandleTypeDef* pdev, uint8_t epnum, uint8_t* pdata);
USBD_StatusTypeDef USBD_LL_Reset(USBD_HandleTypeDef* pdev);
USBD_StatusTypeDef USBD_LL_SetSpeed(USBD_HandleTypeDef* pdev, USBD_SpeedTypeDef speed);
USBD_StatusTypeDef USBD_LL_Suspend(USBD_HandleTypeDef* pdev);
USBD_StatusTypeDef USBD_LL_Resume(USBD_HandleTypeDef* pdev);
USBD_StatusTypeDef USBD_LL_SOF(USBD_HandleTypeDef* pdev);
USBD_StatusTypeDef USBD_LL_IsoINIncomplete(USBD_HandleTypeDef* pdev, uint8_t epnum);
USBD_StatusTypeDef USBD_LL_IsoOUTIncomplete(USBD_HandleTypeDef* pdev, uint8_t epnum);
USBD_StatusTypeDef USBD_LL_DevConnected(USBD_HandleTypeDef* pdev);
USBD_StatusTypeDef USBD_LL_DevDisconnected(USBD_HandleTypeDef* pdev);

// The low-level driver, provided by the firmware's glue (usbd_conf). ep_addr carries the
// direction in bit 7 (0x81 is endpoint 1 IN). Results: USBD_OK, USBD_BUSY, USBD_FAIL.
//  - Init: sets up the peripheral and its FIFOs; Start/Stop connect and disconnect the device.
//  - OpenEP: enables an endpoint of type ep_type (USBD_EP_TYPE_*) with packet size ep_mps and
//    records maxpacket and is_used in the handle's ep_in/ep_out; CloseEP undoes it.
//  - Transmit: starts an IN transfer of size bytes from pbuf (size 0: a zero-length packet);
//    DataInStage follows once the host has taken the last packet. The bytes are read from pbuf
//    as the host takes them, so the buffer must stay untouched until then.
//  - PrepareReceive: arms an OUT endpoint for up to size bytes into pbuf; DataOutStage follows
//    when size bytes or a short packet have arrived. Until it is armed, the endpoint NAKs.
//  - GetRxDataSize: bytes received by the last completed OUT transfer of the endpoint.
USBD_StatusTypeDef USBD_LL_Init(USBD_HandleTypeDef* pdev);
USBD_StatusTypeDef USBD_LL_DeInit(USBD_HandleTypeDef* pdev);
USBD_StatusTypeDef USBD_LL_Start(USBD_HandleTypeDef* pdev);
USBD_StatusTypeDef USBD_LL_Stop(USBD_HandleTypeDef* pdev);
USBD_StatusTypeDef USBD_LL_OpenEP(USBD_HandleTypeDef* pdev, uint8_t ep_addr, uint8_t ep_type,
                                  uint16_t ep_mps);
USBD_StatusTypeDef USBD_LL_CloseEP(USBD_HandleTypeDef* pdev, uint8_t ep_addr);
USBD_StatusTypeDef USBD_LL_FlushEP(USBD_HandleTypeDef* pdev, uint8_t ep_addr);
USBD_StatusTypeDef USBD_LL_StallEP(USBD_HandleTypeDef* pdev, uint8_t ep_addr);
USBD_StatusTypeDef USBD_LL_ClearStallEP(USBD_HandleTypeDef* pdev, uint8_t ep_addr);
uint8_t USBD_LL_IsStallEP(USBD_HandleTypeDef* pdev, uint8_t ep_addr);
USBD_StatusTypeDef USBD_LL_SetUSBAddress(USBD_HandleTypeDef* pdev, uint8_t dev_addr);
USBD_StatusTypeDef USBD_LL_Transmit(USBD_HandleTypeDef* pdev, uint8_t ep_addr, const uint8_t* pbuf,
                                    uint32_t size);
USBD_StatusTypeDef USBD_LL_PrepareReceive(USBD_HandleTypeDef* pdev, uint8_t ep_addr, uint8_t* pbuf,
                                          uint32_t size);
uint32_t USBD_LL_GetRxDataSize(USBD_HandleTypeDef* pdev, uint8_t ep_addr);
void USBD_LL_Delay(uint32_t delay);

// Memory of the class states, provided by the glue: a zeroed block of at least size bytes, or
// null when the heap is exhausted; USBD_static_free returns it (null is ignored).
void* USBD_static_malloc(uint32_t size);
void USBD_static_free(void* p);
