// The composite class between the USB device core and the two functions: it initialises the
// USBTMC and the CDC class drivers, routes setup requests and endpoint events to the function
// they belong to, and supplies the configuration descriptor.
#pragma once

#include "usbd_cdc.h"
#include "usbd_def.h"
#include "usbd_usbtmc.h"

inline constexpr uint16_t kCompositeConfigDescSize = 105;
extern uint8_t USBD_Composite_CfgFSDesc[kCompositeConfigDescSize];

extern USBD_ClassTypeDef USBD_COMPOSITE;

// Records both interface tables in the device handle (before USBD_Start).
uint8_t USBD_Composite_RegisterInterfaces(USBD_HandleTypeDef* pdev,
                                          USBD_CDC_ItfTypeDef* cdcInterface,
                                          USBD_USBTMC_ItfTypeDef* usbtmcInterface);

uint8_t USBD_Composite_Init(USBD_HandleTypeDef* pdev, uint8_t cfgidx);
uint8_t USBD_Composite_DeInit(USBD_HandleTypeDef* pdev, uint8_t cfgidx);
// Interface 0 and endpoints 1 and 4 are the USBTMC function's; everything else is the CDC's.
uint8_t USBD_Composite_Setup(USBD_HandleTypeDef* pdev, USBD_SetupReqTypedef* req);
uint8_t USBD_Composite_EP0_RxReady(USBD_HandleTypeDef* pdev);
uint8_t USBD_Composite_DataIn(USBD_HandleTypeDef* pdev, uint8_t epnum);
uint8_t USBD_Composite_DataOut(USBD_HandleTypeDef* pdev, uint8_t epnum);
uint8_t* USBD_Composite_GetFSCfgDesc(uint16_t* length);
