// USB device core: standard requests and the helpers class drivers use to answer setup
// requests.
#pragma once

#include "usbd_def.h"

// The standard requests addressed to the device, an interface or an endpoint. Class and vendor
// requests, and the interface requests the core does not answer itself, go to the class's
// Setup. A request the device cannot serve in its state is stalled.
USBD_StatusTypeDef USBD_StdDevReq(USBD_HandleTypeDef* pdev, USBD_SetupReqTypedef* req);
USBD_StatusTypeDef USBD_StdItfReq(USBD_HandleTypeDef* pdev, USBD_SetupReqTypedef* req);
USBD_StatusTypeDef USBD_StdEPReq(USBD_HandleTypeDef* pdev, USBD_SetupReqTypedef* req);

// Refuses the current control request: stalls both directions of the control endpoint until
// the next setup packet.
void USBD_CtlError(USBD_HandleTypeDef* pdev, USBD_SetupReqTypedef* req);

// Decodes the 8 bytes of a setup packet at pdata into req.
void USBD_ParseSetupRequest(USBD_SetupReqTypedef* req, const uint8_t* pdata);

// Converts the NUL-terminated ASCII text desc into a string descriptor in unicode (UTF-16LE
// after the 2-byte header) and stores its length in *len. Texts longer than 126 characters are
// cut, since the descriptor's length byte cannot describe more; unicode must hold
// 2 + 2 x min(strlen(desc), 126) bytes, which USBD_MAX_STR_DESC_SIZ always covers. A null desc
// leaves unicode and *len untouched.
void USBD_GetString(const uint8_t* desc, uint8_t* unicode, uint16_t* len);
inline void USBD_GetString(const char* desc, uint8_t* unicode, uint16_t* len) {
    USBD_GetString(reinterpret_cast<const uint8_t*>(desc), unicode, len);
}
