// The composite class between the USB device core and the two functions, USBTMC on interface 0
// and the CDC serial port on interfaces 1 and 2. Its configuration descriptor is composed from
// the functions' descriptors, and the same descriptors tell it which function an interface or an
// endpoint belongs to: it initialises the functions' class drivers in order and routes each
// setup request and endpoint event to the driver of the function addressed.
#pragma once

#include "UsbFunctionDescriptors.h"
#include "usbd_cdc.h"
#include "usbd_def.h"
#include "usbd_usbtmc.h"

inline constexpr uint8_t kUsbtmcInterface = 0;
inline constexpr uint8_t kCdcControlInterface = 1;

inline constexpr auto kUsbtmcFunctionDesc = UsbDescriptor::usbtmcFunction(kUsbtmcInterface);
inline constexpr auto kCdcFunctionDesc = UsbDescriptor::cdcAcmFunction(kCdcControlInterface);

// Configuration 1: self-powered, 500 mA.
inline constexpr auto USBD_Composite_CfgFSDesc =
    UsbDescriptor::configuration(1, USBD_IDX_CONFIG_STR, UsbDescriptor::kSelfPowered, 250,
                                 kUsbtmcFunctionDesc, kCdcFunctionDesc);

extern USBD_ClassTypeDef USBD_COMPOSITE;

// Records both interface tables in the device handle (before USBD_Start).
uint8_t USBD_Composite_RegisterInterfaces(USBD_HandleTypeDef* pdev,
                                          USBD_CDC_ItfTypeDef* cdcInterface,
                                          USBD_USBTMC_ItfTypeDef* usbtmcInterface);

// The functions' drivers in order; the first that fails ends the initialisation with its code.
uint8_t USBD_Composite_Init(USBD_HandleTypeDef* pdev, uint8_t cfgidx);
uint8_t USBD_Composite_DeInit(USBD_HandleTypeDef* pdev, uint8_t cfgidx);
// To the function whose interface or endpoint the request names. Requests that name none, the
// device's own class requests among them, go to the serial port, whose class answers every
// class request.
uint8_t USBD_Composite_Setup(USBD_HandleTypeDef* pdev, USBD_SetupReqTypedef* req);
// To the function that took the setup request of this control transfer.
uint8_t USBD_Composite_EP0_RxReady(USBD_HandleTypeDef* pdev);
// To the function the endpoint belongs to; an endpoint of none is ignored.
uint8_t USBD_Composite_DataIn(USBD_HandleTypeDef* pdev, uint8_t epnum);
uint8_t USBD_Composite_DataOut(USBD_HandleTypeDef* pdev, uint8_t epnum);
uint8_t* USBD_Composite_GetFSCfgDesc(uint16_t* length);
